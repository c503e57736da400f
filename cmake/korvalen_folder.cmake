# korvalen_folder(NAME [LIBRARIES...]) builds the folder it is called from as
# the static library NAME, linked to the libraries of the folders below it.
# The library holds the folder's sources; its *_test.cpp, *_fuzz.cpp and
# *_bench.cpp files and its programs' *main.cpp go to the test, fuzz and
# benchmark binaries instead, so nothing a test needs can ship by accident.
function(korvalen_folder name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "(_test|_fuzz|_bench|main)\\.cpp$")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC korvalen_includes ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE korvalen_includes ${ARGN})
  endif()
  foreach(kind test fuzz bench)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_${kind}.cpp)
    set_property(GLOBAL APPEND PROPERTY KORVALEN_${kind}_SOURCES ${found})
  endforeach()
endfunction()
