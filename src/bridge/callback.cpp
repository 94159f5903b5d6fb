/*
 * Stores a page function in its context under a numeric id, tied to the owner's script object, and
 * keeps natively only the id, the owner's address and a weak link to the context data. Every use
 * looks the function up again, so a gone context, a collected owner or a dropped slot reads as
 * unset. Both ways of calling end in call_with, which builds the arguments and runs the function
 * inside one CallScope.
 */
#include "bridge/callback.h"

#include "bridge/call_scope.h"
#include "bridge/context_data.h"
#include "bridge/convert.h"
#include "bridge/exported.h"
#include "foundation/log.h"

#include <vector>

namespace pontis::bridge {

struct Callback::State {
    std::weak_ptr<ContextData> context;
    // Serves as the key to the owner's script object; nothing here dereferences it.
    Exported const* owner { nullptr };
    std::uint64_t id { 0 };
    bool is_function { false };

    JSObjectRef owner_wrapper(std::shared_ptr<ContextData> const& data) const { return data->existing_wrapper(owner); }

    ~State()
    {
        // Drop the slot so a replaced callback does not linger until the
        // owner goes. A collected owner took its slots with it.
        auto data = context.lock();
        if (!data)
            return;
        if (auto wrapper = owner_wrapper(data))
            data->drop(wrapper, id);
    }
};

namespace {
std::uint64_t next_id = 1;
}

Callback::Callback(ScriptValue const& function, Exported& owner)
{
    // An unset value leaves m_state null. A set value that is not a function is still stored, so
    // is_set() and is_function() can differ.
    if (!function.is_set())
        return;
    auto data = ContextData::of(function.context());
    JSObjectRef wrapper = data->wrap(owner.shared_from_this());
    m_state = std::make_shared<State>();
    m_state->context = data;
    m_state->owner = &owner;
    m_state->id = next_id++;
    m_state->is_function = function.is_function();
    data->hold(wrapper, m_state->id, function.value());
}

bool Callback::is_function() const
{
    return m_state && m_state->is_function;
}

ScriptValue Callback::function() const
{
    if (!m_state)
        return {};
    auto data = m_state->context.lock();
    if (!data)
        return {};
    JSObjectRef wrapper = m_state->owner_wrapper(data);
    if (!wrapper)
        return {};
    JSValueRef value = data->held(wrapper, m_state->id);
    return value ? ScriptValue(data->global_context(), value) : ScriptValue {};
}

bool Callback::same_function(Callback const& other) const
{
    auto a = function();
    auto b = other.function();
    // Two unset callbacks do not count as the same function.
    return a.is_set() && b.is_set() && JSValueIsStrictEqual(a.context(), a.value(), b.value());
}

Value Callback::call(Array const& arguments) const
{
    return call_with([&](JSContextRef context) {
        std::vector<JSValueRef> values;
        values.reserve(arguments.size());
        for (auto const& argument : arguments)
            values.push_back(to_js(context, argument));
        return values;
    });
}

Value Callback::call_with(std::function<std::vector<JSValueRef>(JSContextRef)> const& make_arguments) const
{
    if (!is_function())
        return {};
    ScriptValue fn = function();
    // is_function() above tells what the page once passed; the function may have gone since.
    if (!fn.is_function())
        return {};
    JSContextRef context = fn.context();
    // Covers the arguments, the call and the conversion of its result.
    CallScope scope(context);
    std::vector<JSValueRef> values = make_arguments(context);
    JSValueRef exception = nullptr;
    JSValueRef result
        = JSObjectCallAsFunction(context, const_cast<JSObjectRef>(fn.value()), nullptr, values.size(), values.data(), &exception);
    if (exception) {
        log_format("JavaScript callback error: %@", to_text(context, exception, nullptr).value_or("?"));
        return {};
    }
    return to_value(context, result, nullptr);
}

}
