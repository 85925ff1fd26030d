#!/usr/bin/env bash
# Builds the program, writes the demo data directory and shows it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
demo="$PWD/demo-data"
./build/bin/dadezu-report demo-data --out "$demo"
./build/bin/dadezu-report workers --data "$demo"
