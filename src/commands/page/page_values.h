#pragma once

// Reading the page's option objects and handing kept values back, with the
// engine's own conversions.

#include "bridge/callback.h"
#include "bridge/script_value.h"
#include "foundation/maybe.h"

#include <optional>

namespace pontis::commands {

// Whether `options` can be read as an options object: an object, or
// nothing at all (undefined or null count as an object with no members).
bool is_options_object(bridge::ScriptValue const& options);

// A member of an options object; unset when `options` is not an object or
// the member is missing, null, or its getter throws.
bridge::ScriptValue option_member(bridge::ScriptValue const& options, char const* key);
// The member as text (ToString) or as a number (ToNumber); nothing when it
// is missing or null.
Text option_text(bridge::ScriptValue const& options, char const* key);
std::optional<double> option_number(bridge::ScriptValue const& options, char const* key);

// A value kept with a Callback, for the page script that is calling: frames
// see only what was kept in their own context.
bridge::ScriptValue held_value_for_caller(bridge::Callback const&);

}
