# tc_gen_infra_bindings(<out-var> DESCRIPTION <dir> OUTPUT <dir> RECORD_SHARDS <n> SERVICE_SHARDS <m>)
# Runs the generator on the description into <dir> (include root of the generated headers) and sets
# <out-var> to the generated sources. The generated file names follow from the description's file
# names, so adding a file re-runs CMake.
function(tc_gen_infra_bindings out_var)
  cmake_parse_arguments(ARG "" "DESCRIPTION;OUTPUT;RECORD_SHARDS;SERVICE_SHARDS" "" ${ARGN})
  file(GLOB_RECURSE inputs CONFIGURE_DEPENDS ${ARG_DESCRIPTION}/*.json)
  file(GLOB groups CONFIGURE_DEPENDS ${ARG_DESCRIPTION}/datatypes/*.json)
  file(GLOB services CONFIGURE_DEPENDS ${ARG_DESCRIPTION}/services/*.json)

  set(records_dir ${ARG_OUTPUT}/infra/datatypes/records)
  set(services_dir ${ARG_OUTPUT}/infra/services)
  set(headers ${records_dir}/forward.hpp ${records_dir}/all.hpp)
  set(sources)
  # Same file names as the generator's SnakeCase and ServiceFileStem.
  foreach(file IN LISTS groups)
    get_filename_component(stem ${file} NAME_WE)
    string(REGEX REPLACE "([a-z0-9])([A-Z])" "\\1_\\2" stem "${stem}")
    string(TOLOWER "${stem}" stem)
    list(APPEND headers ${records_dir}/${stem}.hpp)
  endforeach()
  foreach(file IN LISTS services)
    get_filename_component(stem ${file} NAME_WE)
    string(REGEX REPLACE "_.*" "" stem "${stem}")
    string(REGEX REPLACE "([a-z0-9])([A-Z])" "\\1_\\2" stem "${stem}")
    string(TOLOWER "${stem}" stem)
    list(APPEND headers ${services_dir}/${stem}.hpp)
  endforeach()
  list(REMOVE_DUPLICATES headers)
  math(EXPR last_record "${ARG_RECORD_SHARDS} - 1")
  foreach(i RANGE ${last_record})
    list(APPEND sources ${records_dir}/records_${i}.cpp)
  endforeach()
  math(EXPR last_service "${ARG_SERVICE_SHARDS} - 1")
  foreach(i RANGE ${last_service})
    list(APPEND sources ${services_dir}/services_${i}.cpp)
  endforeach()

  add_custom_command(
    OUTPUT ${headers} ${sources}
    COMMAND gen_infra_bindings --description ${ARG_DESCRIPTION} --output ${ARG_OUTPUT}
            --record-shards ${ARG_RECORD_SHARDS} --service-shards ${ARG_SERVICE_SHARDS}
    DEPENDS gen_infra_bindings ${inputs}
    COMMENT "Generating infrastructure bindings from ${ARG_DESCRIPTION}"
    VERBATIM)
  set(${out_var} ${sources} ${headers} PARENT_SCOPE)
endfunction()

# tc_gen_infra_secret_arguments(<out-var> DESCRIPTION <dir> OUTPUT <file>)
# Runs the generator on the description for the session's table of secret argument positions only,
# the header <file> (infra/session/secret_argument_table.hpp under an include root), and sets <out-var>
# to it.
function(tc_gen_infra_secret_arguments out_var)
  cmake_parse_arguments(ARG "" "DESCRIPTION;OUTPUT" "" ${ARGN})
  file(GLOB_RECURSE inputs CONFIGURE_DEPENDS ${ARG_DESCRIPTION}/*.json)
  add_custom_command(
    OUTPUT ${ARG_OUTPUT}
    COMMAND gen_infra_bindings --description ${ARG_DESCRIPTION} --secret-arguments ${ARG_OUTPUT}
    DEPENDS gen_infra_bindings ${inputs}
    COMMENT "Generating the secret arguments of ${ARG_DESCRIPTION}"
    VERBATIM)
  set(${out_var} ${ARG_OUTPUT} PARENT_SCOPE)
endfunction()
