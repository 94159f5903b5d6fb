/*
 * Reads single members from an options object and hands kept values back to the script that is
 * calling. The readers share option_member, which reduces undefined, null and a throwing getter to
 * one unset value, so its callers need only test is_set.
 */
#include "commands/page/page_values.h"

#include "bridge/call_scope.h"
#include "bridge/convert.h"
#include "bridge/js_string.h"

namespace pontis::commands {

bool is_options_object(bridge::ScriptValue const& options)
{
    // The undefined and null tests come first, so the engine is asked only about a value that is
    // neither.
    return options.is_undefined() || options.is_null() || JSValueIsObject(options.context(), options.value());
}

bridge::ScriptValue option_member(bridge::ScriptValue const& options, char const* key)
{
    if (!options.is_set() || !JSValueIsObject(options.context(), options.value()))
        return {};
    JSContextRef context = options.context();
    bridge::JSString name(key);
    JSValueRef exception = nullptr;
    JSValueRef value = JSObjectGetProperty(context, const_cast<JSObjectRef>(options.value()), name.get(), &exception);
    if (exception || !value || JSValueIsUndefined(context, value) || JSValueIsNull(context, value))
        return {};
    return { context, value };
}

Text option_text(bridge::ScriptValue const& options, char const* key)
{
    auto member = option_member(options, key);
    if (!member.is_set())
        return {};
    JSValueRef exception = nullptr;
    Text text = bridge::to_text(member.context(), member.value(), &exception);
    // A toString that throws ends here as an absent text, and the page sees no error.
    return exception ? Text {} : text;
}

std::optional<double> option_number(bridge::ScriptValue const& options, char const* key)
{
    auto member = option_member(options, key);
    if (!member.is_set())
        return std::nullopt;
    JSValueRef exception = nullptr;
    double number = bridge::to_double(member.context(), member.value(), &exception);
    if (exception)
        return std::nullopt;
    // Text that is no number converts to NaN without an exception, so a present result can still
    // be NaN and callers must allow for it.
    return number;
}

bridge::ScriptValue held_value_for_caller(bridge::Callback const& held)
{
    auto value = held.function();
    JSContextRef caller = bridge::current_context();
    // The running context may belong to a nested call, so its global context is what gets
    // compared. Outside any script call, or from another frame, the result is unset.
    if (!value.is_set() || !caller || JSContextGetGlobalContext(caller) != value.context())
        return {};
    return value;
}

}
