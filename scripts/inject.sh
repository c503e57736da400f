#!/usr/bin/env bash
# Fault injection: runs korvalen under strace on a few boards and fails each
# occurrence of each system call it makes once (strace --inject, plain
# ptrace: with --seccomp-bpf, strace 6.1 delivers no signal=KILL), with the
# errors that fit the call, and apart from that kills it (SIGKILL) and
# interrupts it (SIGINT) there. After every run it checks:
#
#   - no hang (30 s) and no crash: only an injected signal may end the run;
#   - the BBS files byte for byte as they were, with the same inode, mode
#     and owner;
#   - each screen and the --json file the old one or the whole new one (a
#     screen rewritten in place may be torn only where the run says so, or
#     by SIGKILL, which nothing can hold off), the JSON file's mode kept;
#   - nothing new in the screen directory but the screens (a young hidden
#     temporary left by SIGKILL, which the next run keeps by design, or one
#     whose removal failed, which the run reports, aside);
#   - exit 0 only with both screens (and the JSON file) the new ones;
#   - a failure exit with its message; an EINTR where the call can be
#     retried, no failure at all;
#   - after a kill or an interrupt, a clean run succeeds.
# An interrupt also comes as the EINTR of a call it breaks off, on the calls
# the run retries.
#
# The boards: the example board with no screens yet; with old screens and a
# stale temporary; with lower-case screens (bullet1.bbs, as copies from DOS
# have them); with --json over an existing file of mode 0640; with --json
# naming a hard link of SFUSERS.DAT (always exit 8, the link never
# replaced); on a file system without O_TMPFILE (tools/without_tmpfile.c);
# with screens rewritten in place (a screen directory of mode 555, run as
# nobody); and a 40,000-user board from korvalen-bench-bbs.
#
# Usage: scripts/inject.sh [--sample] [BUILD_DIR]   (run as root; BUILD_DIR
#        defaults to build/debug, which must hold korvalen and the board
#        makers)
#   --sample  the rows that once broke, every case of them, and one case in
#             SAMPLE_EVERY (default 40) of the rest: what CI runs
# JOBS (default: the number of cores, at most 8) runs cases side by side;
# INJECT_ONLY, an extended regular expression, keeps only the cases whose
# "BOARD CALL#WHEN ACTION" it matches (to run a failure again).
set -euo pipefail
cd "$(dirname "$0")/.."

sample=0
if [ "${1:-}" = --sample ]; then
  sample=1
  shift
fi

# --- what a case does and checks -------------------------------------------

# The errors each call is failed with: what the host gives for it.
errorsFor() {
  case $1 in
    openat | open) echo ENOENT EACCES EMFILE ENOMEM EIO EINTR ;;
    read | pread64) echo EIO EINTR ;;
    write) echo EIO ENOSPC EDQUOT EINTR ;;
    newfstatat | fstat | statx) echo EIO ENOMEM EACCES ENOENT ;;
    getdents64) echo EIO ENOMEM ENOENT ;;
    close) echo EIO EINTR ;;
    fsync | fdatasync) echo EIO ENOSPC EDQUOT EINTR ;;
    renameat | renameat2 | linkat | unlinkat) echo EIO ENOSPC EACCES ENOENT ;;
    fchmod | fchown | ftruncate) echo EIO EPERM ;;
    fcntl) echo EMFILE ;;
    readlink | readlinkat) echo EIO ENOENT ;;
    *) echo EIO ;;
  esac
}
# Calls that cannot fail, or whose failure is the C library's start-up and
# the process's end: never failed (still killed and interrupted at).
untouched=" execve exit_group brk mmap munmap mprotect madvise arch_prctl set_tid_address
  set_robust_list rseq prlimit64 getrandom futex rt_sigaction rt_sigprocmask rt_sigreturn
  getpid geteuid getuid umask prctl seccomp "
# Where the run retries an interrupted call, an EINTR must change nothing.
retried=" openat open read pread64 write fsync close "

# How the run ends, as the shell tells it.
readonly kKilled=137 kInterrupted=130 kTimedOut=124

sha() { sha256sum "$1" 2>/dev/null | cut -d' ' -f1; }
# A file's bytes, mode and owner, and (with `inode`) its inode: "absent" if none.
stateOf() {
  if [ ! -e "$1" ]; then
    echo absent
    return
  fi
  local format='%a %u %g'
  [ "${2:-}" != inode ] || format='%i %a %u %g'
  echo "$(stat -c "$format" "$1") $(sha "$1")"
}
# A .CLR with its random row colours masked, any other file as it is.
masked() {
  case $1 in
    *.CLR | *.clr) sed -E 's/\x1b\[[0-9;]*m/\x1b[m/g' "$1" ;;
    *.json) sed -E 's/"run_time": "[^"]*"/"run_time": ""/' "$1" ;;
    *) cat "$1" ;;
  esac
}
maskedSha() { masked "$1" | sha256sum | cut -d' ' -f1; }

# One run of board $1's copy $2, with strace's options "${@:3}" (none: a
# clean run); the exit code, the output in $2.out.
runBoard() {
  local board=$1 copy=$2
  shift 2
  local -a env args wrap=() as=()
  # A drive's directory is the copy's own.
  mapfile -t env < <(sed "s|@TREE@|$copy|g" "$board/env")
  mapfile -t args <"$board/args"
  [ ! -s "$board/wrap" ] || wrap=("$tools/without_tmpfile")
  [ ! -s "$board/user" ] || as=(-u "$(cat "$board/user")")
  local -a command=("${wrap[@]}" "$korvalen" "${args[@]}")
  # strace also runs a clean run where the run is another user's.
  if [ $# -gt 0 ] || [ ${#as[@]} -gt 0 ]; then
    command=(strace -f -qq -o "${trace:-/dev/null}" "${as[@]}" "$@" "${command[@]}")
  fi
  local code=0
  (cd "$copy/$(cat "$board/cwd")" &&
    exec env -i PATH=/usr/bin:/bin LANG=C.UTF-8 "${env[@]}" timeout 30 "${command[@]}") \
    </dev/null >"$copy.out" 2>&1 || code=$?
  echo "$code"
}

# Checks copy $2 of board $1 after a run that ended with $3; $4 is the
# action ("error=E", "signal=KILL", "signal=INT" or "after-kill"), $5 the
# call it was done at. Prints each fault found.
checkRun() {
  local board=$1 copy=$2 code=$3 action=$4 call=${5:-}
  local killed=0 name file
  [ "$action" != signal=KILL ] || [ "$code" -ne "$kKilled" ] || killed=1
  [[ $action != *signal=INT ]] || [ "$code" -ne "$kInterrupted" ] || killed=1
  # The run after a kill keeps the kill's young temporary by design.
  [ "$action" != after-kill ] || killed=1
  # A temporary whose removal failed stays, and the run must say so.
  local leftOver=$killed
  [ "$call" != unlinkat ] || [ "$code" -eq 0 ] || [[ $action != error=* ]] || leftOver=1
  if [ "$code" -eq "$kTimedOut" ]; then echo "hung"; fi
  if [ "$code" -ge 128 ] && [ "$killed" -eq 0 ]; then echo "died of signal $((code - 128))"; fi
  while read -r name; do
    [ "$(stateOf "$copy/$name" inode)" = "$(grep -F "$name|" "$copy.bbs" | cut -d'|' -f2)" ] ||
      echo "$name changed"
  done <"$board/bbsfiles"
  local allNew=1 screen
  while read -r screen; do
    file=$copy/$screen
    local old new got
    old=$(cat "$board/old/$(basename "$screen")")
    new=$(cat "$board/new/$(basename "$screen")")
    if [ -e "$file" ]; then got=$(maskedSha "$file"); else got=absent; fi
    [ "$got" = "$new" ] || allNew=0
    if [ "$got" != "$old" ] && [ "$got" != "$new" ] &&
      ! { [ "$old" = absent ] && [ -e "$file" ] && [ ! -s "$file" ]; }; then
      if [ -s "$board/inplace" ] && { [ "$killed" -eq 1 ] && [ "$action" = signal=KILL ] ||
        grep -q "rewritten in place and is incomplete" "$copy.out"; }; then
        :
      else
        echo "$screen is neither the old screen nor the new one"
      fi
    fi
  done <"$board/screens"
  if [ -s "$board/json" ]; then
    file=$copy/$(cat "$board/json")
    if [ -s "$board/jsonlink" ]; then
      [ "$(stat -c %i "$file" 2>/dev/null)" = "$(cat "$copy.userinode")" ] ||
        echo "the --json link of SFUSERS.DAT was replaced"
    else
      got=$(maskedSha "$file")
      [ "$got" = "$(cat "$board/new/json")" ] || allNew=0
      [ "$got" = "$(cat "$board/new/json")" ] || [ "$got" = "$(cat "$board/old/json")" ] ||
        echo "the --json file is neither the old one nor the new one"
      [ "$(stat -c %a "$file")" = 640 ] || echo "the --json file lost its mode 0640"
    fi
  fi
  # Nothing in the screen directory that was not there, or a good run does
  # not leave; a young temporary only after a kill.
  local entry
  while read -r entry; do
    grep -qxF "$entry" "$board/entries" && continue
    if [[ $entry == .korvalen-?????? ]] && [ "$leftOver" -eq 1 ]; then continue; fi
    echo "left $entry in the screen directory"
  done < <(ls -A "$copy/$(cat "$board/screendir")")
  if [ "$code" -eq 0 ] && [ "$allNew" -eq 0 ]; then echo "exit 0 without the new screens"; fi
  if [ "$code" -ne 0 ] && [ "$code" -lt 124 ] &&
    ! grep -qE "Runtime error [0-9]+ at|Could (NOT|Not|not)|Will NOT|Error [0-9]+: " \
      "$copy.out"; then
    echo "exit $code without its message"
  fi
  if [ "$code" -ne "$(cat "$board/code")" ] && [ "$action" = error=EINTR ]; then
    echo "an EINTR, which the run retries, ended it with $code"
  fi
  return 0
}

# One case: board $1, call $2, its occurrence $3, action $4.
runCase() {
  local board=$work/boards/$1 call=$2 when=$3 action=$4
  local copy
  copy=$(mktemp -d "$work/cases/$1.XXXXXX")
  cp -a "$board/tree/." "$copy/"
  [ ! -s "$board/user" ] || chmod 755 "$copy"
  local name
  while read -r name; do
    echo "$name|$(stateOf "$copy/$name" inode)"
  done <"$board/bbsfiles" >"$copy.bbs"
  stat -c %i "$copy/$(head -1 "$board/bbsfiles")" >"$copy.userinode"
  local code faults
  code=$(runBoard "$board" "$copy" -e trace="$call" -e inject="$call:$action:when=$when")
  faults=$(checkRun "$board" "$copy" "$code" "$action" "$call")
  if [ -z "$faults" ] && [[ $action == *signal=* ]] && [ "$code" -ge 128 ]; then
    # After a kill or an interrupt the next run puts everything right.
    code=$(runBoard "$board" "$copy")
    faults=$(checkRun "$board" "$copy" "$code" after-kill)
    [ "$code" -eq "$(cat "$board/code")" ] || faults+="${faults:+; }the clean run ended with $code"
    [ -z "$faults" ] || faults="after it, a clean run: $faults"
  fi
  if [ -n "$faults" ]; then
    printf 'FAIL %s %s#%s %s (exit %s): %s\n' "$1" "$call" "$when" "$action" "$code" \
      "$(echo "$faults" | paste -sd';' | sed 's/;/; /g')"
    sed 's/^/    | /' "$copy.out" | grep -v '^    | *$' | tail -6
  fi
  rm -rf "$copy" "$copy.out" "$copy.bbs" "$copy.userinode"
}

if [ "${1:-}" = --case ]; then
  # scripts/inject.sh --case WORK KORVALEN BOARD CALL WHEN ACTION, from xargs below.
  work=$2 korvalen=$3 tools=$2/tools
  runCase "$4" "$5" "$6" "$7"
  exit 0
fi
build=${1:-build/debug}
korvalen=$(realpath "$build/korvalen")

# --- the boards ---------------------------------------------------------------

[ "$(id -u)" -eq 0 ] || {
  echo "scripts/inject.sh: run as root (a board is run as nobody)" >&2
  exit 2
}
command -v strace >/dev/null || {
  echo "scripts/inject.sh: needs strace (scripts/install-deps.sh inject)" >&2
  exit 2
}
for program in korvalen korvalen-example korvalen-bench-bbs; do
  [ -x "$build/$program" ] || {
    echo "scripts/inject.sh: $build/$program is missing: build it first" >&2
    exit 2
  }
done
base=/tmp
[ "$(stat -f -c %T /dev/shm 2>/dev/null)" != tmpfs ] || base=/dev/shm
work=$(mktemp -d "$base/korvalen-inject.XXXXXX")
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
tools=$work/tools
mkdir -p "$tools" "$work/boards" "$work/cases"
cc -O2 -Wall -Wextra -Werror -o "$tools/without_tmpfile" tools/without_tmpfile.c
# A copy of its own, which nobody may run and a rebuild meanwhile leaves alone.
cp "$korvalen" "$tools/korvalen"
korvalen=$tools/korvalen

# makeBoard NAME: the example board in $work/boards/NAME/tree, with its
# description files; the caller changes it, then calls finishBoard.
makeBoard() {
  local board=$work/boards/$1
  mkdir -p "$board/old" "$board/new"
  "$build/korvalen-example" "$board/tree" >/dev/null
  echo SF >"$board/cwd"
  echo "KORVALEN_DRIVE_C=@TREE@" >"$board/env"
  : >"$board/args"
  printf '%s\n' SF/DATA/SFUSERS.DAT SF/DATA/SFSYSTEM.DAT SF/SFNODE.DAT SF/KORVALEN.CFG \
    >"$board/bbsfiles"
  printf '%s\n' SF/text/BULLET1.BBS SF/text/BULLET1.CLR >"$board/screens"
  echo SF/text >"$board/screendir"
  for file in json jsonlink wrap user inplace; do : >"$board/$file"; done
}
oldScreens() {
  printf 'An old bulletin.\r\n' >"$1/tree/SF/text/$2.BBS"
  printf '\x1b[0mAn old colour bulletin.\r\n' >"$1/tree/SF/text/$2.CLR"
}
# Records what the board's files are before a run and after a clean one.
finishBoard() {
  local board=$work/boards/$1 screen copy code
  # A board's files and its copies stay on one file system: the copy a case
  # runs on has the board's own paths in its environment.
  while read -r screen; do
    if [ -e "$board/tree/$screen" ]; then
      maskedSha "$board/tree/$screen" >"$board/old/$(basename "$screen")"
    else
      echo absent >"$board/old/$(basename "$screen")"
    fi
  done <"$board/screens"
  if [ -s "$board/json" ] && [ ! -s "$board/jsonlink" ]; then
    maskedSha "$board/tree/$(cat "$board/json")" >"$board/old/json"
  fi
  copy=$work/cases/$1.clean
  mkdir -p "$copy"
  cp -a "$board/tree/." "$copy/"
  [ ! -s "$board/user" ] || chmod 755 "$copy"
  code=$(runBoard "$board" "$copy")
  echo "$code" >"$board/code"
  while read -r screen; do
    maskedSha "$copy/$screen" >"$board/new/$(basename "$screen")"
  done <"$board/screens"
  if [ -s "$board/json" ] && [ ! -s "$board/jsonlink" ]; then
    maskedSha "$copy/$(cat "$board/json")" >"$board/new/json"
  fi
  { ls -A "$board/tree/$(cat "$board/screendir")"; ls -A "$copy/$(cat "$board/screendir")"; } |
    sort -u >"$board/entries"
  echo "board $1: a clean run ends with $code"
  sed 's/^/    | /' "$copy.out" | grep -v '^    | *$' | tail -3
  # The calls the run makes after the C library's start-up (from the first
  # geteuid after the program's exec), each with its first occurrence there
  # and how often it comes in all: strace counts from the process's start.
  rm -rf "$copy"
  mkdir -p "$copy"
  cp -a "$board/tree/." "$copy/"
  [ ! -s "$board/user" ] || chmod 755 "$copy"
  trace=$board/trace runBoard "$board" "$copy" -e trace=all >/dev/null
  awk -v exec="execve(\"$korvalen\"" '
    { line = $0; sub(/^[0-9]+ +/, "", line) }
    index(line, exec) == 1 { inProgram = 1 }
    !match(line, /^[a-z_0-9]+\(/) { next }
    { call = substr(line, 1, RLENGTH - 1); count[call]++ }
    inProgram && !started && call == "geteuid" {
      started = 1
      for (c in count) first[c] = count[c] + (c == "geteuid" ? 0 : 1)
    }
    END { for (c in count) if (started) print c, (c in first ? first[c] : 1), count[c] }
  ' "$board/trace" | sort >"$board/calls"
  rm -rf "$copy" "$copy.out"
}

makeBoard fresh
finishBoard fresh

makeBoard screens
oldScreens "$work/boards/screens" BULLET1
touch -d '2 hours ago' "$work/boards/screens/tree/SF/text/.korvalen-Stale1"
finishBoard screens

makeBoard lower
oldScreens "$work/boards/lower" BULLET1
mv "$work/boards/lower/tree/SF/text/BULLET1.BBS" "$work/boards/lower/tree/SF/text/bullet1.bbs"
mv "$work/boards/lower/tree/SF/text/BULLET1.CLR" "$work/boards/lower/tree/SF/text/bullet1.clr"
printf '%s\n' SF/text/bullet1.bbs SF/text/bullet1.clr >"$work/boards/lower/screens"
finishBoard lower

makeBoard json
oldScreens "$work/boards/json" BULLET1
mkdir "$work/boards/json/tree/SF/www"
printf '{"old": true}\n' >"$work/boards/json/tree/SF/www/callers.json"
chmod 640 "$work/boards/json/tree/SF/www/callers.json"
echo SF/www/callers.json >"$work/boards/json/json"
echo --json >"$work/boards/json/args"
echo www/callers.json >>"$work/boards/json/args"
finishBoard json

makeBoard jsonlink
oldScreens "$work/boards/jsonlink" BULLET1
mkdir "$work/boards/jsonlink/tree/SF/www"
ln "$work/boards/jsonlink/tree/SF/DATA/SFUSERS.DAT" "$work/boards/jsonlink/tree/SF/www/users.json"
echo SF/www/users.json >"$work/boards/jsonlink/json"
echo yes >"$work/boards/jsonlink/jsonlink"
printf '%s\n' --json www/users.json >"$work/boards/jsonlink/args"
finishBoard jsonlink

makeBoard notmpfile
oldScreens "$work/boards/notmpfile" BULLET1
echo yes >"$work/boards/notmpfile/wrap"
finishBoard notmpfile

makeBoard inplace
oldScreens "$work/boards/inplace" BULLET1
chmod 666 "$work/boards/inplace/tree/SF/text/"BULLET1.*
chown -R nobody: "$work/boards/inplace/tree"
chmod 555 "$work/boards/inplace/tree/SF/text"
echo nobody >"$work/boards/inplace/user"
echo yes >"$work/boards/inplace/inplace"
finishBoard inplace

board=$work/boards/users40k
mkdir -p "$board/old" "$board/new"
"$build/korvalen-bench-bbs" "$board/tree" 40000 >/dev/null
echo . >"$board/cwd"
: >"$board/env"
mkdir -p "$board/tree/SCREENS"
: >"$board/args"
printf '%s\n' SF/SFUSERS.DAT SF/SFSYSTEM.DAT SFNODE.DAT KORVALEN.CFG >"$board/bbsfiles"
printf '%s\n' "SCREENS/$(sed -n 1p "$board/tree/KORVALEN.CFG" | tr -d '\r').BBS" \
  "SCREENS/$(sed -n 2p "$board/tree/KORVALEN.CFG" | tr -d '\r').CLR" >"$board/screens"
echo SCREENS >"$board/screendir"
for file in json jsonlink wrap user inplace; do : >"$board/$file"; done
finishBoard users40k

# --- the cases ----------------------------------------------------------------

# The rows that once broke (each: board, call, action), every occurrence of
# them: a failed listing of lower-case screens taken for no screen; the
# --json guard without the user file's identity; a spurious ENOENT on the
# JSON file's lookup; a probe left behind without O_TMPFILE; a dead console;
# the in-place mode interrupted or failed; EINTR reported, not retried.
rows="lower getdents64 error=EIO
lower getdents64 error=ENOMEM
lower openat error=EACCES
lower newfstatat error=EACCES
lower openat error=ENOENT
jsonlink newfstatat error=EIO
jsonlink newfstatat error=ENOMEM
json newfstatat error=ENOENT
notmpfile unlinkat error=EIO
notmpfile unlinkat error=EACCES
jsonlink write error=EIO
jsonlink write error=ENOSPC
jsonlink write error=EDQUOT
inplace ftruncate signal=INT
inplace write error=EINTR:signal=INT
inplace write error=ENOSPC
screens close error=EINTR
screens openat error=EINTR
screens fsync error=EINTR"

cases=$work/cases.txt
: >"$cases"
for board in "$work"/boards/*/; do
  name=$(basename "$board")
  while read -r call first count; do
    actions="signal=KILL signal=INT"
    [[ $untouched == *" $call "* ]] || actions+=" $(errorsFor "$call" | sed -E 's/([A-Z]+)/error=\1/g')"
    # An interrupt that breaks off a call under way.
    [[ $retried != *" $call "* ]] || actions+=" error=EINTR:signal=INT"
    for action in $actions; do
      row=0
      grep -qxF "$name $call $action" <<<"$rows" && row=1
      for ((when = first; when <= count; ++when)); do
        echo "$row $name $call $when $action"
      done
    done
  done <"$board/calls"
done >>"$cases"

every=${SAMPLE_EVERY:-40}
selected=$work/selected.txt
if [ "$sample" -eq 1 ]; then
  awk -v every="$every" '$1 == 1 || NR % every == 0' "$cases" >"$selected"
else
  cp "$cases" "$selected"
fi
if [ -n "${INJECT_ONLY:-}" ]; then
  awk -v only="$INJECT_ONLY" '($2 " " $3 "#" $4 " " $5) ~ only' "$selected" >"$selected.only"
  mv "$selected.only" "$selected"
fi
jobs=${JOBS:-$(nproc)}
[ "$jobs" -le 8 ] || jobs=8
total=$(wc -l <"$selected")
echo "running $total of $(wc -l <"$cases") cases ($jobs at a time)"
started=$(date +%s)
cut -d' ' -f2- "$selected" |
  xargs -P "$jobs" -L 1 bash scripts/inject.sh --case "$work" "$korvalen" >"$work/faults.txt" || true
failures=$(grep -c '^FAIL' "$work/faults.txt" || true)
cat "$work/faults.txt"
echo "fault injection: $total cases, $failures failed ($(($(date +%s) - started)) s)"
[ "$failures" -eq 0 ]
