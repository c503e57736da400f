# Cross-builds Linux programs for the Debian architecture KORVALEN_DEBIAN_ARCH
# (set by the file that includes this one: linux-arm64.cmake and the like)
# with Debian's cross compiler for it (g++-aarch64-linux-gnu, ...). The
# compiler's name, the multiarch directory the libraries of that
# architecture are installed in (libvterm-dev:arm64, ...) and the CPU come
# from dpkg-architecture, Debian's own table of them.
# Built programs run here under qemu-user (qemu-aarch64, ...), with no -L:
# their shared libraries are the multiarch ones under /usr/lib/<multiarch>,
# and file names are looked up in this system's own tree. i386 programs run
# on an amd64 kernel as they are.
foreach(variable GNU_TYPE MULTIARCH GNU_CPU)
  execute_process(COMMAND dpkg-architecture -a${KORVALEN_DEBIAN_ARCH} -qDEB_HOST_${variable}
                  OUTPUT_VARIABLE debian_${variable} OUTPUT_STRIP_TRAILING_WHITESPACE
                  ERROR_QUIET RESULT_VARIABLE failed)
  if(failed OR NOT debian_${variable})
    message(FATAL_ERROR "dpkg-architecture knows no Debian architecture ${KORVALEN_DEBIAN_ARCH}")
  endif()
endforeach()

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${debian_GNU_CPU})
set(CMAKE_C_COMPILER ${debian_GNU_TYPE}-gcc)
set(CMAKE_CXX_COMPILER ${debian_GNU_TYPE}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${debian_MULTIARCH})

# Libraries and packages of the target architecture only; headers of any
# (most -dev packages keep them in /usr/include, shared by all).
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_FIND_ROOT_PATH /usr/${debian_GNU_TYPE} /)
# pkg-config reads that architecture's .pc files, unless told others.
if(NOT DEFINED ENV{PKG_CONFIG_LIBDIR})
  set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${debian_MULTIARCH}/pkgconfig:/usr/share/pkgconfig")
endif()

# The Debian package is for this architecture (packaging/CMakeLists.txt).
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${KORVALEN_DEBIAN_ARCH})

if(NOT KORVALEN_DEBIAN_ARCH STREQUAL "i386")
  set(qemu_cpu ${debian_GNU_CPU})
  find_program(KORVALEN_QEMU qemu-${qemu_cpu} REQUIRED)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KORVALEN_QEMU})
endif()
