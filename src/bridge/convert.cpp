#include "bridge/convert.h"

#include "bridge/context_data.h"
#include "bridge/js_string.h"
#include "bridge/wrapper_holder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace pontis::bridge {

namespace {

// Arrays longer than this are cut: no page value may exhaust memory here.
constexpr unsigned max_array_length = 1u << 20;
constexpr std::size_t max_depth = 256;

struct Converter {
    JSContextRef context;
    JSValueRef* exception;
    std::vector<JSObjectRef> path;

    bool failed() const { return exception && *exception; }

    JSValueRef get(JSObjectRef object, JSStringRef name)
    {
        return JSObjectGetProperty(context, object, name, exception);
    }

    Value convert(JSValueRef value)
    {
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
            return string.utf8();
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
            return Date { JSValueToNumber(context, object, exception) };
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
        JSValueRef length_value = get(object, length_name.get());
        if (failed())
            return {};
        std::uint32_t length = std::min(double_to_uint32(JSValueToNumber(context, length_value, nullptr)), max_array_length);
        Array items;
        items.reserve(length);
        for (std::uint32_t i = 0; i < length; ++i) {
            JSValueRef item = JSObjectGetPropertyAtIndex(context, object, i, exception);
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
        Dictionary dictionary;
        JSPropertyNameArrayRef names = JSObjectCopyPropertyNames(context, object);
        std::size_t count = JSPropertyNameArrayGetCount(names);
        for (std::size_t i = 0; i < count && !failed(); ++i) {
            JSStringRef name = JSPropertyNameArrayGetNameAtIndex(names, i);
            JSValueRef item = get(object, name);
            if (failed())
                break;
            Value converted = convert(item);
            dictionary.set(to_utf8(name), std::move(converted));
        }
        JSPropertyNameArrayRelease(names);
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
    Converter converter { context, exception, {} };
    return converter.convert(value);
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
    JSStringRef string = JSValueToStringCopy(context, value, exception);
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
    return JSValueToNumber(context, value, exception);
}

double to_double(JSContextRef context, JSValueRef value, JSValueRef* exception)
{
    return value ? JSValueToNumber(context, value, exception) : std::numeric_limits<double>::quiet_NaN();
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
