# Which sources a build takes on its platform.
#
# korvalen_platform_sources(VAR) filters the list of absolute paths in VAR by
# the platform a file's name says it needs, and nothing else says it:
#
#   foo-linux.cpp  foo_linux_test.cpp  Linux only: O_PATH, O_TMPFILE,
#                                      /proc/self/fd, setresuid and the like
#   foo-posix.cpp  foo_posix_test.cpp  what every POSIX system has; taken on
#                                      Linux too
#   foo-win32.cpp  foo_win32_test.cpp  Windows only
#
# A header is named the same way: foo-linux.h, foo-posix.h or foo-win32.h
# declares what only that platform's code uses, beside the shared foo.h
# (which, under src/, holds no #if). Headers are not compiled, so nothing
# here filters them; tests/layers_test.cpp holds their includes to the rule.
#
# A test that needs a platform for more than that platform's variant of its
# unit says why in its first line. A table row that needs a file size limit
# is skipped on Windows instead (testing/file_size_limit.h). The host layer
# exists for Linux and Windows only, so a build for any other system stops
# here rather than deep in a host file.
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
      list(FILTER kept EXCLUDE REGEX "(-${platform}|_${platform}_test)\\.cpp$")
    endif()
  endforeach()
  set(${var} ${kept} PARENT_SCOPE)
endfunction()
