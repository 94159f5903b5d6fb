#pragma once

#include <JavaScriptCore/JavaScript.h>

namespace pontis::bridge {

// A page value handed to native code unchanged (this is how functions
// arrive). It is valid during the call that received it; to keep a function
// for later, make a Callback of it.
class ScriptValue {
public:
    ScriptValue() = default;
    ScriptValue(JSContextRef context, JSValueRef value)
        : m_context(context)
        , m_value(value)
    { }

    JSContextRef context() const { return m_context; }
    JSValueRef value() const { return m_value; }
    bool is_set() const { return m_context && m_value; }
    bool is_undefined() const { return !is_set() || JSValueIsUndefined(m_context, m_value); }
    bool is_null() const { return is_set() && JSValueIsNull(m_context, m_value); }
    bool is_function() const;

private:
    JSContextRef m_context { nullptr };
    JSValueRef m_value { nullptr };
};

inline bool ScriptValue::is_function() const
{
    if (!is_set() || !JSValueIsObject(m_context, m_value))
        return false;
    return JSObjectIsFunction(m_context, const_cast<JSObjectRef>(m_value));
}

}
