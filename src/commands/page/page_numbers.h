#pragma once

// Numbers the page passes for geometry are taken as integers: a number has
// its fraction dropped toward zero, a text is read as the integer at its
// start, anything else (missing, null, objects) counts as 0.

#include "foundation/value.h"

namespace pontis::commands {

int integer_value(Value const&);

}
