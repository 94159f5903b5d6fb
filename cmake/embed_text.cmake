# cmake -DINPUT=FILE -DOUTPUT=FILE.cpp -DSYMBOL=name -P embed_text.cmake
# Writes a C++ source defining `std::string_view const SYMBOL` with FILE's text.
file(READ "${INPUT}" text)
file(WRITE "${OUTPUT}.tmp" "#include <string_view>\nnamespace pontis { extern std::string_view const ${SYMBOL}; std::string_view const ${SYMBOL} = R\"pontis_text(${text})pontis_text\"; }\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
