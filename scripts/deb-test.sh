#!/usr/bin/env bash
# Builds the Debian package (make deb), installs it with dpkg -i on this
# machine, runs the installed korvalen (--version, the manual page, a run on
# the example board, the shipped units through systemd-analyze verify), then
# removes it with dpkg -r and checks that nothing it installed is left.
# Needs root; skips, saying why, where it cannot run without harm. Under CI
# (CI set) a reason to skip is a failure, so a green run always means the
# package was installed, run and removed.
set -euo pipefail
cd "$(dirname "$0")/.."

skip() {
  if [ -n "${CI:-}" ]; then
    echo "deb test cannot run: $1" >&2
    exit 1
  fi
  echo "deb test skipped: $1"
  exit 0
}
[ "$(id -u)" -eq 0 ] || skip "dpkg -i needs root"
if dpkg-query -W -f='${Status}' korvalen 2>/dev/null | grep -q 'ok installed'; then
  skip "a korvalen package is installed here already, and stays"
fi
[ ! -e /usr/bin/korvalen ] || skip "/usr/bin/korvalen exists and is no package's"
scripts/install-deps.sh deb-test

scratch=$(mktemp -d)
removePackage() { dpkg-query -W korvalen >/dev/null 2>&1 && dpkg -r korvalen >/dev/null || true; }
trap 'removePackage; rm -rf "$scratch"' EXIT
fail() { echo "deb test FAILED: $*"; exit 1; }

start=$(date +%s%N)
make deb >"$scratch/make.log" 2>&1 || fail "make deb: $(cat "$scratch/make.log")"
built=$(date +%s%N)
cmake --build --preset deb --target korvalen-example >"$scratch/make.log" 2>&1 ||
  fail "the example board's maker: $(cat "$scratch/make.log")"
shopt -s nullglob
packages=(build/deb/package/korvalen_*_"$(dpkg --print-architecture)".deb)
[ ${#packages[@]} -eq 1 ] || fail "expected one package, found: ${packages[*]}"
deb=${packages[0]}
version=$(dpkg-deb -f "$deb" Version)

# Every file and directory the package holds, as absolute paths.
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|; s|/$||' | grep -v '^$' >"$scratch/contents"
dpkg -i "$deb" >/dev/null

[ "$(korvalen --version)" = "korvalen $version" ] || fail "korvalen --version: $(korvalen --version)"
[ "$(command -v korvalen)" = /usr/bin/korvalen ] || fail "korvalen is $(command -v korvalen)"
man -w korvalen | grep -qx /usr/share/man/man1/korvalen.1.gz || fail "man -w korvalen: $(man -w korvalen)"
MANWIDTH=80 man korvalen 2>&1 | grep -q '^EXIT STATUS' || fail "man korvalen shows no EXIT STATUS"

# The example board, run the way a batch file does.
board="$scratch/board"
build/deb/korvalen-example "$board" >/dev/null
code=0
(cd "$board/SF" && KORVALEN_DRIVE_C="$board" korvalen >"$scratch/run.log" 2>&1) || code=$?
[ "$code" -eq 0 ] || fail "run on the example board ended with $code: $(cat "$scratch/run.log")"
for screen in BULLET1.BBS BULLET1.CLR; do
  [ -s "$board/SF/text/$screen" ] || fail "no $screen written"
done

# The units as shipped, starting the installed program by name.
mkdir "$scratch/units"
cp /usr/share/doc/korvalen/examples/korvalen@.* "$scratch/units/"
said=$(cd "$scratch/units" &&
  systemd-analyze verify korvalen@bbs.service korvalen@bbs.path korvalen@bbs.timer 2>&1) ||
  fail "the installed units do not verify: $said"
[ -z "$said" ] || fail "systemd-analyze verify warns: $said"

dpkg -r korvalen >/dev/null
left=$(while read -r path; do
  case "$path" in
    /usr | /usr/bin | /usr/share | /usr/share/doc | /usr/share/man | /usr/share/man/man1) ;;
    *) if [ -e "$path" ] || [ -L "$path" ]; then echo "$path"; fi ;;
  esac
done <"$scratch/contents")
[ -z "$left" ] || fail "left after dpkg -r: $left"
status=$(dpkg-query -W -f='${db:Status-Status}' korvalen 2>/dev/null || echo not-installed)
[ "$status" = not-installed ] || fail "package status after dpkg -r: $status"

done=$(date +%s%N)
seconds() { printf '%d.%d' $(($1 / 1000000000)) $(($1 / 100000000 % 10)); }
echo "deb test passed: $(basename "$deb") installed, ran, removed cleanly" \
  "(make deb $(seconds $((built - start))) s, whole test $(seconds $((done - start))) s)"
