# Test-time discovery of a GoogleTest program's suites: included by the program's CTest include file
# (tc_suite_tests in Library.cmake), it lists the program's tests and writes one CTest entry per suite,
# "<program>.<suite>" running "<program> --gtest_filter=<suite>.*", into SUITE_TESTS_FILE, again only
# when the program, this script or the include file is newer than that file. A parameterised or typed
# suite is one entry per instance ("Prefix/Suite", "Suite/0"); a suite whose tests are all disabled has
# none.
#
# Input variables: SUITE_INCLUDE_FILE, SUITE_PROGRAM (the program's file), SUITE_PREFIX ("<program>."),
# SUITE_TESTS_FILE, SUITE_WORKING_DIRECTORY, SUITE_ENVIRONMENT and SUITE_ENVIRONMENT_MODIFICATION (one
# element each).

if(NOT EXISTS "${SUITE_PROGRAM}")
  # Not built yet: one entry that fails and says so, as a missing test program would.
  file(WRITE "${SUITE_TESTS_FILE}"
    "add_test([==[${SUITE_PREFIX}NOT_BUILT]==] [==[${SUITE_PREFIX}NOT_BUILT]==])\n")
  return()
endif()
if(EXISTS "${SUITE_TESTS_FILE}" AND NOT "${SUITE_PROGRAM}" IS_NEWER_THAN "${SUITE_TESTS_FILE}"
   AND NOT "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${SUITE_TESTS_FILE}"
   AND NOT "${SUITE_INCLUDE_FILE}" IS_NEWER_THAN "${SUITE_TESTS_FILE}")
  return()
endif()

execute_process(COMMAND "${SUITE_PROGRAM}" --gtest_list_tests
  WORKING_DIRECTORY "${SUITE_WORKING_DIRECTORY}"
  TIMEOUT 60
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE "${SUITE_TESTS_FILE}")
  message(FATAL_ERROR "listing the tests of ${SUITE_PROGRAM} failed (${result}):\n${listing}${errors}")
endif()

# Only the names matter: a line's comment ("  # GetParam() = ...") may hold list separators or brackets.
string(REPLACE ";" "," listing "${listing}")
string(REPLACE "[" "(" listing "${listing}")
string(REPLACE "]" ")" listing "${listing}")
string(REPLACE "\\" "/" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")

# A name is disabled when it, or its part after an instantiation prefix, starts with DISABLED_.
set(suites "")
set(suite "")
set(suite_disabled OFF)
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    set(suite_disabled OFF)
    if(suite MATCHES "(^|/)DISABLED_")
      set(suite_disabled ON)
    endif()
  elseif(line MATCHES "^  ([A-Za-z0-9_/]+)" AND NOT suite STREQUAL "" AND NOT suite_disabled)
    if(NOT CMAKE_MATCH_1 MATCHES "^DISABLED_")
      list(APPEND suites "${suite}")
      set(suite "")
    endif()
  endif()
endforeach()

# Skipped only when every test of the suite skipped and none failed: gtest's summary then ends with
# the list of skipped tests (a failure list or a sanitizer report would follow it).
set(skipped "\\[  PASSED  \\] 0 tests\\.\n\\[  SKIPPED \\] [^\n]*(\n\\[  SKIPPED \\] [^\n]*)*\n*$")
set(script "")
foreach(suite IN LISTS suites)
  set(name "${SUITE_PREFIX}${suite}")
  string(APPEND script
    "add_test([==[${name}]==] [==[${SUITE_PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES"
    " WORKING_DIRECTORY [==[${SUITE_WORKING_DIRECTORY}]==]"
    " ENVIRONMENT [==[${SUITE_ENVIRONMENT}]==]"
    " ENVIRONMENT_MODIFICATION [==[${SUITE_ENVIRONMENT_MODIFICATION}]==]"
    " SKIP_REGULAR_EXPRESSION [==[${skipped}]==])\n")
endforeach()
file(WRITE "${SUITE_TESTS_FILE}" "${script}")
