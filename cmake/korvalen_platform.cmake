# Which sources a build takes on its platform.
#
# korvalen_platform_sources(VAR) filters the list of absolute paths in VAR:
# a *-posix.cpp file is kept only on POSIX hosts and a *-win32.cpp file only
# on Windows; on Windows the files listed below are left out as well.
#
# KORVALEN_WINDOWS_PENDING holds the sources that still call POSIX directly
# and have no Windows variant yet, and what cannot be built without them.
# It is a stopgap: each entry goes when its unit is split into -posix.cpp and
# -win32.cpp files.
#
# KORVALEN_POSIX_ONLY_TESTS holds the tests that need a means Windows does
# not have, each with the reason; they stay POSIX-only.
set(KORVALEN_WINDOWS_PENDING
    # The POSIX host: files, directory listing, signals, the terminal.
    src/host/posix_file_system.cpp
    src/host/posix_file_system_test.cpp
    src/host/interrupts.cpp
    src/host/interrupts_test.cpp
    src/host/terminal.cpp
    src/host/terminal_test.cpp
    src/host/name_resolver.cpp
    src/host/name_resolver_test.cpp
    src/host/identity.cpp
    src/host/identity_test.cpp
    # The program itself, built on the host layer above.
    src/run/main.cpp
    # Tests on the POSIX host's files.
    src/run/config_stage_test.cpp
    src/run/screen_file_test.cpp
    # Whole-program tests: the program runner starts processes the POSIX way.
    testing/program_runner.cpp
    testing/bbs_fixture.cpp
    tests/end_to_end_test.cpp
    tests/screen_name_test.cpp
    tests/arguments_program_test.cpp
    tests/scan_expected_test.cpp
    tests/progress_frames_test.cpp
    tests/root_safety_test.cpp)

set(KORVALEN_POSIX_ONLY_TESTS
    # File size limits (setrlimit), a tmpfs mount and runs as another user.
    tests/fault_program_test.cpp
    # The Linux install: make install, the manual page's tools, systemd units.
    tests/install_test.cpp
    tests/manual_page_test.cpp
    tests/systemd_units_test.cpp
    # The emulated terminal is libvterm, installed for POSIX builds only.
    testing/emulated_terminal.cpp
    src/screens/ansi_screen_terminal_test.cpp)

function(korvalen_platform_sources var)
  set(kept ${${var}})
  if(WIN32)
    list(FILTER kept EXCLUDE REGEX "-posix\\.cpp$")
    foreach(path ${KORVALEN_WINDOWS_PENDING} ${KORVALEN_POSIX_ONLY_TESTS})
      list(REMOVE_ITEM kept ${CMAKE_SOURCE_DIR}/${path})
    endforeach()
  else()
    list(FILTER kept EXCLUDE REGEX "-win32\\.cpp$")
  endif()
  set(${var} ${kept} PARENT_SCOPE)
endfunction()
