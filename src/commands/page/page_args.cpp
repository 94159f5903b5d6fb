/*
 * Reads what page script passes to commands without letting a script exception escape to the
 * caller. PageOptions fetches each member through member(), which folds missing, null and throwing
 * members into one unset value, and the typed readers convert from there. Arrays go through
 * take_array_items, which stops at the first failure. Already converted values become text or
 * clamped integers, and a kept value is handed back only to its own context.
 */
#include "commands/page/page_args.h"

#include "bridge/call_scope.h"
#include "bridge/convert.h"
#include "bridge/js_string.h"
#include "foundation/text_numbers.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace pontis::commands {

PageOptions::PageOptions(bridge::ScriptValue const& options)
{
    // Recorded before the early return: undefined and null leave m_object null just as a number
    // does, and is_object_or_nothing must tell them apart.
    m_nothing = options.is_undefined() || options.is_null();
    if (!options.is_set() || !JSValueIsObject(options.context(), options.value()))
        return;
    // The handles are kept raw, with no protection from garbage collection, so a PageOptions
    // should not outlive the call that received the options.
    m_context = options.context();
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
    if (exception || !value || JSValueIsUndefined(m_context, value) || JSValueIsNull(m_context, value))
        return {};
    return { m_context, value };
}

bool PageOptions::boolean(char const* name) const
{
    auto value = member(name);
    // A set member implies an object was given, so m_context is not null when the conversion runs.
    return value.is_set() && bridge::to_bool(m_context, value.value());
}

Text PageOptions::text(char const* name) const
{
    auto value = member(name);
    if (!value.is_set())
        return {};
    JSValueRef exception = nullptr;
    Text text = bridge::to_text(m_context, value.value(), &exception);
    return exception ? Text {} : text;
}

std::optional<double> PageOptions::number(char const* name) const
{
    auto value = member(name);
    if (!value.is_set())
        return std::nullopt;
    JSValueRef exception = nullptr;
    double number = bridge::to_double(m_context, value.value(), &exception);
    if (exception)
        return std::nullopt;
    // NaN is passed on as a number: a member "abc" gives NaN, not nothing, so callers must check
    // for it themselves.
    return number;
}

std::optional<std::vector<std::string>> PageOptions::text_list(char const* name) const
{
    auto member_value = member(name);
    if (!member_value.is_set())
        return std::nullopt;
    JSValueRef value = member_value.value();
    if (JSValueIsString(m_context, value)) {
        // This reads the member again; if that read gives nothing, the list still has one entry,
        // an empty string.
        auto single = text(name);
        return std::vector<std::string> { single.value_or("") };
    }
    std::vector<std::string> items;
    bool whole = take_array_items(member_value, [&](JSValueRef item) {
        JSValueRef exception = nullptr;
        Text converted = bridge::to_text(m_context, item, &exception);
        if (converted.has_value())
            items.push_back(*converted);
        // A throwing item refuses, which discards the whole list, while one without text and
        // without an exception is just left out.
        return !exception;
    });
    if (!whole)
        return std::nullopt;
    return items;
}

bool take_array_items(bridge::ScriptValue const& value, std::function<bool(JSValueRef)> const& take)
{
    JSContextRef context = value.context();
    if (!value.is_set() || !JSValueIsArray(context, value.value()))
        return false;
    auto array = const_cast<JSObjectRef>(value.value());
    bridge::JSString length_name("length");
    JSValueRef exception = nullptr;
    double length = JSValueToNumber(context, JSObjectGetProperty(context, array, length_name.get(), &exception), &exception);
    // The length is read once, before any item is taken. Reaching the cap is no failure: an array
    // of 70000 hands over items 0 to 65535 and still answers true.
    for (unsigned i = 0; !exception && i < length && i < (1u << 16); ++i) {
        JSValueRef item = JSObjectGetPropertyAtIndex(context, array, i, &exception);
        if (exception || !take(item))
            return false;
    }
    return !exception;
}

namespace {

// Numbers as script text: whole numbers without a fraction, the shortest
// digits that read back the same, exponents for the very large and small.
std::string number_text(double number)
{
    if (std::isnan(number))
        return "NaN";
    if (std::isinf(number))
        return number > 0 ? "Infinity" : "-Infinity";
    // This also catches negative zero, which equals 0 but would otherwise print with its sign.
    if (number == 0)
        return "0";
    double magnitude = std::fabs(number);
    // These are the engine's own limits: 0.000001 is written out, while 1e-7 and 1e21 take an
    // exponent.
    bool fixed = magnitude >= 1e-6 && magnitude < 1e21;
    char buffer[64];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, number, fixed ? std::chars_format::fixed : std::chars_format::scientific).ptr;
    std::string text(buffer, end);
    if (fixed)
        return text;
    // "1.5e-07" is written "1.5e-7" by the engine.
    auto e = text.find('e');
    // Skips the 'e' and the sign that to_chars always writes. In "1.5e-07" the 'e' is at 3, so
    // digits is 5 and one zero goes; the loop keeps the last digit.
    std::size_t digits = e + 2;
    while (digits + 1 < text.size() && text[digits] == '0')
        text.erase(digits, 1);
    return text;
}

int clamp_to_int(double value)
{
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value))
        return 0;
    // Clamping comes before the cast because converting an out-of-range double to int is
    // undefined: 3e9 gives 2147483647, while -2.7 passes through and becomes -2.
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(std::trunc(value));
}

}

std::optional<std::string> script_text(Value const& value)
{
    if (value.is_string())
        return value.as_string();
    if (value.is_number())
        return number_text(value.as_number());
    if (value.is_bool())
        return std::string(value.as_bool() ? "true" : "false");
    return std::nullopt;
}

int integer_value(Value const& value)
{
    if (value.is_number())
        return clamp_to_int(value.as_number());
    // Text passes through the same clamp, so "12px" gives 12 and a huge integer stops at the int
    // limits.
    if (value.is_string())
        return clamp_to_int(static_cast<double>(leading_integer(value.as_string())));
    if (value.is_bool())
        return value.as_bool() ? 1 : 0;
    return 0;
}

bridge::ScriptValue held_value_for_caller(bridge::Callback const& held)
{
    auto value = held.function();
    JSContextRef caller = bridge::current_context();
    // Global contexts are compared because the caller's context may be a local one. With no script
    // calling, the answer is unset too.
    if (!value.is_set() || !caller || JSContextGetGlobalContext(caller) != value.context())
        return {};
    return value;
}

}
