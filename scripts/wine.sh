#!/usr/bin/env bash
# Runs a cross-built Windows program under Wine, in the build's own prefix
# (build/wine), so nothing of the user's ~/.wine is read or changed:
#
#   scripts/wine.sh PROGRAM.exe [ARGS...]   runs it (CMake's emulator for ctest)
#   scripts/wine.sh --start                 boots the prefix and starts its server
#   scripts/wine.sh --stop                  ends the server and Wine's own processes
#
# Before each program the prefix is booted and a persistent Wine server is
# running, both started here with their output in build/wine.log: Wine's
# services, started by the first program otherwise, would inherit that
# program's pipes and hold them open for as long as the server lives, and
# ctest would wait on them. Wine's own messages are off (WINEDEBUG=-all); the
# program's output and exit code are its own, and a program that fails is
# named on stderr with its exit code, so even one that printed nothing says
# how it ended.
#
# Wine's programs run without address randomization (setarch -R, as under
# gdb). Debian's 64-bit Wine has no preloader to hold its fixed addresses
# before the C library loads, and the kernel puts the loader's heap anywhere
# in the 1 GB above it (0x7d000000 on): about one start in four thousand
# the heap covers 0x7ffe0000, where Wine maps the page every Windows program
# reads its clock from, and the program ends with exit code 1 before it
# begins, silently under WINEDEBUG=-all ("failed to map the shared user
# data" with err+all). make windows-test starts some 700 programs.
#
# KORVALEN_WINEDEBUG replaces WINEDEBUG=-all (err+all shows Wine's errors);
# KORVALEN_WINE_TRACE=DIR keeps a record for finding a start that fails
# (scripts/flake-hunt.sh --trace): the server's requests in DIR/server.log,
# each program's start and end in DIR/starts.log, and for a program that
# failed its system calls (strace) in DIR/calls-PID.log.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export WINEPREFIX="${KORVALEN_WINEPREFIX:-$root/build/wine}"
export WINEDEBUG=${KORVALEN_WINEDEBUG:--all}
# No .NET or browser engine is wanted, and Wine would offer to download them.
export WINEDLLOVERRIDES="mscoree,mshtml="
# Wine turns Windows names into host file names in the locale's code set: a
# UTF-8 one holds every name a test makes (in the C locale's ASCII a folder
# named beyond it cannot be made), whatever locale the caller has.
export LC_ALL=C.UTF-8
unset LANGUAGE
# Console programs only: no window system is needed or asked for.
unset DISPLAY WAYLAND_DISPLAY
log="$WINEPREFIX.log"
trace=${KORVALEN_WINE_TRACE:-}
no_randomization=(setarch -R)
# How long the server stays up after the last program ends.
idle_seconds=120

start() {
  mkdir -p "$WINEPREFIX"
  # Programs started at once (ctest -j) boot the prefix one at a time.
  exec 9>"$WINEPREFIX.lock"
  flock 9
  # The server detaches itself; when one is running already it exits at once
  # with 2, and that one was started here, with the prefix booted after it.
  local started=0
  # Neither the server nor Wine's services may keep the lock (fd 9).
  if [ -n "$trace" ]; then
    wineserver -p"$idle_seconds" -d1 </dev/null >>"$trace/server.log" 2>&1 9>&- || started=$?
  else
    wineserver -p"$idle_seconds" </dev/null >>"$log" 2>&1 9>&- || started=$?
  fi
  if [ "$started" -eq 0 ]; then
    local booted=0
    "${no_randomization[@]}" wineboot </dev/null >>"$log" 2>&1 9>&- || booted=$?
    if [ "$booted" -ne 0 ]; then
      echo "scripts/wine.sh: wineboot ended with $booted (see $log)" >&2
      exit 1
    fi
  elif [ "$started" -ne 2 ]; then
    echo "scripts/wine.sh: the Wine server did not start (see $log)" >&2
    exit 1
  fi
  exec 9>&-
}

case "${1:-}" in
  --start)
    start
    ;;
  --stop)
    wineserver -k </dev/null >>"$log" 2>&1 || true
    ;;
  "")
    echo "usage: scripts/wine.sh PROGRAM.exe [ARGS...] | --start | --stop" >&2
    exit 2
    ;;
  *)
    start
    begun=$EPOCHREALTIME
    code=0
    if [ -n "$trace" ]; then
      echo "$(date +%T.%N) $$ starts: $*" >>"$trace/starts.log"
      calls="$trace/calls-$$.log"
      strace -f --seccomp-bpf -tt -s 256 -e trace=%process,%file,%network,fcntl,close,write \
        -o "$calls" "${no_randomization[@]}" wine "$@" || code=$?
      echo "$(date +%T.%N) $$ ended with $code" >>"$trace/starts.log"
      [ "$code" -ne 0 ] || rm -f "$calls"
    else
      "${no_randomization[@]}" wine "$@" || code=$?
    fi
    if [ "$code" -ne 0 ]; then
      # A program Wine could not start ends in a few milliseconds.
      ms=$(((${EPOCHREALTIME/./} - ${begun/./}) / 1000))
      echo "scripts/wine.sh: ${1##*/} ended with exit code $code after $ms ms" >&2
    fi
    exit "$code"
    ;;
esac
