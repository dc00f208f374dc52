# The Debian packages: `cpack -G DEB` in the build folder writes, from what `cmake --install`
# installs under /usr, pelmora-cli_<version>_<arch>.deb (the command line, which needs no Qt) and
# pelmora_<version>_<arch>.deb (the window), each with its dependencies worked out from its
# binary by dpkg-shlibdeps and its debug symbols in a -dbgsym package beside it.
set(PELMORA_PACKAGE_MAINTAINER "Pelmora maintainers <maintainers@pelmora.example>"
    CACHE STRING "The Maintainer field of the Debian packages")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pelmora)
set(CPACK_PACKAGE_VERSION ${PELMORA_VERSION})
set(CPACK_PACKAGE_VENDOR "The Pelmora developers")
set(CPACK_PACKAGE_CONTACT ${PELMORA_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL cli cli_dbgsym)
if(TARGET Pelmora)
  list(APPEND CPACK_COMPONENTS_ALL window window_dbgsym)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE pelmora)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${PELMORA_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The programs are stripped; their -dbgsym packages keep what a debugger needs.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_CLI_PACKAGE_NAME pelmora-cli)
# Before the split, the package "pelmora" held pelmora-cli too.
set(CPACK_DEBIAN_CLI_PACKAGE_BREAKS "pelmora (<< ${PELMORA_VERSION})")
set(CPACK_DEBIAN_CLI_PACKAGE_REPLACES "pelmora (<< ${PELMORA_VERSION})")
set(CPACK_DEBIAN_CLI_DESCRIPTION
    "convert PLY, LAS and XYZ point clouds into DXF R12 drawings, command line
pelmora-cli turns scanned point clouds (ASCII PLY files and, with --read,
binary PLY files, text tables such as XYZ and CSV, and LAS files) into DXF
R12 drawings that every CAD program opens: one POINT per vertex, exact to the
last digit, plus a reference frame of axes, grid, circle and pole. It
converts batches of files in parallel and streams clouds of millions of
points.
.
This package holds the command line alone, with no window system; the
package pelmora holds the desktop window.")

set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME pelmora)
# The window's captions and messages are Japanese.
set(CPACK_DEBIAN_WINDOW_PACKAGE_RECOMMENDS fonts-noto-cjk)
# The desktop's caches are brought up to date whenever the package comes or goes: the menu
# entry's file types (update-desktop-database), the PLY file type and the icons. dpkg would
# fire these triggers for the files alone; the package names them.
set(CPACK_DEBIAN_WINDOW_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_SOURCE_DIR}/triggers)
# At Debian's mode, 0644, whatever the mode the checkout gave it.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
set(CPACK_DEBIAN_WINDOW_DESCRIPTION
    "convert PLY point clouds into DXF R12 drawings, desktop window
Pelmora turns a scanned point cloud (an ASCII PLY file) into a DXF R12
drawing that every CAD program opens: one POINT per vertex, exact to the
last digit, plus a reference frame of axes, grid, circle and pole.
.
This package holds the desktop window, for one file at a time; the package
pelmora-cli holds the command line, for batches.")

# The debug symbols of each program, for exactly its version.
foreach(component cli window)
  string(TOUPPER ${component} name)
  set(package ${CPACK_DEBIAN_${name}_PACKAGE_NAME})
  string(TOUPPER ${component}_dbgsym name)
  set(CPACK_DEBIAN_${name}_PACKAGE_NAME ${package}-dbgsym)
  set(CPACK_DEBIAN_${name}_PACKAGE_SECTION debug)
  set(CPACK_DEBIAN_${name}_PACKAGE_SHLIBDEPS OFF)
  set(CPACK_DEBIAN_${name}_PACKAGE_DEPENDS "${package} (= ${PELMORA_VERSION})")
  set(CPACK_DEBIAN_${name}_DESCRIPTION "debug symbols for ${package}
The debug symbols of the program in the package ${package}, found by its
build ID: a debugger shows its functions, lines and variables with them.")
endforeach()

# The packages' time stamps are the last commit's unless SOURCE_DATE_EPOCH says otherwise, so
# two runs of cpack on the same build give the same bytes.
set(CPACK_PELMORA_COMMIT_TIME "${PELMORA_COMMIT_TIME}")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_SOURCE_DIR}/source_date.cmake)

# What only the packages need (compressed manual pages, the changelog, lintian's overrides) is
# made in the staged trees, so `cmake --install` keeps plain pages.
set(CPACK_PELMORA_MANDIR ${CMAKE_INSTALL_MANDIR})
set(CPACK_PELMORA_CHANGELOG ${CMAKE_CURRENT_SOURCE_DIR}/changelog)
set(CPACK_PELMORA_LINTIAN_OVERRIDES ${CMAKE_CURRENT_SOURCE_DIR}/lintian)
set(CPACK_PELMORA_OBJCOPY ${CMAKE_OBJCOPY})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/finish_deb_tree.cmake)

include(CPack)
