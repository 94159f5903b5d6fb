/*
 * Copies the native name without its colons; neighbouring colons act as one and a trailing colon
 * changes nothing, so "a::b:" gives "aB".
 */
#include "bridge/naming.h"

#include <cctype>

namespace pontis::bridge {

std::string page_name_for(std::string_view native_name)
{
    std::string out;
    out.reserve(native_name.size());
    bool upper_next = false;
    for (char c : native_name) {
        if (c == ':') {
            upper_next = true;
            continue;
        }
        out.push_back(upper_next ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c);
        upper_next = false;
    }
    return out;
}

}
