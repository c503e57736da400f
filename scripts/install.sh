#!/usr/bin/env bash
# make install: installs a build under PREFIX (DESTDIR, when set, before it),
# first noting beside the build's install manifest which directories the
# install is about to make (install_directories.txt, paths without DESTDIR as
# in the manifest), so that make uninstall (packaging/uninstall.cmake) removes
# them again once empty and leaves alone those that were there before, such
# as /usr/local/bin. Both lists are then kept in the installed documentation
# directory too, the copy of the manifest naming both, so make uninstall needs
# nothing of the build (it works after make clean).
# Usage: [DESTDIR=DIR] [CMAKE=cmake] scripts/install.sh BUILD_DIR PREFIX
set -euo pipefail
cmake=${CMAKE:-cmake}
build=${1:?usage: scripts/install.sh BUILD_DIR PREFIX}
prefix=${2:?usage: scripts/install.sh BUILD_DIR PREFIX}
destdir=${DESTDIR:-}
record="$build/install_directories.txt"

# The same install into an empty directory shows every directory it lays out.
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage" "$cmake" --install "$build" --prefix "$prefix" >/dev/null
made=()
while read -r directory; do
  [ -d "$destdir$directory" ] || made+=("$directory")
done < <(cd "$stage" && find . -mindepth 1 -type d | sed 's|^\.||')
# An earlier install's directories that are still there are still its own.
if [ -f "$record" ]; then
  while read -r directory; do
    [ ! -d "$destdir$directory" ] || made+=("$directory")
  done <"$record"
fi
printf '%s\n' "${made[@]}" | sort -u | sed '/^$/d' >"$record"

DESTDIR="$destdir" "$cmake" --install "$build" --prefix "$prefix"

# The kept copies, listed in the kept manifest so that they go too.
kept="$prefix/share/doc/korvalen"
cp "$record" "$destdir$kept/install_directories.txt"
# (CMake ends its manifest without a newline; printf gives each line one.)
printf '%s\n' "$(cat "$build/install_manifest.txt")" "$kept/install_manifest.txt" \
  "$kept/install_directories.txt" >"$destdir$kept/install_manifest.txt"
