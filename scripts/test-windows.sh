#!/usr/bin/env bash
# Builds the core, dadezu-report and every core test program for Windows
# (mingw-w64) and runs them under Wine, in a Wine prefix of its own in a
# temporary folder, without a display. Then an end-to-end check: the demo
# data, `workers`, `month` and `summary` from dadezu-report.exe, compared
# byte for byte with the Linux dadezu-report on the same files.
#
#   bash scripts/test-windows.sh
#
# DZ_WIN_BUILD names the build folder (default build-win); DZ_LINUX_REPORT
# a Linux dadezu-report to compare with (default: build/bin/dadezu-report,
# built in build-host when missing).
set -euo pipefail
cd "$(dirname "$0")/.."
started=$(date +%s)
jobs=$(nproc)

bash scripts/install-deps.sh --windows

build=${DZ_WIN_BUILD:-build-win}
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi

echo "== Windows build (mingw-w64) in $build"
# Optimised as the Linux build (-O2), without debugging information, which
# makes the cross build much slower.
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DDZ_BUILD_UI=OFF -DDZ_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j"$jobs"
built=$(date +%s)

wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
export WINEPREFIX
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/dz-wine-XXXXXX")
scratch=$(mktemp -d "${TMPDIR:-/tmp}/dz-win-check-XXXXXX")
cleanup() {
  WINEPREFIX="$WINEPREFIX" wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX" "$scratch"
}
trap cleanup EXIT
# No display, no Mono or Gecko installer, no debug chatter.
unset DISPLAY WAYLAND_DISPLAY
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
PATH="/usr/lib/wine:$PATH"

echo "== Wine prefix $WINEPREFIX"
"$wine" wineboot --init >/dev/null 2>&1 || true
wineserver -w 2>/dev/null || true

echo "== core tests under Wine"
# A program that Wine fails to start (cmd.exe's 9009 under load) gets one
# more try; a test that fails in a program that ran fails the run.
ctest --test-dir "$build" --output-on-failure -j"$jobs" --repeat until-pass:2 | tee "$scratch/ctest.txt"
# The tests each program ran and passed (GoogleTest's closing lines).
log="$build/Testing/Temporary/LastTest.log"
passed=$(grep -hoE '^\[  PASSED  \] [0-9]+ test' "$log" | awk '{s += $4} END {print s + 0}')
skipped=$(grep -hoE '^\[  SKIPPED \] [0-9]+ test' "$log" | awk '{s += $4} END {print s + 0}')
tested=$(date +%s)

echo "== dadezu-report.exe end to end"
linux=${DZ_LINUX_REPORT:-build/bin/dadezu-report}
if [ ! -x "$linux" ]; then
  cmake -S . -B build-host -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDZ_BUILD_UI=OFF -DDZ_BUILD_BENCH=OFF \
    "${launcher[@]}" >/dev/null
  cmake --build build-host -j"$jobs" --target dadezu-report
  linux=build-host/bin/dadezu-report
fi
exe="$build/bin/dadezu-report.exe"
today=15/05/24
run_win() { "$wine" "$exe" "$@"; }

run_win demo-data --out "$scratch/demo-win" --today "$today" >/dev/null
"$linux" demo-data --out "$scratch/demo-linux" --today "$today" >/dev/null
# The same files, byte for byte; zv_log.INI apart from the data directory it
# stores (bytes 6..261: "Z:\tmp\..." on Windows, "/tmp/..." on Linux).
for f in "$scratch"/demo-linux/*; do
  name=$(basename "$f")
  win="$scratch/demo-win/$name"
  if [ "$name" = zv_log.INI ]; then
    cmp -s <(head -c 6 "$win") <(head -c 6 "$f") && cmp -s <(tail -c +263 "$win") <(tail -c +263 "$f")
  else
    cmp -s "$win" "$f"
  fi || { echo "demo data: $name differs between Windows and Linux" >&2; exit 1; }
done
[ "$(ls "$scratch/demo-win" | wc -l)" -eq "$(ls "$scratch/demo-linux" | wc -l)" ]
echo "  demo-data: $(ls "$scratch/demo-win" | wc -l) files, identical"

# Each program reads its own copy of the demo data: the month files are found
# through the data directory stored in zv_log.INI, a path of its own system.
compare() {
  local name=$1; shift
  local status=0
  run_win "$@" --data "$scratch/demo-win" >"$scratch/$name.win" 2>"$scratch/$name.win.err" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "$name: dadezu-report.exe $* ended with $status" >&2
    cat "$scratch/$name.win.err" >&2
    exit 1
  fi
  "$linux" "$@" --data "$scratch/demo-linux" >"$scratch/$name.linux" 2>"$scratch/$name.linux.err" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "$name: dadezu-report $* ended with $status" >&2
    cat "$scratch/$name.linux.err" >&2
    exit 1
  fi
  if ! cmp -s "$scratch/$name.win" "$scratch/$name.linux"; then
    echo "$name: Windows and Linux outputs differ" >&2
    diff "$scratch/$name.win" "$scratch/$name.linux" | head -20 >&2
    exit 1
  fi
  echo "  $name: $(wc -c <"$scratch/$name.win") bytes, identical"
}
compare workers-json workers --format json
compare workers-text workers
for month in 03/2024 04/2024 05/2024; do
  for worker in 1 2 3; do
    compare "month-$worker-${month%%/*}-json" month --worker "$worker" --month "$month" \
      --today "$today" --format json
  done
  compare "month-1-${month%%/*}-text" month --worker 1 --month "$month" --today "$today"
  compare "summary-${month%%/*}-json" summary --month "$month" --today "$today" --format json
  compare "summary-${month%%/*}-csv" summary --month "$month" --today "$today" --format csv
done
done_at=$(date +%s)

echo "== Windows: $passed tests in $(ls "$build"/bin/test_*.exe | wc -l) programs passed under Wine ($skipped skipped);" \
     "build $((built - started)) s, tests $((tested - built)) s, end to end $((done_at - tested)) s," \
     "total $((done_at - started)) s"
