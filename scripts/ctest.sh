#!/usr/bin/env bash
# Runs ctest on a preset's build, then names each skipped test with the reason
# the test gave: ctest lists skipped tests but keeps their output to itself
# (it is in the build's Testing/Temporary/LastTest.log). Ends as ctest ended.
# Usage: scripts/ctest.sh PRESET [CTEST ARGS...]
set -uo pipefail
cd "$(dirname "$0")/.." || exit
preset=${1:?usage: scripts/ctest.sh PRESET [CTEST ARGS...]}
shift
ctest --preset "$preset" "$@"
code=$?
log="build/$preset/Testing/Temporary/LastTest.log"
[ -f "$log" ] || exit "$code"
# A skip in GoogleTest's output: "FILE:LINE: Skipped", the message's lines,
# then "[  SKIPPED ] NAME (N ms)".
awk '
  /^[0-9]+\/[0-9]+ Test: / { name = $3; skipping = 0; next }
  /: Skipped$/ { skipping = 1; reason = ""; next }
  # SCOPED_TRACE lines after the message say where, not why.
  skipping && $0 == "Google Test trace:" { skipping = 2; next }
  skipping && index($0, "[  SKIPPED ] " name " (") == 1 {
    if (!shown++) print "Why they were skipped:"
    print "  " name ": " (reason == "" ? "(the test gave no reason)" : reason)
    skipping = 0
    next
  }
  skipping == 1 { reason = reason == "" ? $0 : reason " " $0 }
' "$log"
exit "$code"
