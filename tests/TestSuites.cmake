# Runs at ctest time (a TEST_INCLUDE_FILES script): one ctest entry per gtest suite of a test
# program, each running the whole suite in one process. The list is read from the program itself,
# so a new suite needs no change here, and it is cached until the program is rebuilt.
#
# Set by the caller: PROGRAM (the test program), PROGRAM_NAME (its short name), SUITE_LIST (the
# generated list), TIMEOUT (seconds per suite).

if(NOT EXISTS "${PROGRAM}")
  add_test("${PROGRAM_NAME}_NOT_BUILT" "${PROGRAM_NAME}_NOT_BUILT")
  return()
endif()

if(NOT EXISTS "${SUITE_LIST}" OR "${PROGRAM}" IS_NEWER_THAN "${SUITE_LIST}")
  execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
    OUTPUT_VARIABLE listing RESULT_VARIABLE listed ERROR_VARIABLE errors TIMEOUT 60)
  if(NOT listed EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${listed}):\n${errors}")
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  set(entries "")
  foreach(line IN LISTS lines)
    # Suite lines start in the first column and end with a dot, perhaps followed by a comment
    # naming the type parameter; test lines are indented.
    if(line MATCHES "^([^ #]+)\\.( .*)?$")
      set(suite "${CMAKE_MATCH_1}")
      string(APPEND entries
        "add_test([==[${PROGRAM_NAME}:${suite}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
        "set_tests_properties([==[${PROGRAM_NAME}:${suite}]==] PROPERTIES\n"
        "  ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT ${TIMEOUT})\n")
    endif()
  endforeach()
  if(entries STREQUAL "")
    message(FATAL_ERROR "${PROGRAM} lists no tests")
  endif()
  file(WRITE "${SUITE_LIST}" "${entries}")
endif()
include("${SUITE_LIST}")
