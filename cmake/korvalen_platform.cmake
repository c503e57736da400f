# Which sources a build takes on its platform.
#
# korvalen_platform_sources(VAR) filters the list of absolute paths in VAR by
# the platform a file's name says it needs: a *-linux.cpp file (O_PATH,
# O_TMPFILE, /proc/self/fd, setresuid and the like) is kept only on Linux, a
# *-posix.cpp file (what every POSIX system has) on Linux too, and a
# *-win32.cpp file only on Windows; on Windows the tests listed below are
# left out as well. The host layer exists for Linux and Windows only, so a
# build for any other system stops here rather than deep in a host file.
#
# KORVALEN_POSIX_ONLY_TESTS holds the tests (and their support) that need a
# means Windows does not have, each with the reason; they stay POSIX-only.
# Tests of one host's variant of a unit are foo_test-posix.cpp or
# foo_test-win32.cpp instead, and need no entry. A table row that needs a
# file size limit is skipped on Windows (testing/file_size_limit.h).
set(KORVALEN_POSIX_ONLY_TESTS
    # File size limits (setrlimit), a tmpfs mount and runs as another user.
    tests/fault_program_test.cpp
    # A screen directory the run may not write to, as another user.
    tests/in_place_screen_test.cpp
    # Runs as root on a tree of another user's: Windows has no such root.
    tests/root_safety_test.cpp
    # The Linux install: make install, the manual page's tools, systemd units.
    tests/install_test.cpp
    tests/manual_page_test.cpp
    tests/systemd_units_test.cpp
    # The emulated terminal is libvterm, installed for POSIX builds only;
    # pseudo-terminals and the locale's code sets (iconv) are POSIX's. The
    # Windows console has tests of its own, which read its cells back on
    # pseudo consoles (src/host/terminal_test-win32.cpp).
    testing/emulated_terminal.cpp
    testing/pseudo_terminal.cpp
    src/screens/ansi_screen_terminal_test.cpp
    src/console/terminal_display_test.cpp
    src/console/glyph_table_test.cpp
    tests/console_terminal_test.cpp
    tests/progress_frames_test.cpp)

if(WIN32)
  set(KORVALEN_PLATFORMS win32)
elseif(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(KORVALEN_PLATFORMS linux posix)
else()
  message(FATAL_ERROR "korvalen builds for Linux and Windows only, not for ${CMAKE_SYSTEM_NAME}: "
                      "its host layer (src/host/) has Linux variants (-linux, -posix) and "
                      "Windows ones (-win32) only; a port to another system adds its own.")
endif()

function(korvalen_platform_sources var)
  set(kept ${${var}})
  foreach(platform linux posix win32)
    if(NOT platform IN_LIST KORVALEN_PLATFORMS)
      list(FILTER kept EXCLUDE REGEX "-${platform}\\.cpp$")
    endif()
  endforeach()
  if(WIN32)
    foreach(path ${KORVALEN_POSIX_ONLY_TESTS})
      list(REMOVE_ITEM kept ${CMAKE_SOURCE_DIR}/${path})
    endforeach()
  endif()
  set(${var} ${kept} PARENT_SCOPE)
endfunction()
