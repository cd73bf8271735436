# Configures the fixture with CASE; EXPECTED empty: the configuration succeeds, else it fails and its
# message names EXPECTED, a link or (with " includes ") an include.
file(REMOVE_RECURSE ${WORK})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${FIXTURE} -B ${WORK} -G ${GENERATOR} -DCASE=${CASE} -DTC_LAYERING_MODULE=${MODULE}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
# The message is wrapped at spaces; compare with the spaces taken out.
string(REGEX REPLACE "[ \n]+" "" flat "${err}")
string(REPLACE " " "" expected_flat "${EXPECTED}")
if(EXPECTED STREQUAL "")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "A downward tree did not configure:\n${err}")
  endif()
elseif(result EQUAL 0)
  message(FATAL_ERROR "${EXPECTED} was not reported")
else()
  if(EXPECTED MATCHES " includes ")
    string(FIND "${flat}" "Includesofaheaderofapackagethelibrarydoesnotlink" head)
  else()
    string(FIND "${flat}" "linktoalibrarylistedafterthem" head)
  endif()
  string(FIND "${flat}" "${expected_flat}" found)
  if(head EQUAL -1 OR found EQUAL -1)
    message(FATAL_ERROR "The configuration failed without naming ${EXPECTED}:\n${err}")
  endif()
endif()
