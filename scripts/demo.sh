#!/usr/bin/env bash
# Runs korvalen on a freshly written example BBS, the way a sysop's batch file
# would, then shows the bulletin it made. Usage: scripts/demo.sh BUILD_DIR
set -uo pipefail
build=$(cd "${1:-build/release}" && pwd)
drive="$build/demo-bbs"   # stands for the example board's drive C:
rm -rf "$drive"
"$build/korvalen-example" "$drive" >/dev/null || exit 1

cd "$drive/SF" || exit 1
KORVALEN_DRIVE_C="$drive" "$build/korvalen"
code=$?
echo "korvalen exit code: $code"
[ "$code" -eq 0 ] || exit "$code"

screens="$drive/SF/text"
# What a caller's ANSI terminal shows; the host's own control codes (0x02,
# 0x03, 0x05, 0x10) and the clear-screen are left out so the run stays in view.
show() { tr -d '\002\003\005\020' <"$1" | sed 's/\x1b\[2J//g'; }
echo
echo "The ANSI bulletin, as a caller sees it:"
show "$screens/BULLET1.CLR" | iconv -f CP437 -t UTF-8
echo
echo "Screen files: $screens/BULLET1.BBS (plain) and $screens/BULLET1.CLR (ANSI)"

if command -v ansilove >/dev/null; then
  for screen in BULLET1.BBS BULLET1.CLR; do
    show "$screens/$screen" >"$build/preview.ans"
    ansilove -q -o "$screens/$screen.png" "$build/preview.ans" >/dev/null 2>&1 &&
      echo "Rendered as a DOS terminal shows it: $screens/$screen.png"
  done
  rm -f "$build/preview.ans"
fi
