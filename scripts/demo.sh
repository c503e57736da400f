#!/usr/bin/env bash
# Runs korvalen on a freshly written example BBS, the way a sysop's batch file
# would, then shows the bulletin it made. Usage: scripts/demo.sh BUILD_DIR
set -uo pipefail
build=${1:-build/release}
demo="$build/demo-bbs"
rm -rf "$demo"
mkdir -p "$demo"
if [ -x "$build/korvalen-example" ]; then
  "$build/korvalen-example" "$demo" || exit 1
fi
cd "$demo" || exit 1
"../korvalen"
code=$?
echo "korvalen exit code: $code"
exit "$code"
