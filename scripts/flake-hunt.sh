#!/usr/bin/env bash
# Runs one test step again and again to find tests that fail only now and
# then, and names them:
#
#   scripts/flake-hunt.sh [--load N] [--clean] [--trace] STEP COUNT
#
# STEP is a make target (test, windows-test, ...) run COUNT times in a row.
#   --load N   keeps N more cores busy meanwhile (stress-ng), as a shared CI
#              machine would
#   --clean    starts each run from an empty build/ (builds, Wine prefix), as
#              CI's fresh clone does
#   --trace    has scripts/wine.sh record each Windows program's start and
#              end, the Wine server's requests and the system calls of a
#              program that failed (KORVALEN_WINE_TRACE, strace), kept for
#              the runs that failed; a traced run takes about twice as long
# Each run prints one line, passed or FAILED, then the tests that failed
# (ctest's list) and any program scripts/wine.sh reported ending badly. Every
# run's output stays in build/flake-hunt/STEP-N.log, its Wine record in
# build/flake-hunt/wine-N/. Ends with 1 when any run failed. Not part of CI:
# it is the loop for finding a flake.
set -uo pipefail
cd "$(dirname "$0")/.." || exit

usage="usage: scripts/flake-hunt.sh [--load N] [--clean] [--trace] STEP COUNT"
load=0 clean=false trace=false
while [ $# -gt 2 ]; do
  case $1 in
    --load) load=${2:?$usage} && shift 2 ;;
    --clean) clean=true && shift ;;
    --trace) trace=true && shift ;;
    *) echo "$usage" >&2 && exit 2 ;;
  esac
done
step=${1:?$usage}
count=${2:?$usage}
dir=build/flake-hunt
mkdir -p "$dir"

if [ "$load" -gt 0 ]; then
  stress-ng --cpu "$load" --quiet &
  stress=$!
  trap 'kill "$stress"; wait "$stress" 2>/dev/null' EXIT
fi

failures=0
for ((run = 1; run <= count; run++)); do
  log="$dir/$step-$run.log"
  record="$PWD/$dir/wine-$run"
  rm -rf "$record"
  if $clean; then
    find build -mindepth 1 -maxdepth 1 ! -name flake-hunt -exec rm -rf {} +
  fi
  if $trace; then
    mkdir -p "$record"
    export KORVALEN_WINE_TRACE="$record"
  fi
  begun=$(date +%s)
  code=0
  make "$step" </dev/null >"$log" 2>&1 || code=$?
  took=$(($(date +%s) - begun))
  if [ "$code" -eq 0 ]; then
    echo "run $run/$count: passed ($took s)"
    rm -rf "$record"
    continue
  fi
  failures=$((failures + 1))
  # ctest lists them as "  12 - Suite.Name (Failed)" after this line.
  failed=$(sed -n '/^The following tests FAILED:/,/^[^[:space:]]/s/^[[:space:]]*[0-9]* - \(.*\)/\1/p' "$log")
  wine=$(grep '^scripts/wine.sh: ' "$log" | sort -u)
  echo "run $run/$count: FAILED (exit $code, $took s; $log)"
  if [ -n "$failed" ]; then sed 's/^/  test: /' <<<"$failed"; fi
  if [ -n "$wine" ]; then sed 's/^/  /' <<<"$wine"; fi
  if [ -z "$failed$wine" ]; then tail -n 5 "$log" | sed 's/^/  | /'; fi
done
echo "$step: $failures of $count runs failed"
[ "$failures" -eq 0 ]
