# tc_library(<name> [GENERATED] SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# One static library per package folder; headers sit beside sources and are included
# by their path under src/ (e.g. "configuration/core_config/repository.hpp"). GENERATED: the
# library's own sources include headers that tc_embed_resources writes under the build folder's
# generated/ (no other library sees them).
# -Wno-restrict: g++ 12 reports std::string concatenation in optimised builds as overlapping memcpy
# (a known false positive of that release).
set(TC_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wno-restrict)

function(tc_library name)
  cmake_parse_arguments(ARG "GENERATED" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  if(ARG_GENERATED)
    target_include_directories(${name} PRIVATE ${PROJECT_BINARY_DIR}/generated)
  endif()
  target_compile_options(${name} PRIVATE ${TC_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# tc_test(<name> SOURCES ... DEPS ...): a GoogleTest binary registered with CTest.
function(tc_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${TC_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${name}."
    # Two properties of one element each: a list value would be split by the discovery script.
    PROPERTIES ENVIRONMENT "TC_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
               ENVIRONMENT_MODIFICATION "TC_BINARY_DIR=set:${PROJECT_BINARY_DIR}")
endfunction()
