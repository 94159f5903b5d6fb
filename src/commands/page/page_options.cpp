/*
 * Wraps one options object from the page and reads its members through the script engine. The
 * constructor keeps the context and object only when the value really is an object; otherwise both
 * stay null and each reader reports the member as absent. The typed readers go through member,
 * which swallows an exception thrown by a getter.
 */
#include "commands/page/page_options.h"

#include "bridge/convert.h"
#include "bridge/js_string.h"

namespace pontis::commands {

PageOptions::PageOptions(bridge::ScriptValue const& options)
{
    if (!options.is_set() || !JSValueIsObject(options.context(), options.value()))
        return;
    m_context = options.context();
    // JSObjectRef is the non-const form of the same handle, so the cast holds only after the
    // object check above. The handle is not protected from garbage collection here, so use a
    // PageOptions within the call that received the options.
    m_object = const_cast<JSObjectRef>(options.value());
}

bridge::ScriptValue PageOptions::member(char const* name) const
{
    if (!m_object)
        return {};
    bridge::JSString key(name);
    // A getter that throws counts as an absent member: nothing reaches the page.
    JSValueRef exception = nullptr;
    JSValueRef value = JSObjectGetProperty(m_context, m_object, key.get(), &exception);
    if (exception || !value)
        return {};
    return { m_context, value };
}

bool PageOptions::has(char const* name) const
{
    auto value = member(name);
    return !value.is_undefined() && !value.is_null();
}

bool PageOptions::boolean(char const* name) const
{
    // By ToBoolean the text "false" is true, while 0, null and the empty text are false.
    auto value = member(name);
    return value.is_set() && bridge::to_bool(m_context, value.value());
}

std::optional<std::string> PageOptions::text(char const* name) const
{
    if (!has(name))
        return std::nullopt;
    JSValueRef exception = nullptr;
    Text text = bridge::to_text(m_context, member(name).value(), &exception);
    if (exception || !text.has_value())
        return std::nullopt;
    return *text;
}

std::optional<std::vector<std::string>> PageOptions::text_list(char const* name) const
{
    if (!has(name))
        return std::nullopt;
    JSValueRef value = member(name).value();
    // A lone text becomes a one-item list, so "a" and ["a"] read the same.
    if (JSValueIsString(m_context, value))
        return std::vector<std::string> { *text(name) };
    if (!JSValueIsArray(m_context, value))
        return std::nullopt;
    auto array = const_cast<JSObjectRef>(value);
    bridge::JSString length_name("length");
    JSValueRef exception = nullptr;
    double length = JSValueToNumber(m_context, JSObjectGetProperty(m_context, array, length_name.get(), &exception), &exception);
    std::vector<std::string> items;
    // At most 65536 items are read, whatever length the array claims. A length that is not a
    // number compares false at once and gives an empty list.
    for (unsigned i = 0; !exception && i < length && i < (1u << 16); ++i) {
        JSValueRef item = JSObjectGetPropertyAtIndex(m_context, array, i, &exception);
        if (exception)
            break;
        Text converted = bridge::to_text(m_context, item, &exception);
        // An item without a text value is left out, so the list can be shorter than the array and
        // positions may shift.
        if (converted.has_value())
            items.push_back(*converted);
    }
    // One exception discards the whole list, including the items already converted.
    if (exception)
        return std::nullopt;
    return items;
}

}
