# Run by CPack on the staged package: writes the release notes the install
# put in the documentation directory as the Debian changelog of this native
# package, changelog (compress_for_debian.cmake compresses it), its entries
# signed by the package's maintainer (news_to_changelog.awk says how).
file(GLOB_RECURSE notes "${CPACK_TEMPORARY_DIRECTORY}/*/share/doc/korvalen/NEWS.md")
if(NOT notes)
  message(FATAL_ERROR "no NEWS.md staged under ${CPACK_TEMPORARY_DIRECTORY}")
endif()
foreach(news IN LISTS notes)
  get_filename_component(directory "${news}" DIRECTORY)
  execute_process(COMMAND awk -v "maintainer=${CPACK_PACKAGE_CONTACT}"
                          -f "${CMAKE_CURRENT_LIST_DIR}/news_to_changelog.awk" "${news}"
                  OUTPUT_FILE "${directory}/changelog" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot make the Debian changelog from ${news}")
  endif()
endforeach()
