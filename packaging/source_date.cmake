# Read by cpack before it packs: the packages' time stamps (files, changelog, archives) are the
# last commit's, unless SOURCE_DATE_EPOCH is set already. Outside a git checkout they are now.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} AND CPACK_PELMORA_COMMIT_TIME)
  set(ENV{SOURCE_DATE_EPOCH} "${CPACK_PELMORA_COMMIT_TIME}")
endif()
