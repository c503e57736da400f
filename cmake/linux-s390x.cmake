# Linux on s390x (IBM Z, big-endian), cross-built
# with Debian's compiler for it (debian-cross.cmake).
set(KORVALEN_DEBIAN_ARCH s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
