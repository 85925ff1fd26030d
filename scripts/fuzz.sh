#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a while from its seed corpus:
#   bash scripts/fuzz.sh BUILD_DIR SECONDS [RUNS]
# (RUNS, when given, stops each target after that many inputs instead.)
# New inputs go to a scratch corpus, not into fuzz/corpus; a failing input is
# kept as BUILD_DIR/fuzz-out/<target>/crash-*. Exit 1 when a target fails.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:?build directory}"
seconds="${2:-60}"
runs="${3:-}"
status=0
for target in record_decoder index_scan settings remote_ini month_road; do
  out="$build/fuzz-out/$target"
  mkdir -p "$out/corpus"
  limit=(-max_total_time="$seconds")
  [ -n "$runs" ] && limit=(-runs="$runs")
  echo "== fuzz_$target"
  if ! "$build/bin/fuzz_$target" "${limit[@]}" -max_len=4096 -print_final_stats=1 -artifact_prefix="$out/" \
       "$out/corpus" "fuzz/corpus/$target" >"$out/log.txt" 2>&1; then
    echo "fuzz_$target failed; see $out/log.txt" >&2
    tail -30 "$out/log.txt" >&2
    status=1
  fi
  grep -E '^stat::number_of_executed_units|^Done' "$out/log.txt" || true
done
exit $status
