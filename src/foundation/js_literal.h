#pragma once

#include <string>
#include <string_view>

namespace pontis {

// The text as one JavaScript string literal in single quotes, quotes
// included: quotes, backslashes, line breaks, U+2028, U+2029 and the other
// control characters are escaped, so the script receives exactly the text.
std::string javascript_string_literal(std::string_view utf8);

}
