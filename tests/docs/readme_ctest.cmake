# The README's first command runs the suite as CI does: through scripts/run-suite, which scripts/test (what
# .ci/run calls) runs too, with the same options (so any exclusion is the same in both), and every ctest
# run shown or made there is parallel (a newcomer's first run would otherwise take the serial sum of the
# suite). Fails, naming the drift, when one of these no longer holds.
# Input variables: README, SOURCE_DIR (the clone).
function(read_text file out)
  file(READ "${file}" text)
  string(REPLACE ";" "," text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The options a line gives scripts/run-suite after the build folder, "" for none; fails without a call.
function(suite_options text where out)
  if(NOT text MATCHES "scripts/run-suite\"? +(\"[^\"]*\"|[^ &|\n]+)([^&|\n]*)")
    message(FATAL_ERROR "${where} does not run the suite through scripts/run-suite")
  endif()
  string(STRIP "${CMAKE_MATCH_2}" options)
  set(${out} "${options}" PARENT_SCOPE)
endfunction()

read_text("${README}" readme)
string(REGEX MATCHALL "\n    [^\n]*" commands "${readme}")
set(first "")
foreach(command IN LISTS commands)
  string(STRIP "${command}" command)
  if(command MATCHES "ctest " AND NOT command MATCHES "ctest [^&|]*-j ")
    message(FATAL_ERROR "${README} runs ctest one test at a time: ${command}")
  endif()
  if(first STREQUAL "" AND command MATCHES "^scripts/setup && scripts/build ")
    set(first "${command}")
  endif()
endforeach()
if(first STREQUAL "")
  message(FATAL_ERROR "${README} shows no first command (scripts/setup && scripts/build ...)")
endif()
suite_options("${first}" "the README's first command (${first})" readme_options)

read_text("${SOURCE_DIR}/scripts/test" test)
if(test MATCHES "\n *ctest ")
  message(FATAL_ERROR "scripts/test runs ctest itself, not as the README does (scripts/run-suite)")
endif()
suite_options("${test}" "scripts/test" test_options)
if(NOT readme_options STREQUAL test_options)
  message(FATAL_ERROR "the README's first command runs the suite with \"${readme_options}\", "
    "scripts/test (CI) with \"${test_options}\"")
endif()

read_text("${SOURCE_DIR}/.ci/run" ci)
if(NOT ci MATCHES "\nscripts/test\n")
  message(FATAL_ERROR ".ci/run does not run scripts/test")
endif()

read_text("${SOURCE_DIR}/scripts/run-suite" suite)
if(NOT suite MATCHES "\nrun=\\(ctest [^\n]*-j ")
  message(FATAL_ERROR "scripts/run-suite runs ctest one test at a time")
endif()
