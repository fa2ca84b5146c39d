# Read by cpack at packing time. The files' times in the package are the time
# of the last commit, so that two packages of one commit are the same bytes.
# A time given by the caller (a Debian build sets one) is kept.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git -C "${CPACK_ZUNKERA_SOURCE_DIR}" log -1 --format=%ct
    OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE status)
  if(status EQUAL 0 AND NOT commit_time STREQUAL "")
    set(ENV{SOURCE_DATE_EPOCH} "${commit_time}")
  else()
    message(WARNING "No git history and no SOURCE_DATE_EPOCH: the package takes the files' own times")
  endif()
endif()
