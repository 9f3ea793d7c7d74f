# CTest runs each GoogleTest suite as one process (a large suite as a few gtest shards)
# instead of one process per case: an ASan test program costs about half a second of CPU to
# start, and most cases take far less than that. A failing case is still named: the shard's
# output says "[  FAILED  ] Suite.Case" and scripts/test lists those lines at the end.
#
# The suites are listed when CTest starts (not at build time), from the program itself, and
# cached beside it until the program is rebuilt.
#
#   mevo_add_suite_tests(<target> [LONG <suite>...] [CASES_PER_SHARD n]
#                        [PROPERTIES <ctest property> <value>...] [LONG_PROPERTIES ...])
# LONG_PROPERTIES apply, after PROPERTIES, to the suites named in LONG.
set(MEVO_GTEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/GTestSuitesAdd.cmake)

function(mevo_add_suite_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "CASES_PER_SHARD" "LONG;PROPERTIES;LONG_PROPERTIES")
  if(NOT arg_CASES_PER_SHARD)
    set(arg_CASES_PER_SHARD 16)
  endif()
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.txt)
  set(report_dir ${CMAKE_BINARY_DIR}/Testing/gtest)
  # Quoted for the include file: a property value may hold ';' (ENVIRONMENT lists).
  set(props "")
  foreach(value IN LISTS arg_PROPERTIES)
    string(APPEND props " [==[${value}]==]")
  endforeach()
  set(long_props "")
  foreach(value IN LISTS arg_LONG_PROPERTIES)
    string(APPEND long_props " [==[${value}]==]")
  endforeach()
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(MEVO_SUITE_PROGRAM [==[$<TARGET_FILE:${target}>]==])
set(MEVO_SUITE_LIST [==[${list_file}]==])
set(MEVO_SUITE_WORKDIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(MEVO_SUITE_REPORTS [==[${report_dir}]==])
set(MEVO_SUITE_PER_SHARD ${arg_CASES_PER_SHARD})
set(MEVO_SUITE_LONG [==[${arg_LONG}]==])
set(MEVO_SUITE_PROPS${props})
set(MEVO_SUITE_LONG_PROPS${long_props})
include([==[${MEVO_GTEST_SUITES_SCRIPT}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
