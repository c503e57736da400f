# [DESTDIR=...] cmake -DMANIFEST=install_manifest.txt -DDOCDIR=share/doc/korvalen -P uninstall.cmake
#
# Removes every file the manifest of the last install lists, then the
# documentation directories that install made once they are empty. The
# shared directories (bin, the manual's) stay. The manifest holds the paths
# without DESTDIR, so an install into DESTDIR is removed with the same one.
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "no install manifest at ${MANIFEST}: nothing was installed from this build")
endif()
file(STRINGS "${MANIFEST}" installed)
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
  list(APPEND directories "${directory}")
endforeach()
# Deepest first, so a directory is empty by the time it is reached.
list(REMOVE_DUPLICATES directories)
list(SORT directories ORDER DESCENDING)
foreach(directory IN LISTS directories)
  string(FIND "${directory}/" "/${DOCDIR}/" at)
  file(GLOB left "${directory}/*" "${directory}/.*")
  if(at GREATER_EQUAL 0 AND IS_DIRECTORY "${directory}" AND NOT left)
    message(STATUS "Removing ${directory}")
    file(REMOVE_RECURSE "${directory}")
  endif()
endforeach()
