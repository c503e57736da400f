# Linux on i386 (32-bit PCs), cross-built
# with Debian's compiler for it (debian-cross.cmake).
set(KORVALEN_DEBIAN_ARCH i386)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
