# Run by CPack on the staged package: turns the licence the install put in
# the documentation directory into Debian's machine-readable copyright file
# (https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/), so
# the package carries it once and in the form Debian's tools read.
file(GLOB_RECURSE licences "${CPACK_TEMPORARY_DIRECTORY}/*/share/doc/korvalen/LICENSE")
if(NOT licences)
  message(FATAL_ERROR "no LICENSE staged under ${CPACK_TEMPORARY_DIRECTORY}")
endif()
foreach(licence IN LISTS licences)
  file(READ "${licence}" text)
  if(NOT text MATCHES "Copyright \\(c\\) ([^\n]+)\n+(Permission .*[^\n])\n*$")
    message(FATAL_ERROR "${licence} is not the MIT licence with one copyright line")
  endif()
  set(holders "${CMAKE_MATCH_1}")
  # The licence text as a field's continuation lines: each indented by a
  # space, an empty line written as " .".
  string(REPLACE "\n\n" "\n.\n" body "${CMAKE_MATCH_2}")
  string(REPLACE "\n" "\n " body "${body}")
  get_filename_component(directory "${licence}" DIRECTORY)
  file(WRITE "${directory}/copyright"
       "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
       "Upstream-Name: korvalen\n"
       "\n"
       "Files: *\n"
       "Copyright: ${holders}\n"
       "License: Expat\n"
       " ${body}\n")
  file(REMOVE "${licence}")
endforeach()
