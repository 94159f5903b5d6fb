# cmake -DINPUT=FILE.def -DOUTPUT=FILE.js -DPREFIX=kind -P def_constants.cmake
# Writes a script's constants from the lines `MACRO(Name, code)` of a list
# the C++ side includes as X-macros: `const kindName = code;` for each, so
# both languages take their codes from the one list.
file(STRINGS "${INPUT}" lines REGEX "^[A-Z_]+\\([A-Za-z]+, *-?[0-9]+\\)")
get_filename_component(list_name "${INPUT}" NAME)
set(constants "// Made from ${list_name} at build time.\n")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^[A-Z_]+\\(([A-Za-z]+), *(-?[0-9]+)\\).*" "\\1;\\2" entry "${line}")
  list(GET entry 0 name)
  list(GET entry 1 code)
  string(APPEND constants "const ${PREFIX}${name} = ${code};\n")
endforeach()
file(WRITE "${OUTPUT}.tmp" "${constants}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
