# cmake -DINPUT=FILE -DOUTPUT=FILE.cpp -DSYMBOL=name [-DNAMESPACE=ns] [-DPRELUDE=FILE.js] -P embed_text.cmake
# Writes a C++ source defining `std::string_view const SYMBOL` (in namespace
# NAMESPACE, pontis by default) with FILE's text. With PRELUDE, FILE is a
# script expression and the text is that expression evaluated in a function
# whose body opens with PRELUDE's declarations: they are the script's own,
# not the page's.
if(NOT DEFINED NAMESPACE)
  set(NAMESPACE pontis)
endif()
file(READ "${INPUT}" text)
if(DEFINED PRELUDE)
  file(READ "${PRELUDE}" prelude)
  set(text "(function () {\n${prelude}return (\n${text}\n);\n})()")
endif()
file(WRITE "${OUTPUT}.tmp" "#include <string_view>\nnamespace ${NAMESPACE} { extern std::string_view const ${SYMBOL}; std::string_view const ${SYMBOL} = R\"pontis_text(${text})pontis_text\"; }\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
