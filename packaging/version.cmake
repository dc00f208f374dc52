# The version the programs print and the Debian package carries: the project's version, and in a
# git checkout that is not at the release tag "v<version>" also the number of commits and the
# commit, as in "0.1.0+git312.gfca2e61". The count keeps later builds sorting later for dpkg.
# Sets PELMORA_VERSION, and PELMORA_COMMIT_TIME (seconds since 1970) in a git checkout.
function(pelmora_git out)
  execute_process(
    COMMAND ${GIT_EXECUTABLE} ${ARGN}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE output OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE failed ERROR_QUIET)
  if(failed)
    set(output "")
  endif()
  set(${out} "${output}" PARENT_SCOPE)
endfunction()

function(pelmora_find_version)
  set(version ${PROJECT_VERSION})
  find_package(Git QUIET)
  if(GIT_FOUND)
    # Only a checkout of this project counts, not a source tree unpacked inside another one.
    pelmora_git(git_top rev-parse --show-toplevel)
    file(REAL_PATH "${PROJECT_SOURCE_DIR}" source_top)
    if(git_top)
      file(REAL_PATH "${git_top}" git_top)
    endif()
    pelmora_git(commit rev-parse --short HEAD)
    if(git_top STREQUAL source_top AND commit)
      pelmora_git(commit_time log -1 --format=%ct)
      pelmora_git(release_tag describe --tags --exact-match --match v${PROJECT_VERSION} HEAD)
      if(NOT release_tag)
        pelmora_git(commit_count rev-list --count HEAD)
        set(version "${PROJECT_VERSION}+git${commit_count}.g${commit}")
      endif()
      # A new commit or checkout moves HEAD's log: configure again so the version follows.
      pelmora_git(head_log rev-parse --path-format=absolute --git-path logs/HEAD)
      if(head_log AND EXISTS "${head_log}")
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${head_log}")
      endif()
    endif()
  endif()
  set(PELMORA_VERSION "${version}" PARENT_SCOPE)
  set(PELMORA_COMMIT_TIME "${commit_time}" PARENT_SCOPE)
endfunction()

pelmora_find_version()
message(STATUS "Pelmora version: ${PELMORA_VERSION}")
