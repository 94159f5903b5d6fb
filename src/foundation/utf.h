#pragma once

// UTF-8 and UTF-16 conversions that never fail: ill-formed input becomes
// U+FFFD, zero bytes are kept.

#include <string>
#include <string_view>

namespace pontis {

std::u16string utf8_to_utf16(std::string_view);
std::string utf16_to_utf8(std::u16string_view);
bool is_valid_utf8(std::string_view);

}
