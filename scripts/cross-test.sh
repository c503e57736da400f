#!/usr/bin/env bash
# The debug build's tests for another architecture (make cross-test ARCH=...):
# cross-built with Debian's compiler for it (cmake/linux-ARCH.cmake, preset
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

# libvterm's static library for s390x, unpacked from Debian's package without
# installing it (install-deps.sh says why); the preset points pkg-config there.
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
scripts/ctest.sh "$preset" "$@"
