# Linux on arm64 (64-bit ARM: Raspberry Pi OS 64-bit, ARM servers), cross-built
# with Debian's compiler for it (debian-cross.cmake).
set(KORVALEN_DEBIAN_ARCH arm64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
