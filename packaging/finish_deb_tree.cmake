# Run by cpack on the staged tree of each package, before it is packed: Debian wants the manual
# pages gzipped at the highest level without a name or time stamp, the changelog beside the
# copyright and no compiler notes (.comment) in the stripped programs; lintian reads its
# overrides of false alarms from the package. A plain `cmake --install` does none of it.
# Whatever the builder's umask, the packages hold folders and files at Debian's modes.
file(STRINGS "${CPACK_PELMORA_CHANGELOG}" release LIMIT_COUNT 1)
string(REGEX MATCH "\\(([^)]*)\\)" release "${release}")
set(release "${CMAKE_MATCH_1}")
# A build between releases gets an entry of its own on top of the release notes. Its date
# follows SOURCE_DATE_EPOCH, for reproducible packages.
set(snapshot "")
if(NOT CPACK_PACKAGE_VERSION STREQUAL release)
  string(REGEX MATCH "\\.([0-9a-f]+)$" commit "${CPACK_PACKAGE_VERSION}")
  if(commit)
    set(commit " at commit ${CMAKE_MATCH_1}")
  endif()
  string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
  string(CONCAT snapshot
      "pelmora (${CPACK_PACKAGE_VERSION}) UNRELEASED; urgency=medium\n\n"
      "  * A snapshot of the development sources${commit}.\n\n"
      " -- ${CPACK_DEBIAN_PACKAGE_MAINTAINER}  ${date}\n\n")
endif()
file(READ "${CPACK_PELMORA_CHANGELOG}" notes)

foreach(component ${CPACK_COMPONENTS_ALL})
  set(usr "${CPACK_TEMPORARY_DIRECTORY}/${component}${CPACK_PACKAGING_INSTALL_PREFIX}")
  file(GLOB pages "${usr}/${CPACK_PELMORA_MANDIR}/man*/*.[1-9]")
  foreach(page ${pages})
    execute_process(COMMAND gzip -9n -f "${page}" COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  file(GLOB programs "${usr}/bin/*")
  foreach(program ${programs})
    execute_process(COMMAND "${CPACK_PELMORA_OBJCOPY}" --remove-section=.comment "${program}"
                    COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  # One documents folder a package, named as the package.
  file(GLOB docs LIST_DIRECTORIES true "${usr}/share/doc/*")
  foreach(doc ${docs})
    file(WRITE "${doc}/changelog" "${snapshot}${notes}")
    execute_process(COMMAND gzip -9n -f "${doc}/changelog" COMMAND_ERROR_IS_FATAL ANY)
    get_filename_component(package "${doc}" NAME)
    set(overrides "${CPACK_PELMORA_LINTIAN_OVERRIDES}/${package}")
    if(EXISTS "${overrides}")
      file(COPY "${overrides}" DESTINATION "${usr}/share/lintian/overrides")
    endif()
  endforeach()
  # The folders and the files cmake and this script make take the umask's modes: Debian's are
  # rwxr-xr-x for folders and programs and rw-r--r-- for the rest, as dh_fixperms sets them.
  execute_process(COMMAND chmod -R u+rw,go=rX,a-s "${CPACK_TEMPORARY_DIRECTORY}/${component}"
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
