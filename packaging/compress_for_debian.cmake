# Run by CPack on the staged package: compresses the manual pages, the
# changelog, and the documents over 4 kB (the README, the release notes once
# they grow), the way Debian keeps them (gzip -9n, so the package comes out
# the same from build to build).
file(GLOB_RECURSE pages "${CPACK_TEMPORARY_DIRECTORY}/*/share/man/*.1"
     "${CPACK_TEMPORARY_DIRECTORY}/*/share/doc/korvalen/changelog")
file(GLOB_RECURSE documents "${CPACK_TEMPORARY_DIRECTORY}/*/share/doc/korvalen/*.md")
foreach(document IN LISTS documents)
  file(SIZE "${document}" bytes)
  if(bytes GREATER 4096)
    list(APPEND pages "${document}")
  endif()
endforeach()
foreach(file IN LISTS pages)
  execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot compress ${file}")
  endif()
endforeach()
