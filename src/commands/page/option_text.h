#pragma once

#include "foundation/value.h"

#include <optional>
#include <string>

namespace pontis::commands {

// The text of an option value the way the engine's ToString gives it for
// strings, numbers and booleans; nothing for any other kind.
std::optional<std::string> option_text(Value const&);

}
