#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset: clang, ASan and UBSan) and
# runs each for SECONDS_EACH seconds, one after the other, on a copy of its
# seed corpus in fuzz/corpus/<target>/, so the committed corpus never grows.
# Fails when any target finds a crash, a sanitizer report or a broken
# invariant; the input that did it is kept in build/fuzz/findings/.
# Usage: scripts/fuzz.sh [SECONDS_EACH]   (default 60; CI runs it with 20)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

findings=build/fuzz/findings
mkdir -p "$findings"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A user file needs room for more records than the table has slots.
max_len() {
  case "$1" in
    user_scan_fuzz) echo 8192 ;;
    *) echo 4096 ;;
  esac
}

failed=()
for source in $(find fuzz -maxdepth 1 -name '*_fuzz.cpp' | sort); do
  target=$(basename "$source" .cpp)
  corpus="$work/$target"
  mkdir -p "$corpus"
  if [ -d "fuzz/corpus/$target" ]; then cp -R "fuzz/corpus/$target/." "$corpus/"; fi
  echo "== $target: ${seconds}s"
  if ! "build/fuzz/$target" -max_total_time="$seconds" -max_len="$(max_len "$target")" \
      -timeout=10 -print_final_stats=1 -artifact_prefix="$findings/$target-" \
      "$corpus" 2>"$work/$target.log"; then
    tail -n 40 "$work/$target.log"
    failed+=("$target")
  fi
  grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)|cov: ' "$work/$target.log" |
    tail -n 4 || true
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzzing found a fault in: ${failed[*]} (inputs in $findings/)" >&2
  exit 1
fi
echo "fuzzing: no findings"
