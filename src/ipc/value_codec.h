#pragma once

// Values in a compact binary form for the host socket: a tag byte, then
// fixed-size numbers (little endian) or a 32-bit count and the items.
// Native objects cannot cross processes and travel as nothing.

#include "foundation/value.h"

#include <optional>
#include <string>
#include <string_view>

namespace pontis::ipc {

void append_value(std::string& out, Value const&);
// Reads one value at `offset`, advancing it; nothing for malformed data.
std::optional<Value> read_value(std::string_view data, std::size_t& offset);

}
