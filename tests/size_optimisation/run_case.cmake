# Configures the fixture for BUILD_TYPE with Ninja and compares each object's optimisation options, in
# the order its compile line gives them, with EXPECTED ("<object>=<options>,..."; "-" for none).
file(REMOVE_RECURSE ${WORK})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${FIXTURE} -B ${WORK} -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE}
          -DCMAKE_C_FLAGS_RELEASE=-DNDEBUG -DCMAKE_C_FLAGS_RELWITHDEBINFO=-DNDEBUG -DCMAKE_C_FLAGS_DEBUG=-DDEBUG
          -DTC_SIZE_MODULE=${MODULE}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The fixture did not configure:\n${err}")
endif()
file(STRINGS ${WORK}/build.ninja lines)
set(object "")
set(got "")
foreach(line IN LISTS lines)
  if(line MATCHES "^build [^:]*/([a-z]+)\\.c\\.o:")
    set(object ${CMAKE_MATCH_1})
  elseif(object AND line MATCHES "^  FLAGS = (.*)$")
    string(REGEX MATCHALL "-O[0-3s]" levels "${CMAKE_MATCH_1}")
    if(NOT levels)
      set(levels "-")
    endif()
    string(REPLACE ";" " " levels "${levels}")
    list(APPEND got "${object}=${levels}")
    set(object "")
  endif()
endforeach()
list(SORT got)
string(REPLACE ";" "," got "${got}")
if(NOT got STREQUAL EXPECTED)
  message(FATAL_ERROR "${BUILD_TYPE}: ${got}, expected ${EXPECTED}")
endif()
