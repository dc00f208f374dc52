# The Debian package: `cpack -G DEB` in the build folder writes pelmora_<version>_<arch>.deb
# holding what `cmake --install` installs under /usr, with its dependencies worked out from the
# binaries by dpkg-shlibdeps.
set(PELMORA_PACKAGE_MAINTAINER "Pelmora maintainers <maintainers@pelmora.example>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pelmora)
set(CPACK_PACKAGE_VERSION ${PELMORA_VERSION})
set(CPACK_PACKAGE_VENDOR "The Pelmora developers")
set(CPACK_PACKAGE_CONTACT ${PELMORA_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${PELMORA_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's captions and messages are Japanese.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-noto-cjk)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "convert ASCII PLY point clouds into DXF R12 drawings
Pelmora turns a scanned point cloud (an ASCII PLY file) into a DXF R12
drawing that every CAD program opens: one POINT per vertex, exact to the
last digit, plus a reference frame of axes, grid, circle and pole.
.
The package holds both programs: Pelmora, a desktop window for one file at
a time, and pelmora-cli, a command line for batches and for clouds of
millions of points.")

# dpkg wants the manual pages compressed and a changelog beside the copyright; both are made in
# the staged tree only, so `cmake --install` keeps plain pages.
set(CPACK_PELMORA_MANDIR ${CMAKE_INSTALL_MANDIR})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/finish_deb_tree.cmake)

include(CPack)
