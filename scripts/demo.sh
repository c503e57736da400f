#!/usr/bin/env bash
# Runs korvalen on a freshly written example BBS, the way a sysop's batch file
# would, then shows the configuration it ran with and the bulletin it made.
# Usage: scripts/demo.sh BUILD_DIR   (make demo: build/demo)
set -uo pipefail
build=$(cd "${1:-build/demo}" && pwd)
drive="$build/demo-bbs"   # stands for the example board's drive C:
rm -rf "$drive"
if [ "$(id -u)" -eq 0 ]; then
  # As root korvalen uses nothing that anyone but root can change, and the
  # clone may lie in another account's home: the board goes where root alone
  # may write (a new directory, kept for a look afterwards).
  drive=$(mktemp -d /tmp/korvalen-demo-XXXXXX) || exit 1
  echo "As root, the example board is written to $drive"
fi
"$build/korvalen-example" "$drive" >/dev/null || exit 1

cd "$drive/SF" || exit 1
# The console draws its boxes in the locale's code set; a UTF-8 one shows
# them whole, whatever locale the shell has (in C they would be '?').
LC_ALL=C.UTF-8 KORVALEN_DRIVE_C="$drive" "$build/korvalen"
code=$?
echo "korvalen exit code: $code"
[ "$code" -eq 0 ] || exit "$code"

# The configuration, line by line (README's "KORVALEN.CFG" says what each
# line means), and who it leaves out of the list.
config="$drive/SF/KORVALEN.CFG"
echo
echo "The example's KORVALEN.CFG ($config):"
mapfile -t lines < <(tr -d '\r' <"$config")
for i in "${!lines[@]}"; do printf '  %d  %s\n' $((i + 1)) "${lines[i]}"; done
omitted=()
case "${lines[2]:-}" in [Yy]*) omitted+=("the sysop") ;; esac
omitted+=("users of security level ${lines[3]:-0}")
left_out=${omitted[0]}
[ ${#omitted[@]} -eq 1 ] || left_out="${omitted[0]} and ${omitted[1]}"
echo "Lines 3 and 4 leave out $left_out:"
echo "such a caller is missing from the list, however recent the call."

screens="$drive/SF/text"
# What a caller's ANSI terminal shows; the host's own control codes (0x02,
# 0x03, 0x05, 0x10) and the clear-screen are left out so the run stays in view.
show() { tr -d '\002\003\005\020' <"$1" | sed 's/\x1b\[2J//g'; }
echo
echo "The ANSI bulletin, as a caller sees it:"
show "$screens/BULLET1.CLR" | iconv -f CP437 -t UTF-8
echo
echo "The row colours are drawn at random on each run: run make demo again for others."
echo "Screen files: $screens/BULLET1.BBS (plain) and $screens/BULLET1.CLR (ANSI)"

if command -v ansilove >/dev/null; then
  for screen in BULLET1.BBS BULLET1.CLR; do
    show "$screens/$screen" >"$drive/preview.ans"
    ansilove -q -o "$screens/$screen.png" "$drive/preview.ans" >/dev/null 2>&1 &&
      echo "Rendered as a DOS terminal shows it: $screens/$screen.png"
  done
  rm -f "$drive/preview.ans"
else
  echo "(without ansilove: no PNG previews)"
fi
