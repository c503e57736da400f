#!/usr/bin/env bash
# Runs a command in a new minimal Debian 12 root, the machine README's two
# commands promise to work on: `debootstrap --variant=minbase bookworm` from
# this machine's own Debian mirror (its apt sources, read now), nothing added
# but make, LANG unset, and a copy of this checkout's files as they are now
# (tracked and new ones, not what .gitignore leaves out, such as build/) at
# /src/korvalen, where the command runs as root.
#
# Usage (as root): scripts/fresh-root.sh [COMMAND [ARGS...]]
#   COMMAND defaults to `.ci/run --here`, the whole of CI (make fresh-check).
#   FRESH_ROOT_PARENT  where the root is made (default /var/tmp; CI takes some 5 GB there)
#   FRESH_ROOT_KEEP=1  leaves the root in place afterwards, to look into
#   CI and TERM are passed in; nothing else of this environment is.
#
# The root is entered through a mount and a PID namespace of its own and
# pivot_root, not chroot: the tests make unprivileged user namespaces
# (`unshare -Urm` as nobody), which Linux refuses to a chrooted process. The
# mounts the tests need (/proc, /dev, /sys, a tmpfs /tmp) are made in that
# mount namespace alone and end with it, and the end of the PID namespace
# ends every process left in it (Wine's server), however the run ends. On
# every exit, Ctrl-C included, the trap ends that namespace, lazily unmounts
# whatever is still mounted under the root and then removes the root.
set -euo pipefail
# Read whole before any of it runs, as bash otherwise reads a script while
# running it: an edit to the checkout meanwhile cannot change a run under way.
{

# Inside the new namespaces, as their first process: the mounts, the switch
# to the new root, then the command with a clean environment.
enter() {
  local root=$1
  shift
  mount --bind "$root" "$root"
  mount -t proc proc "$root/proc"
  mount --rbind /dev "$root/dev"
  mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/dev/shm"
  mount --rbind /sys "$root/sys"
  mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/tmp"
  cd "$root"
  mkdir -p .old-root
  pivot_root . .old-root
  cd /
  umount -l /.old-root
  rmdir /.old-root
  umask 022
  # Signals as a new machine's shell has them: this one started in the
  # background, with SIGINT and SIGQUIT ignored.
  exec env -i --default-signal PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    HOME=/root TERM="${TERM:-dumb}" ${CI:+CI="$CI"} /bin/bash -c '
      set -e
      apt-get update -qq >/tmp/apt.log 2>&1 &&
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq make >>/tmp/apt.log 2>&1 ||
        { cat /tmp/apt.log; echo "fresh root: apt-get could not install make" >&2; exit 1; }
      rm -f /tmp/apt.log
      cd /src/korvalen
      echo "fresh root: Debian $(cat /etc/debian_version), make alone added; running: $*"
      exec "$@"' fresh-root "$@"
}

if [ "${1:-}" = --enter ]; then
  shift
  enter "$@"
fi

[ "$(id -u)" -eq 0 ] || { echo "scripts/fresh-root.sh: run it as root (debootstrap, mounts)" >&2; exit 1; }
command -v debootstrap >/dev/null || {
  echo "scripts/fresh-root.sh: debootstrap is missing (scripts/install-deps.sh fresh-check)" >&2
  exit 1
}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
[ $# -gt 0 ] || set -- .ci/run --here

# "URI SUITE" for each Debian archive entry of this machine's apt sources, in
# both of their formats: one-line (sources.list) and deb822 (*.sources).
aptSources() {
  local file
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    sed -e 's/#.*//' -e 's/\[[^]]*\]//' "$file" | awk '$1 == "deb" { print $2, $3 }'
  done
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    awk '
      function flush(   i, j, u, s) {
        if (types ~ /(^| )deb( |$)/ && enabled != "no") {
          nu = split(uris, u, " "); ns = split(suites, s, " ")
          for (i = 1; i <= nu; i++) for (j = 1; j <= ns; j++) print u[i], s[j]
        }
        types = uris = suites = ""; enabled = "yes"
      }
      BEGIN { enabled = "yes" }
      /^[ \t]*#/ { next }
      /^[ \t]*$/ { flush(); next }
      { key = tolower($1); sub(/^[^:]*:[ \t]*/, "") }
      key == "types:" { types = $0 }
      key == "uris:" { uris = $0 }
      key == "suites:" { suites = $0 }
      key == "enabled:" { enabled = tolower($0) }
      END { flush() }
    ' "$file"
  done
}
# Each of bookworm's suites from the entry for it, or else from the entry of
# the same kind for this machine's own release (a Debian mirror holds them all).
declare -A mirrorOf=() otherRelease=()
while read -r uri suite; do
  case "$suite" in
    bookworm | bookworm-updates | bookworm-security) kind=$suite ;;
    *-updates) kind=bookworm-updates ;;
    *-security) kind=bookworm-security ;;
    *-*) continue ;;
    *) kind=bookworm ;;
  esac
  if [ "$suite" = "$kind" ]; then
    [ -n "${mirrorOf[$kind]:-}" ] || mirrorOf[$kind]=$uri
  else
    [ -n "${otherRelease[$kind]:-}" ] || otherRelease[$kind]=$uri
  fi
done < <(aptSources)
for kind in "${!otherRelease[@]}"; do
  [ -n "${mirrorOf[$kind]:-}" ] || mirrorOf[$kind]=${otherRelease[$kind]}
done
mirror=${mirrorOf[bookworm]:-}
[ -n "$mirror" ] || {
  echo "scripts/fresh-root.sh: this machine's apt sources name no Debian mirror" >&2
  exit 1
}

parent=$(cd "${FRESH_ROOT_PARENT:-/var/tmp}" && pwd)
case "$parent/" in
  "$here"/*)
    echo "scripts/fresh-root.sh: the root would be made inside the checkout it copies" >&2
    exit 1
    ;;
esac
root=$(mktemp -d "$parent/korvalen-fresh-root.XXXXXX")
chmod 755 "$root"
inner=""
mountsUnder() { awk -v root="$root" '$5 == root || index($5, root "/") == 1 { print $5 }' /proc/self/mountinfo; }
cleanUp() {
  local code=$?
  trap - EXIT INT TERM HUP
  if [ -n "$inner" ] && kill -0 "$inner" 2>/dev/null; then
    echo "fresh root: ending the run in it" >&2
    kill -KILL "$inner" 2>/dev/null || true
    wait "$inner" 2>/dev/null || true
  fi
  # The mounts lived in the run's own namespace; any still seen here, deepest first.
  mountsUnder | sort -r | while read -r mounted; do umount -l "$mounted" || true; done
  rm -f "$root.log"
  if [ -n "$(mountsUnder)" ]; then
    echo "fresh root: still mounted under $root, so it is left in place" >&2
  elif [ -n "${FRESH_ROOT_KEEP:-}" ]; then
    echo "fresh root: kept in $root"
  else
    rm -rf --one-file-system "$root"
  fi
  exit "$code"
}
trap cleanUp EXIT
stoppedBy() {
  echo "fresh root: stopped by SIG$1" >&2
  exit "$2"
}
trap 'stoppedBy INT 130' INT
trap 'stoppedBy TERM 143' TERM
trap 'stoppedBy HUP 129' HUP

since() {
  local seconds=$(($(date +%s) - $1))
  printf '%d min %02d s' $((seconds / 60)) $((seconds % 60))
}
started=$(date +%s)
echo "fresh root: debootstrap --variant=minbase bookworm $root $mirror"
# In a mount namespace of its own, so the /proc it mounts in the root goes with it.
unshare --mount --propagation private \
  debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.log" 2>&1 || {
  tail -n 30 "$root.log" >&2
  echo "fresh root: debootstrap failed" >&2
  exit 1
}
rm -f "$root.log"
{
  for suite in bookworm bookworm-updates bookworm-security; do
    [ -z "${mirrorOf[$suite]:-}" ] || echo "deb ${mirrorOf[$suite]} $suite main"
  done
} >"$root/etc/apt/sources.list"

mkdir -p "$root/src/korvalen"
if git -C "$here" rev-parse --show-toplevel >/dev/null 2>&1; then
  git -C "$here" ls-files -z --cached --others --exclude-standard |
    tar -C "$here" --null -T - --ignore-failed-read -cf - 2>/dev/null |
    tar -C "$root/src/korvalen" --no-same-owner -xf -
else
  tar -C "$here" --exclude=./build --exclude=./.git -cf - . |
    tar -C "$root/src/korvalen" --no-same-owner -xf -
fi
echo "fresh root: made in $(since "$started")"

# In the background, so that a signal to this script reaches its trap at once;
# --kill-child ends the namespace should unshare itself be killed.
unshare --mount --propagation private --pid --fork --kill-child -- \
  "$here/scripts/fresh-root.sh" --enter "$root" "$@" &
inner=$!
code=0
wait "$inner" || code=$?
inner=""
echo "fresh root: $* ended with $code, $(since "$started") in all"
exit "$code"
}
