#!/usr/bin/env bash
# Runs COMMAND, then, as root in a clone that another account owns, gives
# what the build directory holds back to that account (root may make test or
# make demo in a sysop's clone, as README says), so the account can build,
# rebuild and remove it afterwards. Ends as COMMAND ended.
# Usage: scripts/give-back.sh COMMAND [ARGS...]
set -uo pipefail
cd "$(dirname "$0")/.." || exit
"$@"
code=$?
owner=$(stat -c %u:%g .)
if [ "$(id -u)" -eq 0 ] && [ "$owner" != 0:0 ] && [ -d build ]; then
  # Only what root made; -R walks without following links.
  if ! chown -R --from=0 "$owner" build && [ "$code" -eq 0 ]; then code=1; fi
fi
exit "$code"
