#!/usr/bin/env bash
# Builds the programs, writes the demo data directory ./demo-data and starts
# the window program on it; on a machine without a display it says so and
# prints a demo worker's monthly report as text instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
demo="$PWD/demo-data"
./build/bin/dadezu-report demo-data --out "$demo"
./build/bin/dadezu-report workers --data "$demo"
# remote.ini beside the program: the demo directory, and worker card 0101
# (דוד כהן) as the last login of this user on this computer.
printf '[DIR]\nDATADIR=%s\n[Login]\n%s_%s=101\n' "$demo" "$(hostname -s | cut -c1-15)" "$(id -un)" \
  > build/bin/remote.ini
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x build/bin/dadezu ]; then
  exec ./build/bin/dadezu
fi
echo
echo "No display on this machine: the window program cannot open here."
echo "The monthly report of worker 1 for this month, as text:"
echo
./build/bin/dadezu-report month --data "$demo" --worker 1 --month "$(date +%m/%Y)" --format text
