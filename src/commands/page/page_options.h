#pragma once

// Reads the members of an options object the page passed, with the engine's
// own conversions. Missing and null members are treated alike: absent.
// Anything that is not an object has no members.

#include "bridge/script_value.h"
#include "foundation/maybe.h"

#include <optional>
#include <string>
#include <vector>

namespace pontis::commands {

class PageOptions {
public:
    explicit PageOptions(bridge::ScriptValue const& options);

    bool is_object() const { return m_object != nullptr; }
    // The member as the page gave it (undefined when absent).
    bridge::ScriptValue member(char const* name) const;
    bool has(char const* name) const;
    // ToBoolean of the member; false when absent.
    bool boolean(char const* name) const;
    // ToString of the member, when present.
    std::optional<std::string> text(char const* name) const;
    // An array member as strings, each by ToString; a single text counts as
    // a list of one. Nothing for any other kind.
    std::optional<std::vector<std::string>> text_list(char const* name) const;

private:
    JSContextRef m_context { nullptr };
    JSObjectRef m_object { nullptr };
};

}
