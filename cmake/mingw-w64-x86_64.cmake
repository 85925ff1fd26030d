# Cross-builds the core, dadezu-report and the core tests as Windows programs
# with Debian's mingw-w64 (package g++-mingw-w64-x86-64-posix: the POSIX
# thread model, which std::thread and GoogleTest need).
#
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DDZ_BUILD_UI=OFF -DDZ_BUILD_BENCH=OFF
#
# The programs link the C and C++ runtimes statically, so a .exe needs no DLL
# beside it. The tests run under Wine when DZ_WINE is found (ctest starts each
# program through it).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(DZ_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${DZ_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DZ_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${DZ_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${DZ_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Where the Windows programs run on this machine (ctest, test discovery).
find_program(DZ_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(DZ_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${DZ_WINE})
endif()
