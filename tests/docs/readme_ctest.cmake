# Fails when a command line of the README (an indented line) runs ctest without -j: a newcomer's
# first run would take the serial sum of the suite.
file(READ "${README}" text)
string(REPLACE ";" "," text "${text}")
string(REGEX MATCHALL "\n    [^\n]*ctest [^\n]*" commands "${text}")
if(NOT commands)
  message(FATAL_ERROR "${README} shows no ctest command line")
endif()
foreach(command IN LISTS commands)
  string(STRIP "${command}" command)
  if(NOT command MATCHES "ctest [^&|]*-j ")
    message(FATAL_ERROR "${README} runs ctest one test at a time: ${command}")
  endif()
endforeach()
