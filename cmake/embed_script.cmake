# pontis_embed_script(<out_var> <file.js> <symbol> [NAMESPACE ns] [CONSTANTS list.def PREFIX prefix])
# Adds the build step that embeds a script (cmake/embed_text.cmake) as a
# generated source, and appends that source to <out_var>.
function(pontis_embed_script out_var input symbol)
  cmake_parse_arguments(ARG "" "NAMESPACE;CONSTANTS;PREFIX" "" ${ARGN})
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${symbol}.cpp)
  set(args -DINPUT=${input} -DOUTPUT=${output} -DSYMBOL=${symbol})
  set(depends ${input} ${PROJECT_SOURCE_DIR}/cmake/embed_text.cmake)
  if(ARG_NAMESPACE)
    list(APPEND args -DNAMESPACE=${ARG_NAMESPACE})
  endif()
  if(ARG_CONSTANTS)
    list(APPEND args -DCONSTANTS=${ARG_CONSTANTS} -DPREFIX=${ARG_PREFIX})
    list(APPEND depends ${ARG_CONSTANTS})
  endif()
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} ${args} -P ${PROJECT_SOURCE_DIR}/cmake/embed_text.cmake
    DEPENDS ${depends}
    COMMENT "Embedding ${symbol}")
  set(${out_var} ${${out_var}} ${output} PARENT_SCOPE)
endfunction()
