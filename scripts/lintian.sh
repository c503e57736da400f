#!/usr/bin/env bash
# Checks the Debian package of each ARCH (built by make deb ARCH=...) with
# lintian, pedantic tags included: any tag but information fails, so a
# package passes as Debian's own checker accepts it.
# Usage: scripts/lintian.sh ARCH...   (make debs builds and checks them all)
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -gt 0 ] || { echo "usage: scripts/lintian.sh ARCH..." >&2; exit 2; }
host=$(dpkg --print-architecture)
failed=0
shopt -s nullglob
for arch in "$@"; do
  directory=build/deb-$arch/package
  [ "$arch" != "$host" ] || directory=build/deb/package
  packages=("$directory"/korvalen_*_"$arch".deb)
  if [ ${#packages[@]} -ne 1 ]; then
    echo "lintian: expected one $arch package in $directory, found ${#packages[@]}" >&2
    failed=1
    continue
  fi
  if lintian --pedantic --fail-on error,warning,pedantic "${packages[0]}"; then
    echo "lintian: $(basename "${packages[0]}") passes"
  else
    failed=1
  fi
done
exit "$failed"
