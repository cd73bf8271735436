# tc_optimise_for_size(FOLDERS <folder> ... [KEEP <source> ...]): optimised builds (Release, RelWithDebInfo)
# compile every library defined in or below each folder (relative to the project root) for size (-Os). For
# code that runs once per command (argument checks, one or a few requests, messages) size is what costs: a
# start maps and faults in fewer pages. The KEEP sources (relative to the project root) are compiled at -O3
# instead: they do work per listed record (cells, JSON output). A source's own optimisation setting
# (set_source_files_properties) still wins. Only a single-configuration Release or RelWithDebInfo build sets
# the KEEP sources' option: a source with options of its own leaves the unity batches of the other builds.
# tc_optimise_for_speed(FOLDERS <folder> ... [KEEP <source> ...]): optimised builds compile every library in or
# below each folder at -O3 instead of their default level: code that runs per listed record or per byte of a
# reply. Its KEEP sources are compiled for size instead: the folders' code that runs once per command.
function(_tc_size_directory dir prefixes keep level keep_level)
  get_property(source_dir DIRECTORY ${dir} PROPERTY SOURCE_DIR)
  foreach(prefix IN LISTS prefixes)
    string(FIND "${source_dir}/" "${prefix}/" at)
    if(at EQUAL 0)
      get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
      foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(STATIC|OBJECT)_LIBRARY$")
          continue()
        endif()
        target_compile_options(${target} PRIVATE "$<$<CONFIG:Release,RelWithDebInfo>:${level}>")
        if(NOT keep OR NOT CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo)$")
          continue()
        endif()
        get_target_property(sources ${target} SOURCES)
        foreach(source IN LISTS sources)
          cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} OUTPUT_VARIABLE path)
          if(path IN_LIST keep)
            set_property(SOURCE ${path} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS
                         "$<$<CONFIG:Release,RelWithDebInfo>:${keep_level}>")
          endif()
        endforeach()
      endforeach()
      break()
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _tc_size_directory(${sub} "${prefixes}" "${keep}" ${level} ${keep_level})
  endforeach()
endfunction()

# Applies a level to the folders' libraries (and keep_level to the KEEP sources among them).
function(_tc_optimise level keep_level)
  # MinGW's libstdc++ (GCC 12) defines std::type_info's equality out of line outside a COMDAT group, and
  # code compiled at -Os carries out-of-line copies of that inline function: the link fails on the
  # duplicate. That build compiles the folders for size at -O1 instead.
  if(MINGW AND level STREQUAL "-Os")
    set(level -O1)
  endif()
  if(MINGW AND keep_level STREQUAL "-Os")
    set(keep_level -O1)
  endif()
  cmake_parse_arguments(ARG "" "" "FOLDERS;KEEP" ${ARGN})
  set(prefixes "")
  foreach(folder IN LISTS ARG_FOLDERS)
    list(APPEND prefixes ${PROJECT_SOURCE_DIR}/${folder})
  endforeach()
  set(keep "")
  foreach(source IN LISTS ARG_KEEP)
    list(APPEND keep ${PROJECT_SOURCE_DIR}/${source})
  endforeach()
  _tc_size_directory(${PROJECT_SOURCE_DIR} "${prefixes}" "${keep}" ${level} ${keep_level})
endfunction()

function(tc_optimise_for_size)
  _tc_optimise(-Os -O3 ${ARGN})
endfunction()

function(tc_optimise_for_speed)
  _tc_optimise(-O3 -Os ${ARGN})
endfunction()
