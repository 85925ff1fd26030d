#!/usr/bin/env bash
# Installs what the build, the tests and the demo need from Debian packages,
# only when something is missing.
#
#   bash scripts/install-deps.sh            the Linux build, its tests and the demo
#   bash scripts/install-deps.sh --windows  also the Windows cross build and Wine
#                                           (large: only scripts/test-windows.sh asks)
set -euo pipefail

install_missing() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  echo "== installing: ${missing[*]}"
  local SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# The Windows programs: mingw-w64 with POSIX threads, GoogleTest's sources for
# the cross build, Wine to run them here.
install_windows_deps() {
  install_missing cmake make libsimpleini-dev libcli11-dev nlohmann-json3-dev googletest \
                  g++-mingw-w64-x86-64-posix wine64
}

case "${1:-}" in
  --windows)
    install_windows_deps
    ;;
  "")
    install_missing cmake g++ make qt6-base-dev libsimpleini-dev libcli11-dev nlohmann-json3-dev googletest \
                    libgtest-dev libbenchmark-dev fonts-dejavu-core xvfb xauth poppler-utils clang-14 libclang-rt-14-dev
    ;;
  *)
    echo "usage: $0 [--windows]" >&2
    exit 2
    ;;
esac
