# Run by cpack on the staged tree of the Debian package, before it is packed: Debian wants the
# manual pages gzipped at the highest level without a name or time stamp, and a changelog
# beside the copyright. A plain `cmake --install` leaves both alone.
set(usr "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")

file(GLOB pages "${usr}/${CPACK_PELMORA_MANDIR}/man*/*.[1-9]")
foreach(page ${pages})
  execute_process(COMMAND gzip -9n -f "${page}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()

# The time stamp follows SOURCE_DATE_EPOCH where it is set, for a reproducible package.
string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(changelog "${usr}/share/doc/${CPACK_PACKAGE_NAME}/changelog")
file(WRITE "${changelog}"
     "${CPACK_PACKAGE_NAME} (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium\n"
     "\n"
     "  * Built from the Pelmora sources.\n"
     "\n"
     " -- ${CPACK_DEBIAN_PACKAGE_MAINTAINER}  ${date}\n")
execute_process(COMMAND gzip -9n -f "${changelog}" COMMAND_ERROR_IS_FATAL ANY)
