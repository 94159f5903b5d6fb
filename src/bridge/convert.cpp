#include "bridge/convert.h"

#include "bridge/context_data.h"
#include "bridge/js_string.h"
#include "bridge/wrapper_holder.h"
#include "foundation/log.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace pontis::bridge {

namespace {

// One budget per conversion. Every value counts each time it is reached, so
// an object shared many times over costs what its expansion would.
constexpr std::size_t max_nodes = 2u << 20;
constexpr std::size_t max_bytes = std::size_t(256) << 20;
// Arrays longer than this are cut: no page value may exhaust memory here.
constexpr unsigned max_array_length = 1u << 20;
constexpr std::size_t max_depth = 256;

struct Converter {
    JSContextRef context;
    std::shared_ptr<ContextData> data;
    // Always set: an engine call that raised must never leave its exception
    // pending for the next, unrelated call.
    JSValueRef exception { nullptr };
    std::vector<JSObjectRef> path {};
    std::size_t nodes { 0 };
    std::size_t bytes { 0 };
    bool over_budget { false };
    bool refused { false };

    bool failed() const { return exception || over_budget; }

    bool spend(std::size_t byte_count)
    {
        bytes += byte_count;
        if (++nodes > max_nodes || bytes > max_bytes)
            over_budget = true;
        return !over_budget;
    }

    Value convert(JSValueRef value)
    {
        if (!spend(0))
            return {};
        switch (JSValueGetType(context, value)) {
        case kJSTypeUndefined:
            return {};
        case kJSTypeNull:
            return Null {};
        case kJSTypeBoolean:
            return JSValueToBoolean(context, value);
        case kJSTypeNumber:
            return JSValueToNumber(context, value, nullptr);
        case kJSTypeString: {
            JSString string(JSValueToStringCopy(context, value, nullptr));
            std::string text = string.utf8();
            if (!spend(text.size()))
                return {};
            return text;
        }
        case kJSTypeObject:
            return convert_object(const_cast<JSObjectRef>(value));
        default:
            // Symbols and anything newer have no native counterpart.
            return {};
        }
    }

    Value convert_object(JSObjectRef object)
    {
        if (auto* holder = holder_of(context, object))
            return Value(holder->object);
        if (JSValueIsDate(context, object))
            return Date { JSValueToNumber(context, object, &exception) };
        if (JSObjectIsFunction(context, object)) {
            refused = true;
            return {};
        }
        // A value that contains itself is cut where it comes round again.
        if (path.size() >= max_depth || std::find(path.begin(), path.end(), object) != path.end())
            return {};
        path.push_back(object);
        Value result = JSValueIsArray(context, object) ? convert_array(object) : convert_dictionary(object);
        path.pop_back();
        return result;
    }

    Value convert_array(JSObjectRef object)
    {
        static JSString const length_name("length");
        JSValueRef length_value = JSObjectGetProperty(context, object, length_name.get(), &exception);
        if (failed())
            return {};
        std::uint32_t length = std::min(double_to_uint32(JSValueToNumber(context, length_value, &exception)), max_array_length);
        Array items;
        items.reserve(std::min<std::size_t>(length, max_nodes - nodes));
        for (std::uint32_t i = 0; i < length; ++i) {
            JSValueRef item = JSObjectGetPropertyAtIndex(context, object, i, &exception);
            if (failed())
                return {};
            items.push_back(convert(item));
            if (failed())
                return {};
        }
        return items;
    }

    Value convert_dictionary(JSObjectRef object)
    {
        JSValueRef entries = data ? data->data_entries(object, &exception) : nullptr;
        if (failed() || !entries)
            return {};
        if (!JSValueIsObject(context, entries)) {
            refused = true;
            return {};
        }
        auto* list = const_cast<JSObjectRef>(entries);
        static JSString const length_name("length");
        std::uint32_t count = double_to_uint32(JSValueToNumber(context, JSObjectGetProperty(context, list, length_name.get(), &exception), &exception));
        Dictionary dictionary;
        for (std::uint32_t i = 0; i + 1 < count && !failed(); i += 2) {
            JSString key(JSValueToStringCopy(context, JSObjectGetPropertyAtIndex(context, list, i, &exception), &exception));
            std::string name = key.utf8();
            if (failed() || !spend(name.size()))
                break;
            Value converted = convert(JSObjectGetPropertyAtIndex(context, list, i + 1, &exception));
            dictionary.set(std::move(name), std::move(converted));
        }
        if (failed())
            return {};
        return dictionary;
    }
};

}

Value to_value(JSContextRef context, JSValueRef value, JSValueRef* exception)
{
    if (!value)
        return {};
    Converter converter { context, ContextData::of(context) };
    Value result = converter.convert(value);
    if (converter.refused)
        log_line("Conversion: a function or host object where data is expected was left out");
    if (converter.over_budget) {
        log_format("Conversion: a value of more than %@ parts or %@ bytes was refused", std::to_string(max_nodes), std::to_string(max_bytes));
        return {};
    }
    if (converter.exception) {
        if (exception)
            *exception = converter.exception;
        return {};
    }
    return result;
}

JSValueRef make_string(JSContextRef context, std::string_view text)
{
    JSString string(text);
    return JSValueMakeString(context, string.get());
}

JSValueRef to_js(JSContextRef context, Value const& value)
{
    if (value.is_empty())
        return JSValueMakeUndefined(context);
    if (value.is_null())
        return JSValueMakeNull(context);
    if (value.is_bool())
        return JSValueMakeBoolean(context, value.as_bool());
    if (value.is_number())
        return JSValueMakeNumber(context, value.as_number());
    if (value.is_string())
        return make_string(context, value.as_string());
    if (value.is_date()) {
        JSValueRef time = JSValueMakeNumber(context, value.as_date().milliseconds);
        return JSObjectMakeDate(context, 1, &time, nullptr);
    }
    if (value.is_object())
        return wrap_object(context, value.as_object());
    if (value.is_array()) {
        auto const& items = value.as_array();
        std::vector<JSValueRef> converted;
        converted.reserve(items.size());
        for (auto const& item : items)
            converted.push_back(to_js(context, item));
        return JSObjectMakeArray(context, converted.size(), converted.data(), nullptr);
    }
    JSObjectRef object = JSObjectMake(context, nullptr, nullptr);
    for (auto const& [key, item] : value.as_dictionary()) {
        JSString name(key);
        JSObjectSetProperty(context, object, name.get(), to_js(context, item), kJSPropertyAttributeNone, nullptr);
    }
    return object;
}

Text to_text(JSContextRef context, JSValueRef value, JSValueRef* exception)
{
    if (!value || JSValueIsUndefined(context, value))
        return {};
    if (JSValueIsNull(context, value))
        return Text::null();
    JSValueRef ignored = nullptr;
    JSStringRef string = JSValueToStringCopy(context, value, exception ? exception : &ignored);
    if (!string)
        return {};
    JSString owned(string);
    return owned.utf8();
}

Number to_number_object(JSContextRef context, JSValueRef value, JSValueRef* exception)
{
    if (!value || JSValueIsUndefined(context, value))
        return {};
    if (JSValueIsNull(context, value))
        return Number::null();
    JSValueRef ignored = nullptr;
    return JSValueToNumber(context, value, exception ? exception : &ignored);
}

double to_double(JSContextRef context, JSValueRef value, JSValueRef* exception)
{
    JSValueRef ignored = nullptr;
    return value ? JSValueToNumber(context, value, exception ? exception : &ignored) : std::numeric_limits<double>::quiet_NaN();
}

std::int32_t to_int32(JSContextRef context, JSValueRef value, JSValueRef* exception)
{
    return double_to_int32(to_double(context, value, exception));
}

std::uint32_t to_uint32(JSContextRef context, JSValueRef value, JSValueRef* exception)
{
    return double_to_uint32(to_double(context, value, exception));
}

bool to_bool(JSContextRef context, JSValueRef value)
{
    return value && JSValueToBoolean(context, value);
}

std::uint32_t double_to_uint32(double number)
{
    if (!std::isfinite(number))
        return 0;
    double integer = std::trunc(number);
    double modulo = std::fmod(integer, 4294967296.0);
    if (modulo < 0)
        modulo += 4294967296.0;
    return static_cast<std::uint32_t>(modulo);
}

std::int32_t double_to_int32(double number)
{
    return static_cast<std::int32_t>(double_to_uint32(number));
}

JSValueRef wrap_object(JSContextRef context, std::shared_ptr<Exported> const& object)
{
    if (!object)
        return JSValueMakeUndefined(context);
    return ContextData::of(context)->wrap(object);
}

std::shared_ptr<Exported> unwrap_object(JSContextRef context, JSValueRef value)
{
    auto* holder = holder_of(context, value);
    return holder ? holder->object : nullptr;
}

}
