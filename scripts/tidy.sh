#!/usr/bin/env bash
# Runs clang-tidy on every source the debug build compiles (src/, testing/,
# tools/, tests/) with the committed .clang-tidy: the naming rule of
# CONTRIBUTING's "Style" and the bug-prone and performance checks, each
# finding an error. Changes nothing; fails when anything is found.
# Usage: scripts/tidy.sh   (make tidy; Debian's clang-tidy brings the tool)
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v run-clang-tidy >/dev/null; then
  echo "tidy: clang-tidy is not installed (Debian: apt-get install clang-tidy)" >&2
  exit 2
fi

# The compile commands and the generated headers come from configuring.
cmake --preset debug >/dev/null
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! run-clang-tidy -quiet -j "$jobs" -p build/debug "$PWD/(src|testing|tools|tests)/" >"$log" 2>&1; then
  grep -v '^clang-tidy-[0-9]* \|^[0-9]* warnings\? generated\.$\|^Suppressed \|^Use -header-filter' "$log" >&2 || true
  echo "tidy: clang-tidy found the above ($(clang-tidy --version | sed -n 's/.*version //p'))" >&2
  exit 1
fi
echo "tidy: $(grep -c '^clang-tidy-' "$log") sources as .clang-tidy asks"
