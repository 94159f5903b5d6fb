/*
 * Builds JavaScript source for a string in one pass over its UTF-8 bytes: a byte that needs
 * escaping is replaced and the loop moves on, while the others, most non-ASCII bytes included, are
 * copied unchanged.
 */
#include "foundation/js_literal.h"

#include <cstdio>

namespace pontis {

std::string javascript_string_literal(std::string_view text)
{
    std::string out = "'";
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Unsigned, because where char is signed a byte such as 0xE2 would be negative and pass
        // the c < 0x20 test below.
        unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '\'':
            out += "\\'";
            continue;
        case '"':
            out += "\\\"";
            continue;
        case '\\':
            out += "\\\\";
            continue;
        case '\n':
            out += "\\n";
            continue;
        case '\r':
            out += "\\r";
            continue;
        case '\t':
            out += "\\t";
            continue;
        default:
            break;
        }
        if (c < 0x20 || c == 0x7f) {
            char escaped[8];
            // Two digits at all times, so text that follows cannot join the escape: byte 0x01
            // before "2" gives \x012, read as 0x01 and then "2".
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
            continue;
        }
        // U+2028 and U+2029 (E2 80 A8 / E2 80 A9) end a line in older engines.
        if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80
            && (static_cast<unsigned char>(text[i + 2]) == 0xA8 || static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
            out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
            i += 2;
            continue;
        }
        out.push_back(static_cast<char>(c));
    }
    out += "'";
    return out;
}

}
