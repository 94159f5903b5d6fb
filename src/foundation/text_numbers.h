#pragma once

// Numbers read from the start of a text, the way a text's integer value is
// read wherever a text stands for a number: leading white space skipped, an
// optional sign, then the digits up to the first other character.

#include <cstdint>
#include <string_view>

namespace pontis {

// The leading whole number of `text`; 0 when it has none. Too large a
// number gives the nearest 64-bit limit: a caller that keeps a narrower
// integer narrows this one with its own saturation.
std::int64_t leading_integer(std::string_view text);

}
