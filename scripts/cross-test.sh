#!/usr/bin/env bash
# The debug build's tests for another architecture (make cross-test ARCH=...):
# cross-built with Debian's compiler for it (cmake/linux-<arch>.cmake, preset
# debug-ARCH) and run here, under qemu-user for arm64, armhf and s390x (the
# kernel's handler for them: scripts/qemu-binfmt.sh) and on the amd64 kernel
# itself for i386. Run as root, the tests that need root run too, so the
# root rule is tested on that architecture. s390x is big-endian: there the
# BBS files' records are decoded as stored, not in the host's byte order.
# Usage: scripts/cross-test.sh ARCH [CTEST ARGS...]   (e.g. -R 'Program|Install')
set -euo pipefail
cd "$(dirname "$0")/.."
arch=${1:?usage: scripts/cross-test.sh ARCH [CTEST ARGS...]}
shift
preset=debug-$arch
if ! cmake --list-presets | grep -q "^  \"$preset\" "; then
  echo "scripts/cross-test.sh: no test build for $arch (arm64, armhf, i386, s390x)" >&2
  exit 2
fi
scripts/qemu-binfmt.sh "$arch"

# s390x links statically (install-deps.sh says why): libvterm's static
# library is unpacked from Debian's package without installing it, and the
# preset points pkg-config there.
if [ "$arch" = s390x ]; then
  libraries=build/s390x-libraries
  if [ ! -f "$libraries/usr/lib/s390x-linux-gnu/libvterm.a" ]; then
    rm -rf "$libraries" "$libraries.download"
    mkdir -p "$libraries.download"
    (cd "$libraries.download" && apt-get download -qq libvterm-dev:s390x)
    dpkg-deb -x "$libraries.download"/libvterm-dev_*_s390x.deb "$libraries"
    rm -rf "$libraries.download"
  fi
fi

cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
[ "$arch" = s390x ] || exec scripts/ctest.sh "$preset" "$@"

# This machine's compiled locales are little-endian, which a big-endian C
# library does not read: the tests' C.UTF-8 would fall back to ASCII. For the
# run, in a mount namespace of its own, /usr/lib/locale holds this machine's
# locales as they are and a locale archive with C.UTF-8 in big-endian order
# besides: the C library of each byte order reads the archive when it is in
# its own order and the directories otherwise.
[ "$(id -u)" -eq 0 ] || {
  echo "scripts/cross-test.sh: the s390x tests need root, for a mount namespace with" \
    "big-endian locales" >&2
  exit 1
}
locales=$PWD/build/s390x-libraries/locale
if [ ! -f "$locales/usr/lib/locale/locale-archive" ]; then
  rm -rf "$locales"
  mkdir -p "$locales/usr/lib/locale"
  find /usr/lib/locale -mindepth 1 -maxdepth 1 ! -name locale-archive \
    -exec cp -a {} "$locales/usr/lib/locale/" \;
  localedef --prefix="$locales" --big-endian -i C -f UTF-8 C.UTF-8
fi
exec unshare --mount --propagation private /bin/sh -c \
  'mount --bind "$0/usr/lib/locale" /usr/lib/locale && exec scripts/ctest.sh "$@"' \
  "$locales" "$preset" "$@"
