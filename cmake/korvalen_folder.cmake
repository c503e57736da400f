# korvalen_folder(NAME [LIBRARIES...]) builds the folder it is called from as
# the static library NAME, linked to the libraries of the folders below it.
# The library holds the folder's sources; its *_test.cpp and *_bench.cpp
# files and its programs' *main.cpp go to the test and benchmark binaries
# instead, so nothing a test needs can ship by accident. (The fuzz targets
# live apart, in fuzz/.)
#
# A unit with a variant per platform is foo-linux.cpp or foo-posix.cpp and
# foo-win32.cpp beside the shared foo.h (with foo-linux.h and the like for
# what one platform alone declares, and foo_linux_test.cpp,
# foo_posix_test.cpp, foo_win32_test.cpp for tests of one platform only); a
# build takes the files of its platform (see korvalen_platform_sources in
# korvalen_platform.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/korvalen_platform.cmake)

function(korvalen_folder name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "(_test|_bench|main)\\.cpp$")
  korvalen_platform_sources(sources)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC korvalen_includes ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE korvalen_includes ${ARGN})
  endif()
  foreach(kind test bench)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_${kind}.cpp)
    korvalen_platform_sources(found)
    set_property(GLOBAL APPEND PROPERTY KORVALEN_${kind}_SOURCES ${found})
  endforeach()
endfunction()
