#!/usr/bin/env bash
# The full form of the concurrency test: 8 processes x 10,000 appends to one
# month file with an incremental scanner running (the tests run 8 x 500).
#   bash scripts/soak.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
DZ_SOAK_WRITERS=8 DZ_SOAK_RECORDS=10000 "$build/bin/test_store" --gtest_filter='Concurrency.*'
