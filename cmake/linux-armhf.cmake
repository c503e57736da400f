# Linux on armhf (32-bit ARM, hard float: Raspberry Pi OS 32-bit), cross-built
# with Debian's compiler for it (debian-cross.cmake).
set(KORVALEN_DEBIAN_ARCH armhf)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
