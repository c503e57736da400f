#!/usr/bin/env bash
# Builds the Debian package (make deb, for ARCH when given: arm64, armhf and
# i386 beside this machine's own), installs it with dpkg -i on this machine
# (another architecture's beside its libraries as multiarch packages, run
# under qemu-user: scripts/qemu-binfmt.sh), runs the installed korvalen
# (--version, the manual page, the README's quick start and crontab lines as
# printed on boards the installed korvalen-example writes, the shipped units
# through systemd-analyze verify), checks the copyright file, then removes it
# with dpkg -r and checks that nothing it installed is left.
# Needs root; skips, saying why, where it cannot run without harm. Under CI
# (CI set) a reason to skip is a failure, so a green run always means the
# package was installed, run and removed.
# Usage: scripts/deb-test.sh [ARCH]
set -euo pipefail
cd "$(dirname "$0")/.."
host=$(dpkg --print-architecture)
arch=${1:-$host}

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
scripts/install-deps.sh deb-test "$arch"
scripts/qemu-binfmt.sh "$arch"

scratch=$(mktemp -d)
removePackage() { dpkg-query -W korvalen >/dev/null 2>&1 && dpkg -r korvalen >/dev/null || true; }
trap 'removePackage; rm -rf "$scratch"' EXIT
fail() { echo "deb test FAILED: $*"; exit 1; }

start=$(date +%s%N)
make deb ARCH="$arch" >"$scratch/make.log" 2>&1 || fail "make deb: $(cat "$scratch/make.log")"
built=$(date +%s%N)
shopt -s nullglob
directory=build/deb-$arch/package
[ "$arch" != "$host" ] || directory=build/deb/package
packages=("$directory"/korvalen_*_"$arch".deb)
[ ${#packages[@]} -eq 1 ] || fail "expected one package, found: ${packages[*]}"
deb=${packages[0]}
version=$(dpkg-deb -f "$deb" Version)

# Every file and directory the package holds, as absolute paths.
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|; s|/$||' | grep -v '^$' >"$scratch/contents"
dpkg -i "$deb" >/dev/null

[ "$(korvalen --version)" = "korvalen $version" ] || fail "korvalen --version: $(korvalen --version)"
[ "$(command -v korvalen)" = /usr/bin/korvalen ] || fail "korvalen is $(command -v korvalen)"
[ "$(command -v korvalen-example)" = /usr/bin/korvalen-example ] ||
  fail "korvalen-example is $(command -v korvalen-example)"
man -w korvalen | grep -qx /usr/share/man/man1/korvalen.1.gz || fail "man -w korvalen: $(man -w korvalen)"
MANWIDTH=80 man korvalen 2>&1 | grep -q '^EXIT STATUS' || fail "man korvalen shows no EXIT STATUS"

# The licence as Debian's machine-readable copyright file, and only there.
doc=/usr/share/doc/korvalen
head -1 "$doc/copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "$doc/copyright is no DEP-5 file: $(head -1 "$doc/copyright")"
for field in 'Files: \*' 'Copyright: 2026 the korvalen developers' 'License: Expat'; do
  grep -qx "$field" "$doc/copyright" || fail "$doc/copyright lacks '$field'"
done
[ ! -e "$doc/LICENSE" ] || fail "$doc/LICENSE is there beside the copyright file"

# The README's examples as printed, with the installed programs, as an
# account (nobody) in a home of its own: the quick start's trial board, then
# the crontab lines as cron runs them, on the board the installed
# korvalen-example writes where the installed service says drive C: is.
# The code block of the README section $1 whose opening line is $2, the
# $3rd such.
readmeBlock() {
  awk -v heading="## $1" -v fence='```'"$2" -v nth="$3" '
    /^## / && !inBlock { inSection = ($0 == heading) }
    inSection && /^```/ { if (inBlock) { inBlock = 0; if (n == nth) exit } else if ($0 == fence) { inBlock = 1; n++ }; next }
    inBlock && n == nth { print }' README.md
}
home="$scratch/home/bbs"
mkdir -p "$home"
chmod 755 "$scratch" "$scratch/home"
chown 65534:65534 "$home"
asAccount() {
  (cd "$home" && setpriv --reuid=65534 --regid=65534 --clear-groups \
    env -i HOME="$home" LOGNAME=bbs SHELL=/bin/sh LANG=C.UTF-8 "$@")
}
screensIn() {
  for screen in BULLET1.BBS BULLET1.CLR; do
    [ -s "$1/SF/text/$screen" ] || fail "$2 wrote no $screen in $1/SF/text"
  done
}
trial=$(readmeBlock "Quick start" sh 1)
asAccount PATH=/usr/bin:/bin /bin/sh -c "$trial" >"$scratch/run.log" 2>&1 ||
  fail "the quick start's trial ended with $?: $(cat "$scratch/run.log")"
screensIn "$(dirname "$(dirname "$(find "$home" -name SFNODE.DAT)")")" "the quick start's trial"

drive=$(sed -n 's|^Environment=KORVALEN_DRIVE_C=/home/%i/|'"$home"'/|p' "$doc/examples/korvalen@.service")
[ -n "$drive" ] || fail "the installed service sets no KORVALEN_DRIVE_C in the account's home"
asAccount PATH=/usr/bin:/bin korvalen-example "$drive" >/dev/null
variables=()
job=
while read -r line; do
  case "$line" in
    [A-Za-z_]*=*) variables+=("$line") ;;
    ?*) job=$(sed -E 's/^([^ ]+ +){5}//' <<<"$line") ;;
  esac
done < <(readmeBlock "Quick start" crontab 1)
[ -n "$job" ] || fail "the README's crontab block holds no job"
asAccount PATH=/usr/bin:/bin "${variables[@]}" /bin/sh -c "$job" >"$scratch/run.log" 2>&1 ||
  fail "the crontab job ended with $?: $(cat "$scratch/run.log")"
screensIn "$drive" "the crontab job"

# The units as shipped, starting the installed program.
grep -qx 'ExecStart=/usr/bin/korvalen' "$doc/examples/korvalen@.service" ||
  fail "the installed service starts $(sed -n 's/^ExecStart=//p' "$doc/examples/korvalen@.service")"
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
