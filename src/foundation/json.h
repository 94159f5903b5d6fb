#pragma once

// JSON text for arrays and dictionaries, and collections from JSON text.
// Failures are logged with the system's fixed lines and answer empty.

#include "foundation/value.h"

#include <optional>
#include <string>
#include <string_view>

namespace pontis {

// Pretty-printed JSON of the collection, or nothing when it holds something
// JSON cannot express ("NSArray JSONString error: %@" is logged).
std::optional<std::string> JSONString(Array const&);
// As above for a dictionary ("NSDictionary JSONString error: %@").
std::optional<std::string> JSONString(Dictionary const&);

// The array or dictionary the text holds, or empty ("NSString JSONObject
// error: %@" is logged). The top level must be an array or an object.
Value JSONObject(std::string_view text);

// Any JSON value (top-level scalars too) without logging; nothing for bad text.
std::optional<Value> parse_json(std::string_view text);

// The array or dictionary the text holds, or empty, without logging.
Value parse_json_collection(std::string_view text);

// JSON text of any value without logging; nothing when it cannot be written.
// `error` receives the reason.
std::optional<std::string> write_json(Value const&, bool pretty, std::string* error = nullptr);

}
