# ka_generate_data(TARGET <name> SOURCE <folder> OUTPUT <folder> [ALL])
# A target that runs kagen on the source folder into the output folder
# (tools/kagen.cpp; `kagen --help` gives the formats): again whenever a file
# under the source folder is added, removed or changed, or kagen itself
# changes. kagen leaves alone the files whose content stays, so what reads
# them is not rebuilt for nothing. With ALL, the default build makes it.
function(ka_generate_data)
  cmake_parse_arguments(ARG "ALL" "TARGET;SOURCE;OUTPUT" "" ${ARGN})
  if(NOT ARG_TARGET OR NOT ARG_SOURCE OR NOT ARG_OUTPUT)
    message(FATAL_ERROR "ka_generate_data needs TARGET, SOURCE and OUTPUT")
  endif()
  get_filename_component(source ${ARG_SOURCE} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  get_filename_component(output ${ARG_OUTPUT} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_BINARY_DIR})
  # CONFIGURE_DEPENDS: a file added or removed reconfigures, so the list of
  # dependencies follows the folder.
  file(GLOB_RECURSE inputs CONFIGURE_DEPENDS ${source}/*)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${ARG_TARGET}.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND kagen ${source} ${output}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS kagen ${inputs}
    COMMENT "Generating ${output} from ${source}"
    VERBATIM)
  if(ARG_ALL)
    add_custom_target(${ARG_TARGET} ALL DEPENDS ${stamp})
  else()
    add_custom_target(${ARG_TARGET} DEPENDS ${stamp})
  endif()
endfunction()
