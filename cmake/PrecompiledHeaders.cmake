# tc_precompile_headers(): with TC_PCH, the C++ targets of the tree take the standard library's and
# nlohmann json's headers (the test code's also GoogleTest's) from a precompiled header instead of
# parsing them in every batch. Targets of the same options share one of two: one for libraries and
# programs, one for the test code (what links GoogleTest, with its own sanitizer options). A target of
# three or more sources compiled with other sanitizer options than its group's (which change what a
# header's inline functions compile to) precompiles its own; one of fewer sources, and one compiled with
# -pthread (a few batches), parse the headers as before. A ccache launcher is told to cache the
# compilations that use them.
option(TC_PCH "Compile the shared external headers once per build (precompiled headers)" OFF)

set(TC_PCH_HEADERS
  <algorithm> <array> <atomic> <charconv> <chrono> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
  <expected> <filesystem> <fstream> <functional> <limits> <map> <memory> <mutex> <optional> <set> <span>
  <sstream> <stdexcept> <string> <string_view> <system_error> <thread> <tuple> <utility> <variant> <vector>
  <nlohmann/json.hpp>)
set(TC_PCH_TEST_HEADERS ${TC_PCH_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)

# ccache caches a compilation that includes a precompiled header only with this sloppiness; without it
# every such compilation runs uncached.
if(TC_PCH)
  foreach(lang CXX C)
    if(CMAKE_${lang}_COMPILER_LAUNCHER MATCHES "ccache" AND NOT CMAKE_${lang}_COMPILER_LAUNCHER MATCHES "CCACHE_SLOPPINESS")
      set(CMAKE_${lang}_COMPILER_LAUNCHER env
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        ${CMAKE_${lang}_COMPILER_LAUNCHER})
    endif()
  endforeach()
endif()

function(_tc_pch_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _tc_pch_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Whether a target compiles with -pthread (which defines _REENTRANT): what it links, or what that links
# publicly, asks for it (RE2's package does).
function(_tc_pch_public_threads target out)
  get_property(known GLOBAL PROPERTY "_TC_PCH_THREADS:${target}" SET)
  if(NOT known)
    set(result OFF)
    get_target_property(options ${target} INTERFACE_COMPILE_OPTIONS)
    if(options MATCHES "-pthread")
      set(result ON)
    else()
      get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
      _tc_pch_links_threads("${links}" result)
    endif()
    set_property(GLOBAL PROPERTY "_TC_PCH_THREADS:${target}" ${result})
  endif()
  get_property(result GLOBAL PROPERTY "_TC_PCH_THREADS:${target}")
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(_tc_pch_links_threads links out)
  set(result OFF)
  foreach(link IN LISTS links)
    if(link MATCHES "^\\$<LINK_ONLY:" OR NOT TARGET ${link})
      continue()
    endif()
    _tc_pch_public_threads(${link} linked)
    if(linked)
      set(result ON)
      break()
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# The headers' list as C++ only (a target's C sources take none).
function(_tc_pch_list headers out)
  set(list "")
  foreach(header IN LISTS headers)
    list(APPEND list "$<$<COMPILE_LANGUAGE:CXX>:${header}>")
  endforeach()
  set(${out} ${list} PARENT_SCOPE)
endfunction()

function(tc_precompile_headers)
  if(NOT TC_PCH)
    return()
  endif()
  _tc_pch_targets(${PROJECT_SOURCE_DIR} targets)
  _tc_pch_list("${TC_PCH_HEADERS}" headers)
  _tc_pch_list("${TC_PCH_TEST_HEADERS}" test_headers)

  # The two shared headers, compiled with the options of the tree's own targets (-Wpedantic changes the
  # predefined macros).
  set(source ${PROJECT_BINARY_DIR}/tc_pch.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Compiles the shared precompiled header.\n")
  add_library(tc_pch OBJECT ${source})
  target_compile_options(tc_pch PRIVATE ${TC_WARNINGS})
  target_link_libraries(tc_pch PRIVATE nlohmann_json::nlohmann_json)
  target_precompile_headers(tc_pch PRIVATE ${headers})
  if(TC_BUILD_TESTS)
    find_package(GTest REQUIRED)
    add_library(tc_pch_tests OBJECT ${source})
    target_compile_options(tc_pch_tests PRIVATE ${TC_WARNINGS} ${TC_TEST_OPTIONS})
    target_link_libraries(tc_pch_tests PRIVATE nlohmann_json::nlohmann_json GTest::gtest GTest::gmock)
    target_precompile_headers(tc_pch_tests PRIVATE ${test_headers})
  endif()

  # The tree's own options, which every target has.
  get_property(tree_options DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTY COMPILE_OPTIONS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    if(NOT sources MATCHES "\\.(cpp|cc|cxx)(;|$)")
      continue()
    endif()
    get_target_property(links ${target} LINK_LIBRARIES)
    _tc_pch_links_threads("${links}" threads)
    if(threads)
      continue()
    endif()
    get_target_property(options ${target} COMPILE_OPTIONS)
    # The test code (what links GoogleTest) shares the tests' header, compiled with its sanitizer options.
    set(tests OFF)
    set(group_options "")
    if(links MATCHES "GTest::")
      set(tests ON)
      set(group_options ${TC_TEST_SANITIZE_OPTIONS})
    endif()
    set(sanitizer_options "")
    foreach(option IN LISTS options)
      if(option MATCHES "sanitize|asan" AND NOT option IN_LIST tree_options)
        list(APPEND sanitizer_options ${option})
      endif()
    endforeach()
    if(NOT sanitizer_options STREQUAL group_options)
      # Its own header pays off only over a few batches.
      list(FILTER sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
      list(LENGTH sources count)
      if(count LESS 3)
        continue()
      endif()
      if(tests)
        target_precompile_headers(${target} PRIVATE ${test_headers})
      else()
        target_precompile_headers(${target} PRIVATE ${headers})
      endif()
      if(NOT links MATCHES "nlohmann_json")
        target_link_libraries(${target} PRIVATE nlohmann_json::nlohmann_json)
      endif()
    elseif(tests)
      target_precompile_headers(${target} REUSE_FROM tc_pch_tests)
    else()
      target_precompile_headers(${target} REUSE_FROM tc_pch)
    endif()
  endforeach()
endfunction()
