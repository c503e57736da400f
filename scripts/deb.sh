#!/usr/bin/env bash
# Builds the Debian package for ARCH (this machine's own unless given; or
# arm64, armhf, i386 cross-built: cmake/linux-<arch>.cmake) as Debian builds
# its own, with dpkg-buildflags' hardening flags, into
# build/deb[-ARCH]/package/korvalen_VERSION_ARCH.deb; dpkg-shlibdeps works out
# its dependencies from that architecture's libraries.
# Usage: scripts/deb.sh [ARCH]   (make deb ARCH=... installs what it needs first)
set -euo pipefail
cd "$(dirname "$0")/.."
arch=${1:-$(dpkg --print-architecture)}
preset=deb
[ "$arch" = "$(dpkg --print-architecture)" ] || preset=deb-$arch
if ! cmake --list-presets | grep -q "^  \"$preset\" "; then
  echo "scripts/deb.sh: no package build for $arch (amd64, arm64, armhf, i386)" >&2
  exit 2
fi
export DEB_HOST_ARCH=$arch DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake --preset "$preset" \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build --preset "$preset"
cd "build/$preset"
cpack -B "$PWD/package"
