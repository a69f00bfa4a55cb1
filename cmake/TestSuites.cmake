# Lists the test suites of one GoogleTest executable for ctest: one ctest test per suite, named
# <executable>.<suite> (suites of two executables may share a name), run as one process with
# --gtest_filter=<suite>.*. Run by ctest (the executable's include file) whenever the executable or
# this script is newer than the list it wrote last time.
#
# A Wine process takes a quarter of a second to start and end before its first test runs, more
# than most tests take themselves; one process per suite spends that once per suite.
#
# Variables: TEST_EXECUTABLE, TEST_EMULATOR, TEST_WORKING_DIR, TEST_OUTPUT (the ctest file to
# write), TEST_TIMEOUT (seconds allowed per test case), TEST_PROPERTIES (further ctest properties,
# a list of name/value pairs), DISCOVERY_TIMEOUT (seconds), TEST_COSTS (a file of measured suite
# times, "<seconds> <test name>" per line).

execute_process(
  COMMAND ${TEST_EMULATOR} ${TEST_EXECUTABLE} --gtest_list_tests --gtest_also_run_disabled_tests
  WORKING_DIRECTORY ${TEST_WORKING_DIR}
  TIMEOUT ${DISCOVERY_TIMEOUT}
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  string(REPLACE "\n" "\n    " listing "${listing}")
  message(FATAL_ERROR "Cannot list the tests of ${TEST_EXECUTABLE} (result: ${result})\n"
                      "  Output:\n    ${listing}\n  Errors:\n    ${errors}")
endif()

# The listing: a suite line ("Suite." or "Prefix/Suite." with an optional "  # TypeParam = ..."),
# then one indented line per test case.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(current "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "[\r ]+$" "" line "${line}")
  if(line STREQUAL "")
    continue()
  endif()
  if(line MATCHES "^  ")
    if(current STREQUAL "")
      continue()
    endif()
    math(EXPR count_${current_id} "${count_${current_id}} + 1")
  else()
    string(REGEX REPLACE " *#.*$" "" current "${line}")
    string(REGEX REPLACE "\\.$" "" current "${current}")
    string(MAKE_C_IDENTIFIER "${current}" current_id)
    list(APPEND suites "${current}")
    set(count_${current_id} 0)
  endif()
endforeach()

# ctest starts the tests of highest cost first; without times of an earlier run in the build folder
# (a clean clone), the measured times keep a long suite from starting last and running alone.
set(costs "")
if(EXISTS "${TEST_COSTS}")
  file(STRINGS "${TEST_COSTS}" costs REGEX "^[0-9.]+ ")
endif()

get_filename_component(executable_name "${TEST_EXECUTABLE}" NAME_WE)
set(script "")
foreach(suite IN LISTS suites)
  string(MAKE_C_IDENTIFIER "${suite}" suite_id)
  set(count ${count_${suite_id}})
  if(count EQUAL 0)
    continue()
  endif()
  # Every case keeps the time it had as a test of its own.
  math(EXPR timeout "${TEST_TIMEOUT} * ${count}")
  set(test_name "${executable_name}.${suite}")
  string(APPEND script
    "add_test([==[${test_name}]==] [==[${TEST_EMULATOR}]==] [==[${TEST_EXECUTABLE}]==] "
    "[==[--gtest_filter=${suite}.*]==] --gtest_also_run_disabled_tests)\n"
    "set_tests_properties([==[${test_name}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==] "
    "TIMEOUT ${timeout}")
  foreach(entry IN LISTS costs)
    if(entry MATCHES "^([0-9.]+) (.*)$" AND CMAKE_MATCH_2 STREQUAL test_name)
      string(APPEND script " COST ${CMAKE_MATCH_1}")
    endif()
  endforeach()
  # A suite of one case that skips itself is reported as skipped; in a larger suite the other cases
  # still count, and the skipped case is named in the suite's output.
  if(count EQUAL 1)
    string(APPEND script " SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==]")
  endif()
  foreach(item IN LISTS TEST_PROPERTIES)
    string(APPEND script " [==[${item}]==]")
  endforeach()
  string(APPEND script ")\n")
endforeach()
file(WRITE "${TEST_OUTPUT}" "${script}")
