#!/usr/bin/env bash
# Installs what the build, the tests and the demo need from Debian packages,
# only when something is missing.
set -euo pipefail
pkgs=(cmake g++ make qt6-base-dev libsimpleini-dev libcli11-dev nlohmann-json3-dev googletest libgtest-dev
      libbenchmark-dev fonts-dejavu-core xvfb xauth poppler-utils clang-14 libclang-rt-14-dev)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "== installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
