#!/usr/bin/env bash
# Installs the Debian packages a make target needs, when any is missing: all
# of them at once, so a target never stops at a second missing step.
# Usage: scripts/install-deps.sh TARGET   (a target of the Makefile: demo, test, ...,
#                                         or deb-test for scripts/deb-test.sh)
# Run as root it installs them with apt-get; run as another user it names
# every missing package of the target and how to install them as root, and
# fails. A package the target can do without (ansilove for the demo's PNG
# previews) is installed along, but only named when it is missing.
set -euo pipefail

compiler=(make g++ cmake ninja-build)
# GoogleTest, libvterm for the emulated terminal of the tests and
# nlohmann-json to read back the JSON files; any build with the tests
# configures with them.
test_libraries=(libgtest-dev libvterm-dev pkg-config nlohmann-json3-dev)
# The tests of the manual page (mandoc, groff), of the example systemd units
# (systemd-analyze, which reads the units' Documentation= page through man),
# and of the installed page (man); jq runs the README's web page example.
test_tools=(mandoc groff-base systemd man-db jq strace)
mingw=(make cmake ninja-build g++-mingw-w64-x86-64-posix)

optional=()
case "${1:-}" in
  build | release) needed=("${compiler[@]}" "${test_libraries[@]}") ;;
  demo)
    needed=("${compiler[@]}")
    optional=(ansilove)
    ;;
  # libfuse3 builds the FUSE daemon of the root-safety test.
  test) needed=("${compiler[@]}" "${test_libraries[@]}" "${test_tools[@]}" libfuse3-dev) ;;
  install) needed=("${compiler[@]}") ;;
  deb) needed=("${compiler[@]}" dpkg-dev file) ;;
  # scripts/deb-test.sh: make deb, then the installed page read through man
  # and the installed units checked by systemd-analyze.
  deb-test) needed=("${compiler[@]}" dpkg-dev file man-db systemd) ;;
  windows) needed=("${mingw[@]}") ;;
  # Wine runs the tests; googletest is GoogleTest's sources, built for Windows.
  windows-test) needed=("${mingw[@]}" googletest nlohmann-json3-dev wine wine64) ;;
  # scripts/differential.sh: the debug build's programs, and the Windows
  # build's korvalen.exe run under Wine.
  differential) needed=("${compiler[@]}" "${test_libraries[@]}" "${mingw[@]}" googletest wine wine64) ;;
  # The fuzz targets link the test support, which has the emulated terminal.
  fuzz) needed=(make cmake ninja-build clang libclang-rt-dev libvterm-dev pkg-config nlohmann-json3-dev) ;;
  format-check) needed=(clang-format) ;;
  # scripts/tidy.sh configures the debug build for its compile commands.
  tidy) needed=("${compiler[@]}" "${test_libraries[@]}" clang-tidy) ;;
  # scripts/inject.sh runs the debug build (which configures with the tests)
  # under strace.
  inject) needed=("${compiler[@]}" "${test_libraries[@]}" strace) ;;
  bench) needed=("${compiler[@]}" "${test_libraries[@]}" libbenchmark-dev python3 strace valgrind) ;;
  # scripts/fresh-root.sh makes a new Debian root.
  fresh-check) needed=(debootstrap) ;;
  *)
    echo "usage: scripts/install-deps.sh TARGET   (build, release, demo, test, install, deb," \
      "deb-test, windows, windows-test, differential, fuzz, format-check, tidy, bench, fresh-check," \
      "inject)" >&2
    exit 2
    ;;
esac
target=$1
what="make $target"
[ "$target" != deb-test ] || what=scripts/deb-test.sh

missingOf() {
  local package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
      echo "$package"
  done
}
mapfile -t missing < <(missingOf "${needed[@]}")
mapfile -t missingOptional < <(missingOf "${optional[@]}")
[ ${#missing[@]} -eq 0 ] && [ ${#missingOptional[@]} -eq 0 ] && exit 0

everything=("${missing[@]}" "${missingOptional[@]}")
if [ "$(id -u)" -ne 0 ]; then
  if [ ${#missing[@]} -eq 0 ]; then
    echo "($what goes on without ${missingOptional[*]}; as root, apt-get install" \
      "${missingOptional[*]} adds it)" >&2
    exit 0
  fi
  echo "$what needs Debian packages that are not installed: ${missing[*]}" >&2
  [ ${#missingOptional[@]} -eq 0 ] || echo "and can use: ${missingOptional[*]}" >&2
  echo "Install them as root, then run $what again:" >&2
  if command -v sudo >/dev/null; then
    echo "  sudo apt-get install ${everything[*]}" >&2
  else
    echo "  su -c 'apt-get install ${everything[*]}'" >&2
  fi
  exit 1
fi

echo "installing for $what: ${everything[*]}"
export DEBIAN_FRONTEND=noninteractive
log=$(mktemp)
trap 'rm -f "$log"' EXIT
aptGet() { apt-get -y -qq --no-install-recommends "$@" >>"$log" 2>&1; }
if ! aptGet update || ! aptGet install "${everything[@]}"; then
  if [ ${#missingOptional[@]} -eq 0 ] || ! aptGet install "${missing[@]}"; then
    cat "$log" >&2
    echo "apt-get could not install: ${everything[*]}" >&2
    exit 1
  fi
  echo "($what goes on without ${missingOptional[*]}: apt-get could not install it)"
fi
