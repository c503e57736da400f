# Run by CPack on the staged package: compresses the manual page, and the
# README as a document over 4 kB, the way Debian keeps them (gzip -9n, so the
# package comes out the same from build to build).
file(GLOB_RECURSE pages "${CPACK_TEMPORARY_DIRECTORY}/*/share/man/*.1")
file(GLOB_RECURSE readme "${CPACK_TEMPORARY_DIRECTORY}/*/share/doc/korvalen/README.md")
foreach(file IN LISTS pages readme)
  execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot compress ${file}")
  endif()
endforeach()
