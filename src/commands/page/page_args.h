#pragma once

// What the page passes to a command: options objects read member by member
// with the engine's own conversions, values already converted taken as
// text or as integers, and kept values handed back to the page that calls.

#include "bridge/callback.h"
#include "bridge/script_value.h"
#include "foundation/maybe.h"
#include "foundation/value.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pontis::commands {

// An options object the page passed. Missing and null members are treated
// alike: absent, as is a member whose getter throws. Anything that is not an
// object has no members.
class PageOptions {
public:
    explicit PageOptions(bridge::ScriptValue const& options);

    bool is_object() const { return m_object != nullptr; }
    // An object, or nothing at all (undefined or null count as an object
    // with no members).
    bool is_object_or_nothing() const { return is_object() || m_nothing; }

    // The member as the page gave it; unset when absent.
    bridge::ScriptValue member(char const* name) const;
    bool has(char const* name) const { return member(name).is_set(); }
    // ToBoolean of the member; false when absent.
    bool boolean(char const* name) const;
    // ToString or ToNumber of the member; nothing when absent or when the
    // conversion throws.
    Text text(char const* name) const;
    std::optional<double> number(char const* name) const;
    // An array member as strings, each by ToString; a single text counts as
    // a list of one. Nothing for any other kind.
    std::optional<std::vector<std::string>> text_list(char const* name) const;

private:
    JSContextRef m_context { nullptr };
    JSObjectRef m_object { nullptr };
    bool m_nothing { false };
};

// Hands each item of a page array to `take`, in order (at most 65536 of
// them); false when the value is no array, when reading it throws, or when
// `take` refuses an item.
bool take_array_items(bridge::ScriptValue const& array, std::function<bool(JSValueRef)> const& take);

// The text of a converted value the way the engine's ToString gives it for
// strings, numbers and booleans; nothing for any other kind.
std::optional<std::string> script_text(Value const&);

// Numbers the page passes for geometry are taken as integers: a number has
// its fraction dropped toward zero, a text is read as the integer at its
// start, a boolean is 1 or 0, anything else (missing, null, objects) counts
// as 0.
int integer_value(Value const&);

// A value kept with a Callback, for the page script that is calling: frames
// see only what was kept in their own context.
bridge::ScriptValue held_value_for_caller(bridge::Callback const&);

}
