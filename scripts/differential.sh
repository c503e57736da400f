#!/usr/bin/env bash
# The differential run: the same generated boards through the Linux build and
# the Windows build (under Wine, scripts/wine.sh), which must end alike: the
# same exit code, the same .BBS bytes, the same .CLR bytes once the caller
# rows' random colours are masked, the same JSON file and the same plain
# final screen on standard output. Where README documents a Windows
# difference the runner makes the two alike first (korvalen-diff-normalise):
# the redirected Windows output is code page 437 with CR LF, and shows `?`
# for the glyphs of bytes 0x01-0x1F and 0x7F. The JSON file's run time is
# each run's own second, so only its form is compared. The boards avoid the
# other documented differences (korvalen-diff-boards).
#
#   scripts/differential.sh LINUX_DIR WINDOWS_DIR [SEED COUNT]
#
# LINUX_DIR holds korvalen, korvalen-diff-boards and korvalen-diff-normalise
# (build/debug), WINDOWS_DIR korvalen.exe (build/windows-test). Nothing is
# built here (make differential builds both first). The boards and both
# runs' files stay in build/differential for a look after a failure.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

if [ $# -ne 2 ] && [ $# -ne 4 ]; then
  echo "usage: scripts/differential.sh LINUX_DIR WINDOWS_DIR [SEED COUNT]" >&2
  exit 2
fi
linux="$(cd "$1" && pwd)"
windows="$(cd "$2" && pwd)"
seed=${3:-26}
count=${4:-40}
for program in "$linux/korvalen" "$linux/korvalen-diff-boards" "$linux/korvalen-diff-normalise" \
  "$windows/korvalen.exe"; do
  if [ ! -f "$program" ]; then
    echo "scripts/differential.sh: no $program (build it first)" >&2
    exit 2
  fi
done

work="$root/build/differential"
rm -rf "$work"
mkdir -p "$work/boards"
"$linux/korvalen-diff-boards" "$work/boards" "$seed" "$count"
# No drive mapping of the caller's reaches either build.
while read -r name; do unset "$name"; done < <(env | sed -n 's/^\(KORVALEN_DRIVE_[^=]*\)=.*/\1/p')

# Wine names the host's / as drive Z:.
windowsPath() { printf 'Z:%s' "${1//\//\\}"; }

# Runs board $1 with build $2 (linux or windows) in its own copy, then puts
# what is compared into $work/$2/result/BOARD.
runBoard() {
  local board=$1 side=$2 copy="$work/$2/run/$1" result="$work/$2/result/$1" code=0 drive=()
  mkdir -p "$copy" "$result"
  cp -R "$work/boards/$board/." "$copy/"
  if [ "$side" = linux ]; then
    [ ! -d "$copy/C" ] || drive=("KORVALEN_DRIVE_C=$copy/C")
    # The console's glyphs in UTF-8, as the normaliser reads them, whatever
    # locale the caller has (none, on a fresh machine).
    (cd "$copy" && env LC_ALL=C.UTF-8 "${drive[@]}" "$linux/korvalen" --json callers.json </dev/null \
      >"$result.console" 2>/dev/null) || code=$?
    "$linux/korvalen-diff-normalise" linux-console <"$result.console" >"$result/console.txt"
  else
    [ ! -d "$copy/C" ] || drive=("KORVALEN_DRIVE_C=$(windowsPath "$copy/C")")
    (cd "$copy" && env "${drive[@]}" "$root/scripts/wine.sh" "$windows/korvalen.exe" \
      --json callers.json </dev/null >"$result.console" 2>/dev/null) || code=$?
    "$linux/korvalen-diff-normalise" windows-console <"$result.console" >"$result/console.txt"
  fi
  echo "$code" >"$result/exit-code"
  # Every file the run left, the boards' own included; a .CLR masked, and
  # the JSON file's run time (the clock's second) made alike.
  local file
  while IFS= read -r -d '' file; do
    mkdir -p "$result/files/$(dirname "$file")"
    case "${file^^}" in
      *.CLR) "$linux/korvalen-diff-normalise" clr "$copy/$file" >"$result/files/$file" ;;
      ./CALLERS.JSON)
        sed -E 's/^(  "run_time": )"[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z",$/\1"(a run time)",/' \
          "$copy/$file" >"$result/files/$file"
        ;;
      *) cp "$copy/$file" "$result/files/$file" ;;
    esac
  done < <(cd "$copy" && find . -type f -print0)
}

"$root/scripts/wine.sh" --start
trap '"$root/scripts/wine.sh" --stop' EXIT
failed=0
boards=0
begun=$(date +%s)
for path in "$work/boards"/*/; do
  board=$(basename "$path")
  boards=$((boards + 1))
  runBoard "$board" linux
  runBoard "$board" windows
  if ! diff -r "$work/linux/result/$board" "$work/windows/result/$board" >"$work/$board.diff"; then
    failed=$((failed + 1))
    echo "DIFFERS: $board (exit codes: linux $(cat "$work/linux/result/$board/exit-code")," \
      "windows $(cat "$work/windows/result/$board/exit-code"))"
    head -n 20 "$work/$board.diff"
  fi
done
took=$(($(date +%s) - begun))
if [ "$failed" -ne 0 ]; then
  echo "differential run FAILED: $failed of $boards boards differ ($took s; see $work)"
  exit 1
fi
echo "differential run passed: $boards boards alike in both builds ($took s)"
