#!/usr/bin/env bash
# Measures korvalen: whole runs of the release binary on generated boards of
# 1,000, 100,000 and 1,000,000 users (scripts/bench_runs.py prints the table
# and the targets), then the Google Benchmark micro-benchmarks. The boards are
# kept in build/bench-boards and written again only when missing.
# Usage: scripts/bench.sh [RUNS]   (RUNS: timed runs per case, default 7)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-7}

cmake --preset release >/dev/null
cmake --build --preset release --target korvalen korvalen-bench-bbs
cmake --preset bench >/dev/null
cmake --build --preset bench --target korvalen_bench

boards=build/bench-boards
args=()
for records in 1000 100000 1000000; do
  board="$boards/$records"
  if [ "$(stat -c %s "$board/SF/SFUSERS.DAT" 2>/dev/null || echo 0)" != $((records * 315)) ]; then
    rm -rf "$board"
    build/release/korvalen-bench-bbs "$board" "$records"
  fi
  args+=("$records=$board")
done

echo
echo "== Whole runs =="
python3 scripts/bench_runs.py --korvalen build/release/korvalen --runs "$runs" "${args[@]}"
echo
echo "== Micro-benchmarks =="
build/bench/korvalen_bench --benchmark_min_time=0.2
