# tc_embed_resources(<out-var> NAMESPACE <ns> PATH <dir under generated/> [CATALOGUES [PLAIN <name> ...]]
#                    FILES <name>=<file> ...)
# Generates ${PROJECT_BINARY_DIR}/generated/<dir>/embedded.{hpp,cpp} and sets <out-var> to the
# generated source, to be listed in the SOURCES of the package library, which is declared GENERATED
# (tc_library). With CATALOGUES every file is a message catalogue: checked at build time and embedded as a
# compiled table only (Catalogues()), gzip-compressed except for the catalogues named by PLAIN; its JSON
# bytes (Resources()) are written from that table when asked for.
function(tc_embed_resources out_var)
  cmake_parse_arguments(ARG "CATALOGUES" "NAMESPACE;PATH" "FILES;PLAIN" ${ARGN})
  set(out_dir ${PROJECT_BINARY_DIR}/generated/${ARG_PATH})
  file(MAKE_DIRECTORY ${out_dir})
  set(files)
  foreach(entry IN LISTS ARG_FILES)
    string(FIND "${entry}" "=" eq)
    math(EXPR after "${eq} + 1")
    string(SUBSTRING "${entry}" ${after} -1 file)
    list(APPEND files ${file})
  endforeach()
  set(mode)
  if(ARG_CATALOGUES)
    set(mode --catalogues)
    foreach(name IN LISTS ARG_PLAIN)
      list(APPEND mode --plain ${name})
    endforeach()
  endif()
  add_custom_command(
    OUTPUT ${out_dir}/embedded.hpp ${out_dir}/embedded.cpp
    COMMAND embed_resources --namespace ${ARG_NAMESPACE} --header ${out_dir}/embedded.hpp
            --source ${out_dir}/embedded.cpp --include ${ARG_PATH}/embedded.hpp ${mode} ${ARG_FILES}
    DEPENDS embed_resources ${files}
    COMMENT "Embedding resources into ${ARG_PATH}/embedded.cpp"
    VERBATIM)
  set(${out_var} ${out_dir}/embedded.cpp PARENT_SCOPE)
endfunction()
