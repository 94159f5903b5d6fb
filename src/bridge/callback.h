#pragma once

// A page function kept by a native object to call later. It is held as a
// managed value: alive exactly as long as its owner's script object in the
// function's context, with no reference cycle between script and native
// objects. When the page passed something other than a function, calling
// it has no effect.

#include "bridge/script_value.h"
#include "foundation/value.h"

#include <functional>
#include <memory>
#include <vector>

namespace pontis::bridge {

class Exported;

class Callback {
public:
    Callback() = default;
    // Keeps `function` with `owner` as its owner. Must be called during a
    // page call into `owner` or with `owner` already shown to the context.
    Callback(ScriptValue const& function, Exported& owner);

    // The page passed a function.
    bool is_function() const;
    bool is_set() const { return m_state != nullptr; }

    // Calls the function with the arguments converted to script values.
    // Answers its result, or empty when nothing was called.
    Value call(Array const& arguments = {}) const;
    // Calls the function with the script values `make_arguments` builds in
    // its context (for values that must reach the page without passing
    // through native values).
    Value call_with(std::function<std::vector<JSValueRef>(JSContextRef)> const& make_arguments) const;
    // The function itself, in its context, for as long as it is held.
    ScriptValue function() const;

    bool same_function(Callback const& other) const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

}
