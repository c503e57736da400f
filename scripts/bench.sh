#!/usr/bin/env bash
# Measures korvalen: whole runs of the release binary against two floors
# (tools/floor_scan.c: the scan alone, and the same job as a small run with
# both screens written durably) on generated boards of 50, 1,000, 20,000,
# 100,000 and 1,000,000 users, and 10,000,000 when at least 8 GB of memory
# are free (scripts/bench_runs.py prints the ratios, system calls and
# instructions a record, and fails when a target is missed), then the Google
# Benchmark micro-benchmarks. Each size has
# a random board and one in ascending date order; the boards are kept in
# build/bench-boards and written again only when missing. Started as root,
# it measures the small boards (up to 20,000 users) once more as nobody, in
# copies of its own under /tmp: the durable floor checks nothing of the root
# rule, so the run it stands for is one as the board's account, as README
# asks a sysop to run korvalen.
# Usage: scripts/bench.sh [ROUNDS]   (ROUNDS: interleaved rounds per size, default 11)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-11}

cmake --preset release >/dev/null
cmake --build --preset release --target korvalen korvalen-bench-bbs
cmake --preset bench >/dev/null
cmake --build --preset bench --target korvalen_bench
# The two C helpers, built as plainly as a C program would be.
tools=build/bench-tools
mkdir -p "$tools"
cc -O2 -Wall -Wextra -Werror -o "$tools/floor_scan" tools/floor_scan.c
cc -O2 -Wall -Wextra -Werror -o "$tools/peak_memory" tools/peak_memory.c

sizes=(50 1000 20000 100000 1000000)
free_kb=$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo)
if [ "$free_kb" -ge $((8 * 1024 * 1024)) ]; then
  sizes+=(10000000)
else
  echo "(10,000,000 users left out: $((free_kb / 1024)) MB of memory free, 8 GB wanted)"
fi

boards=build/bench-boards
args=()
for records in "${sizes[@]}"; do
  for kind in random ascending; do
    board="$boards/$records-$kind"
    if [ "$(stat -c %s "$board/SF/SFUSERS.DAT" 2>/dev/null || echo 0)" != $((records * 315)) ]; then
      rm -rf "$board"
      if [ "$kind" = ascending ]; then
        build/release/korvalen-bench-bbs "$board" "$records" ascending
      else
        build/release/korvalen-bench-bbs "$board" "$records"
      fi
    fi
  done
  args+=("$records=$boards/$records-random=$boards/$records-ascending")
done

echo
echo "== Whole runs =="
code=0
python3 scripts/bench_runs.py --korvalen build/release/korvalen --floor "$tools/floor_scan" \
  --peak "$tools/peak_memory" --rounds "$rounds" "${args[@]}" || code=$?
if [ "$(id -u)" -eq 0 ]; then
  echo
  echo "== Small runs as an ordinary account (nobody) =="
  account=$(mktemp -d /tmp/korvalen-bench-XXXXXX)
  trap 'rm -rf "$account"' EXIT
  cp build/release/korvalen "$tools/floor_scan" "$tools/peak_memory" scripts/bench_runs.py \
    "$account/"
  small=()
  for records in 50 1000 20000; do
    cp -a "$boards/$records-random" "$boards/$records-ascending" "$account/"
    small+=("$records=$account/$records-random=$account/$records-ascending")
  done
  chown -R nobody "$account"
  (cd "$account" && runuser -u nobody -- python3 bench_runs.py --korvalen ./korvalen \
    --floor ./floor_scan --peak ./peak_memory --rounds "$rounds" "${small[@]}") || code=$?
fi
echo
echo "== Micro-benchmarks =="
build/bench/korvalen_bench --benchmark_min_time=0.2
exit "$code"
