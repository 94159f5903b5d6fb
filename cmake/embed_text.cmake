# cmake -DINPUT=FILE -DOUTPUT=FILE.cpp -DSYMBOL=name [-DNAMESPACE=ns]
#       [-DCONSTANTS=LIST.def -DPREFIX=kind] -P embed_text.cmake
# Writes a C++ source defining `std::string_view const SYMBOL` (in namespace
# NAMESPACE, pontis by default) with FILE's text.
#
# With CONSTANTS, FILE is a script that names the codes of a list the C++
# side includes as X-macros (lines `MACRO(Name, code)`) as PREFIXName: each
# such name is replaced by its code, so both languages take their codes from
# the one list and the script reads plain numbers, as fast as literals. A
# name with the prefix that the list does not have stops the build.
if(NOT DEFINED NAMESPACE)
  set(NAMESPACE pontis)
endif()
file(READ "${INPUT}" text)
if(DEFINED CONSTANTS)
  set(edge "[^A-Za-z0-9_$]")
  file(STRINGS "${CONSTANTS}" lines REGEX "^[A-Z_]+\\([A-Za-z]+, *-?[0-9]+\\)")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[A-Z_]+\\(([A-Za-z]+), *(-?[0-9]+)\\).*" "\\1;\\2" entry "${line}")
    list(GET entry 0 name)
    list(GET entry 1 code)
    # Again until nothing changes: a match takes the edge the next one needs.
    set(before "")
    while(NOT before STREQUAL text)
      set(before "${text}")
      string(REGEX REPLACE "(${edge})${PREFIX}${name}(${edge})" "\\1${code}\\2" text "${text}")
    endwhile()
  endforeach()
  if(text MATCHES "${edge}(${PREFIX}[A-Z][A-Za-z0-9_]*)")
    message(FATAL_ERROR "${INPUT} names ${CMAKE_MATCH_1}, which ${CONSTANTS} does not list")
  endif()
endif()
file(WRITE "${OUTPUT}.tmp" "#include <string_view>\nnamespace ${NAMESPACE} { extern std::string_view const ${SYMBOL}; std::string_view const ${SYMBOL} = R\"pontis_text(${text})pontis_text\"; }\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
