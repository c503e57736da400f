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
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY KORVALEN_FOLDERS ${folder})
  set_property(GLOBAL PROPERTY KORVALEN_FOLDER_OF_${name} ${folder})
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

# korvalen_write_layer_graph(FILE), once every folder is declared, writes the
# stack as the build links it into the header FILE: for each folder, the
# folders its library and its programs link to, directly or through others.
# This is the one statement of which folder may include which:
# tests/layers_test.cpp holds every include to it, and
# tests/documentation_test.cpp holds CONTRIBUTING's table to it.
function(korvalen_write_layer_graph file)
  get_property(folders GLOBAL PROPERTY KORVALEN_FOLDERS)
  # What each folder's targets link to of the other folders' libraries.
  foreach(folder ${folders})
    set(links_${folder})
    get_property(targets DIRECTORY ${CMAKE_SOURCE_DIR}/${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(libraries ${target} INTERFACE_LINK_LIBRARIES)
      else()
        get_target_property(libraries ${target} LINK_LIBRARIES)
      endif()
      foreach(library ${libraries})
        get_property(to GLOBAL PROPERTY KORVALEN_FOLDER_OF_${library})
        if(to AND NOT to STREQUAL folder)
          list(APPEND links_${folder} ${to})
        endif()
      endforeach()
    endforeach()
  endforeach()
  set(rows "")
  foreach(folder ${folders})
    # The folders below this one: its links, then theirs, until none is new.
    set(below ${links_${folder}})
    set(seen "")
    while(below)
      list(POP_FRONT below next)
      if(NOT next IN_LIST seen)
        list(APPEND seen ${next})
        list(APPEND below ${links_${next}})
      endif()
    endwhile()
    set(names "")
    foreach(to ${seen})
      get_filename_component(short ${to} NAME)
      list(APPEND names "\"${short}\"")
    endforeach()
    list(SORT names)
    list(JOIN names ", " names)
    string(APPEND rows "    {\"${folder}\", {${names}}},\n")
  endforeach()
  file(CONFIGURE OUTPUT ${file} CONTENT "// Written by CMake (korvalen_write_layer_graph in cmake/korvalen_folder.cmake)
// from each folder's korvalen_folder(...) declaration and its programs' links.
#pragma once

#include <map>
#include <set>
#include <string>

// Each folder and the folders it is built on, by their last names (\"util\"):
// the project folders its files may include besides its own.
inline const std::map<std::string, std::set<std::string>> kLayerGraph = {
${rows}};
" @ONLY)
endfunction()
