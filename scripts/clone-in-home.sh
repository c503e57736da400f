#!/usr/bin/env bash
# README's two commands in a clone that another account owns: makes the
# account (ACCOUNT, korvalen-clone unless given) where it is missing, copies
# this checkout into its home as a clone holds it (tracked and new files, not
# build/), gives the copy to the account, runs make demo and make test there
# as root, checks that root left nothing of its own in the clone, then runs
# make demo as the account in the same clone. For CI, as root; it removes the
# copy again only when all of it passed.
# Usage (as root): scripts/clone-in-home.sh [ACCOUNT]
set -euo pipefail
cd "$(dirname "$0")/.."
account=${1:-korvalen-clone}
if [ "$(id -u)" -ne 0 ]; then
  echo "scripts/clone-in-home.sh: run it as root" >&2
  exit 2
fi
# A minimal Debian may lack useradd (package passwd).
command -v useradd >/dev/null ||
  apt-get -o DPkg::Lock::Timeout=900 install -y --no-install-recommends passwd
id "$account" >/dev/null 2>&1 || useradd --create-home --shell /bin/sh "$account"
home=$(getent passwd "$account" | cut -d: -f6)
clone="$home/korvalen"
rm -rf "$clone"
mkdir "$clone"
if git rev-parse --show-toplevel >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard | tar --null -T - -cf -
else
  tar --exclude=./build --exclude=./.git -cf - .
fi | tar -C "$clone" -xf -
chown -R "$account:" "$clone"

echo "==== as root in $clone (owned by $account): make demo, make test"
make -C "$clone" demo
make -C "$clone" test
owned=$(find "$clone" -user 0 -print -quit)
if [ -n "$owned" ]; then
  echo "scripts/clone-in-home.sh: root left $owned in $account's clone" >&2
  exit 1
fi
echo "==== as $account in $clone: make demo"
runuser -u "$account" -- env -u MAKEFLAGS -u MAKELEVEL HOME="$home" make -C "$clone" demo
rm -rf "$clone"
