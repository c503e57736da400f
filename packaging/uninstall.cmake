# [DESTDIR=...] cmake -DMANIFEST=.../install_manifest.txt -DDOCDIR=share/doc/korvalen -P uninstall.cmake
#
# Removes every file the manifest of the last install lists, then, once they
# are empty, the directories that install made: the documentation
# directories, and every directory make install noted as made by it
# (install_directories.txt beside the manifest, written by scripts/install.sh).
# A directory that was there before the install (bin, the manual's) stays.
# The manifest and the note hold the paths without DESTDIR, so an install
# into DESTDIR is removed with the same one.
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "no install manifest at ${MANIFEST}: nothing was installed from this build")
endif()
file(STRINGS "${MANIFEST}" installed)
# Read first: the note may be among the files removed (make install keeps
# both in the documentation directory).
get_filename_component(build "${MANIFEST}" DIRECTORY)
set(made "")
if(EXISTS "${build}/install_directories.txt")
  file(STRINGS "${build}/install_directories.txt" made)
endif()
set(directories "")
foreach(listed IN LISTS installed)
  set(file "$ENV{DESTDIR}${listed}")
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    message(STATUS "Removing ${file}")
    file(REMOVE "${file}")
  else()
    message(STATUS "Already gone: ${file}")
  endif()
  get_filename_component(directory "${file}" DIRECTORY)
  string(FIND "${directory}/" "/${DOCDIR}/" at)
  if(at GREATER_EQUAL 0)
    list(APPEND directories "${directory}")
  endif()
endforeach()
foreach(directory IN LISTS made)
  list(APPEND directories "$ENV{DESTDIR}${directory}")
endforeach()
# Deepest first, so a directory is empty by the time it is reached.
list(REMOVE_DUPLICATES directories)
list(SORT directories ORDER DESCENDING)
foreach(directory IN LISTS directories)
  file(GLOB left "${directory}/*" "${directory}/.*")
  if(IS_DIRECTORY "${directory}" AND NOT IS_SYMLINK "${directory}" AND NOT left)
    message(STATUS "Removing ${directory}")
    file(REMOVE_RECURSE "${directory}")
  endif()
endforeach()
