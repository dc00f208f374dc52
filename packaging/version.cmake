# The version the programs print and the Debian packages carry: the release in the file VERSION,
# and for any commit but the release's (tagged "v<release>") also the commit's time, in UTC, and
# the commit, as in "0.1.0+git20270103.142530.1a2b3c4". The time keeps later commits sorting
# later for dpkg, and a full clone, a shallow one and a `git archive` tarball give one commit the
# same version: a tarball names its commit in packaging/commit (export-subst, .gitattributes).
# Other sources (a copy of the files alone) get the release.
# Sets PELMORA_RELEASE, PELMORA_VERSION and PELMORA_COMMIT_TIME (seconds since 1970, empty when
# the commit is unknown). `cmake -DPELMORA_SOURCE_DIR=DIR -P version.cmake` prints DIR's version,
# and with -DPELMORA_PRINT=COMMIT_TIME its commit's time.
function(pelmora_git source_dir out)
  execute_process(
    COMMAND ${GIT_EXECUTABLE} ${ARGN}
    WORKING_DIRECTORY ${source_dir}
    OUTPUT_VARIABLE output OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE failed ERROR_QUIET)
  if(failed)
    set(output "")
  endif()
  set(${out} "${output}" PARENT_SCOPE)
endfunction()

# The commit SOURCE_DIR was taken from: its time, hash and whether it is the release's.
function(pelmora_find_commit source_dir release)
  set(time "")
  set(hash "")
  set(at_release OFF)
  find_package(Git QUIET)
  if(GIT_FOUND)
    # Only a checkout of this project counts, not a source tree unpacked inside another one.
    pelmora_git(${source_dir} git_top rev-parse --show-toplevel)
    file(REAL_PATH "${source_dir}" source_top)
    if(git_top)
      file(REAL_PATH "${git_top}" git_top)
    endif()
    if(git_top STREQUAL source_top)
      pelmora_git(${source_dir} commit log -1 --format=%ct:%H)
      if(commit MATCHES "^([0-9]+):([0-9a-f]+)$")
        set(time ${CMAKE_MATCH_1})
        set(hash ${CMAKE_MATCH_2})
      endif()
      pelmora_git(${source_dir} tag describe --tags --exact-match --match v${release} HEAD)
      if(tag)
        set(at_release ON)
      endif()
      # A new commit or checkout moves HEAD's log: configure again so the version follows.
      pelmora_git(${source_dir} head_log rev-parse --path-format=absolute --git-path logs/HEAD)
      if(head_log AND EXISTS "${head_log}" AND NOT CMAKE_SCRIPT_MODE_FILE)
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${head_log}")
      endif()
    endif()
  endif()
  # Not a checkout: `git archive` wrote "TIME HASH TAG" over the file's placeholder, TAG being the
  # commit's own tag if it has one ("v0.1.0"), else the latest before it with the commits since
  # ("v0.1.0-5-g1a2b3c4"), else nothing. Branches are left out: they would change its bytes.
  if(NOT hash AND EXISTS "${source_dir}/packaging/commit")
    file(STRINGS "${source_dir}/packaging/commit" line LIMIT_COUNT 1)
    if(line MATCHES "^([0-9]+) ([0-9a-f]+) ?(.*)$")
      set(time ${CMAKE_MATCH_1})
      set(hash ${CMAKE_MATCH_2})
      if(CMAKE_MATCH_3 STREQUAL "v${release}")
        set(at_release ON)
      endif()
    endif()
  endif()
  set(commit_time "${time}" PARENT_SCOPE)
  set(commit_hash "${hash}" PARENT_SCOPE)
  set(commit_at_release ${at_release} PARENT_SCOPE)
endfunction()

function(pelmora_find_version source_dir)
  file(STRINGS "${source_dir}/VERSION" release LIMIT_COUNT 1)
  if(NOT release MATCHES "^[0-9]+(\\.[0-9]+)*$")
    message(FATAL_ERROR "${source_dir}/VERSION holds '${release}', not a release such as 0.1.0")
  endif()
  pelmora_find_commit(${source_dir} ${release})
  set(version ${release})
  if(commit_hash AND NOT commit_at_release)
    # The time in UTC, whatever the machine's zone: string(TIMESTAMP) formats SOURCE_DATE_EPOCH.
    set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
    set(ENV{SOURCE_DATE_EPOCH} ${commit_time})
    string(TIMESTAMP when "%Y%m%d.%H%M%S" UTC)
    set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")
    string(SUBSTRING ${commit_hash} 0 7 short_hash)
    set(version "${release}+git${when}.${short_hash}")
  endif()
  set(PELMORA_RELEASE "${release}" PARENT_SCOPE)
  set(PELMORA_VERSION "${version}" PARENT_SCOPE)
  set(PELMORA_COMMIT_TIME "${commit_time}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  pelmora_find_version("${PELMORA_SOURCE_DIR}")
  if(NOT PELMORA_PRINT)
    set(PELMORA_PRINT VERSION)
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${PELMORA_${PELMORA_PRINT}}")
else()
  pelmora_find_version("${PROJECT_SOURCE_DIR}")
  message(STATUS "Pelmora version: ${PELMORA_VERSION}")
endif()
