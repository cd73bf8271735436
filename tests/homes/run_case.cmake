# Runs home_check on the fixture: it must fail and print exactly the expected offences.
execute_process(COMMAND ${CHECK} ${FIXTURE} ${FIXTURE}/allowed.txt src
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(READ ${FIXTURE}/expected.txt expected)
if(NOT result EQUAL 1 OR NOT out STREQUAL expected)
  message(FATAL_ERROR "home_check on the fixture exited with ${result} and printed:\n${out}${err}\nexpected:\n${expected}")
endif()
