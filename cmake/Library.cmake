# tc_library(<name> [GENERATED] SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# One static library per package folder; headers sit beside sources and are included
# by their path under src/ (e.g. "configuration/core_config/repository.hpp"). GENERATED: the
# library's own sources include headers that tc_embed_resources writes under the build folder's
# generated/ (no other library sees them).
# -Wno-restrict: g++ 12 reports std::string concatenation in optimised builds as overlapping memcpy
# (a known false positive of that release).
set(TC_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wno-restrict)

# The operating-system family a facility's implementation is chosen for: a package lists foo_${TC_OS}.cpp
# (foo_posix.cpp, foo_windows.cpp) beside the sources every build compiles.
if(WIN32)
  set(TC_OS windows)
else()
  set(TC_OS posix)
endif()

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

# tc_suite_tests(<program> <environment> <environment modification>): one CTest entry per GoogleTest
# suite of <program>, "<program>.<suite>" running the suite's tests in one process, discovered when
# ctest runs (cmake/SuiteTests.cmake); a test process's start and exit cost more than most tests.
function(tc_suite_tests program environment environment_modification)
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${program}_suites_include.cmake")
  set(tests_file "${CMAKE_CURRENT_BINARY_DIR}/${program}_suites.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(SUITE_INCLUDE_FILE [==[${include_file}]==])
set(SUITE_PROGRAM [==[$<TARGET_FILE:${program}>]==])
set(SUITE_PREFIX [==[${program}.]==])
set(SUITE_TESTS_FILE [==[${tests_file}]==])
set(SUITE_WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(SUITE_ENVIRONMENT [==[${environment}]==])
set(SUITE_ENVIRONMENT_MODIFICATION [==[${environment_modification}]==])
include([==[${PROJECT_SOURCE_DIR}/cmake/SuiteTests.cmake]==])
include([==[${tests_file}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# tc_test(<name> SOURCES ... DEPS ...): GoogleTest sources registered with CTest.
# In a folder given a test group (TC_TEST_GROUP, set by tests/CMakeLists.txt), the sources join the
# group's one test program, whose many small test files then compile as a few batches and link once;
# the tests are named "<group>.<suite>" (one CTest entry per suite, tc_suite_tests; the end-to-end
# program's "e2e_tests.<suite>.<test>", one per test), and <name> is an interface target that carries this
# test's own settings into the program: set them with the INTERFACE keyword
# (target_compile_definitions(<name> INTERFACE ...)); add_dependencies(<name> ...) orders the build.
# Without a group, <name> is a program of its own and its tests are named "<name>.<suite>".
# ALONE: the sources compile one by one, outside the batches (for files whose local names collide with
# those of other files of the program).
function(tc_test name)
  cmake_parse_arguments(ARG "ALONE" "" "SOURCES;DEPS" ${ARGN})
  set(program ${name})
  if(TC_TEST_GROUP)
    set(program ${TC_TEST_GROUP})
  endif()
  if(NOT TARGET ${program})
    add_executable(${program})
    set_property(GLOBAL APPEND PROPERTY TC_TEST_PROGRAMS ${program})
    # Every suite runs as a process of its own: at a fixed address the loader applies none of the
    # program's relocations on each start (about 125 000 in a sanitizer build's test program).
    if(TC_STATIC_DEPS AND TC_HAVE_NO_PIE)
      target_link_options(${program} PRIVATE -no-pie)
    endif()
    target_compile_options(${program} PRIVATE ${TC_WARNINGS} ${TC_TEST_OPTIONS})
    target_include_directories(${program} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${program} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main)
    set(environment "TC_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
    set(environment_modification "TC_BINARY_DIR=set:${PROJECT_BINARY_DIR}")
    if(program STREQUAL "e2e_tests")
      # The end-to-end tests stay one entry each: scripts and lists name them. The suites named Windows*
      # test what only the Windows client does: they are entries only while the client under test is the
      # Windows one (TC_E2E_CLIENT_OS=windows when ctest runs, as scripts/test-windows sets it), so a
      # build's own list holds none of them.
      gtest_discover_tests(${program} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${program}." TEST_FILTER "-Windows*"
        # Two properties of one element each: a list value would be split by the discovery script.
        PROPERTIES ENVIRONMENT "${environment}" ENVIRONMENT_MODIFICATION "${environment_modification}")
      gtest_discover_tests(${program} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${program}." TEST_FILTER "Windows*"
        PROPERTIES ENVIRONMENT "${environment}" ENVIRONMENT_MODIFICATION "${environment_modification}")
      get_property(includes DIRECTORY PROPERTY TEST_INCLUDE_FILES)
      list(POP_BACK includes windows_include)
      set(windows_wrapper "${CMAKE_CURRENT_BINARY_DIR}/${program}_windows_include.cmake")
      file(WRITE "${windows_wrapper}"
        "if(\"\$ENV{TC_E2E_CLIENT_OS}\" STREQUAL \"windows\")\n  include([==[${windows_include}]==])\nendif()\n")
      list(APPEND includes "${windows_wrapper}")
      set_property(DIRECTORY PROPERTY TEST_INCLUDE_FILES "${includes}")
    else()
      tc_suite_tests(${program} "${environment}" "${environment_modification}")
    endif()
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${PROJECT_SOURCE_DIR}/tests/long_tests.cmake)
  endif()
  target_sources(${program} PRIVATE ${ARG_SOURCES})
  if(ARG_ALONE)
    list(TRANSFORM ARG_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    set_source_files_properties(${ARG_SOURCES} TARGET_DIRECTORY ${program} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
  if(program STREQUAL name)
    target_link_libraries(${program} PRIVATE ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    # A test's settings, not a package (tc_check_includes passes it by).
    set_target_properties(${name} PROPERTIES TC_TEST_SETTINGS ON)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    target_link_libraries(${program} PRIVATE ${name})
  endif()
endfunction()

# tc_check_test_batches(): a batch is one translation unit, in which every file's anonymous namespace is
# the same one. A test program whose batched sources fit in one batch (its UNITY_BUILD_BATCH_SIZE)
# compiles them all together in CI's build, so a clash of two files' local names shows at once; past that
# size, which files share a batch moves as files are added. So the configuration stops when a program holds
# more batched sources than its batch size while one of them opens a bare anonymous namespace ("namespace {"
# at the start of a line), naming the program and those files; a program that compiles all its files as
# one unit in a test of its own (target property TC_ONE_UNIT_TEST: the end-to-end tests) may hold more.
function(tc_check_test_batches)
  get_property(programs GLOBAL PROPERTY TC_TEST_PROGRAMS)
  set(over "")
  foreach(program IN LISTS programs)
    get_target_property(one_unit ${program} TC_ONE_UNIT_TEST)
    get_target_property(size ${program} UNITY_BUILD_BATCH_SIZE)
    if(one_unit OR NOT size GREATER 0)
      continue()
    endif()
    get_target_property(sources ${program} SOURCES)
    get_target_property(dir ${program} SOURCE_DIR)
    set(batched "")
    foreach(source IN LISTS sources)
      if(source MATCHES "\\$<" OR NOT source MATCHES "\\.(cpp|cc|cxx)$")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir})
      get_source_file_property(alone ${source} TARGET_DIRECTORY ${program} SKIP_UNITY_BUILD_INCLUSION)
      if(NOT alone)
        list(APPEND batched ${source})
      endif()
    endforeach()
    list(LENGTH batched count)
    if(count GREATER size)
      set(bare "")
      foreach(source IN LISTS batched)
        file(STRINGS ${source} opened REGEX "^namespace {")
        if(opened)
          file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${source})
          string(APPEND bare "\n    ${shown}")
        endif()
      endforeach()
      if(bare)
        string(APPEND over "\n  ${program}: ${count} batched sources, batches of ${size}; bare anonymous namespaces in:${bare}")
      endif()
    endif()
  endforeach()
  if(over)
    message(FATAL_ERROR "A test program holds more sources than one batch while its files open a bare anonymous "
      "namespace: give each file's helpers a namespace of their own, or split the program:${over}")
  endif()
endfunction()
