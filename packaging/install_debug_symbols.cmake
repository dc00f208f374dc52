# Run by `cmake --install` for a -dbgsym component: installs the debug symbols of the program
# PELMORA_PROGRAM, compressed, where gdb looks for them by the program's build ID
# (lib/debug/.build-id/xx/yyyy.debug). The packaged program itself is stripped.
execute_process(COMMAND "${PELMORA_READELF}" -n "${PELMORA_PROGRAM}"
                OUTPUT_VARIABLE notes COMMAND_ERROR_IS_FATAL ANY)
if(NOT notes MATCHES "Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)")
  message(FATAL_ERROR "${PELMORA_PROGRAM} has no build ID to find its debug symbols by")
endif()
set(debug_dir "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/lib/debug/.build-id/${CMAKE_MATCH_1}")
set(debug_file "${debug_dir}/${CMAKE_MATCH_2}.debug")
message(STATUS "Installing: ${debug_file}")
file(MAKE_DIRECTORY "${debug_dir}")
execute_process(COMMAND "${PELMORA_OBJCOPY}" --only-keep-debug --compress-debug-sections
                        "${PELMORA_PROGRAM}" "${debug_file}" COMMAND_ERROR_IS_FATAL ANY)
file(CHMOD "${debug_file}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${debug_file}")
