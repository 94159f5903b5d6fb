#pragma once

// Conversions between page values and native values, following the engine's
// own semantics (ToString, ToNumber, ToBoolean come from the engine).

#include "bridge/script_value.h"
#include "foundation/maybe.h"
#include "foundation/value.h"

#include <JavaScriptCore/JavaScript.h>

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace pontis::bridge {

class Exported;

// A page value as a native value: undefined → empty, null → the null object,
// arrays, dates, exported objects and plain objects (dictionaries of their
// enumerable properties) recursively.
Value to_value(JSContextRef, JSValueRef, JSValueRef* exception);
JSValueRef to_js(JSContextRef, Value const&);

Text to_text(JSContextRef, JSValueRef, JSValueRef* exception);
Number to_number_object(JSContextRef, JSValueRef, JSValueRef* exception);
double to_double(JSContextRef, JSValueRef, JSValueRef* exception);
std::int32_t to_int32(JSContextRef, JSValueRef, JSValueRef* exception);
std::uint32_t to_uint32(JSContextRef, JSValueRef, JSValueRef* exception);
bool to_bool(JSContextRef, JSValueRef);

JSValueRef make_string(JSContextRef, std::string_view);
// The ECMAScript ToInt32 and ToUint32 of a number.
std::int32_t double_to_int32(double);
std::uint32_t double_to_uint32(double);

// The script object of a native object in this context.
JSValueRef wrap_object(JSContextRef, std::shared_ptr<Exported> const&);
// The native object behind a script object, if it is one of ours.
std::shared_ptr<Exported> unwrap_object(JSContextRef, JSValueRef);

// Declared argument kinds.
template<typename T>
struct Arg;

template<>
struct Arg<Value> {
    static Value from(JSContextRef c, JSValueRef v, JSValueRef* e) { return to_value(c, v, e); }
};
template<>
struct Arg<Text> {
    static Text from(JSContextRef c, JSValueRef v, JSValueRef* e) { return to_text(c, v, e); }
};
template<>
struct Arg<Number> {
    static Number from(JSContextRef c, JSValueRef v, JSValueRef* e) { return to_number_object(c, v, e); }
};
template<>
struct Arg<double> {
    static double from(JSContextRef c, JSValueRef v, JSValueRef* e) { return to_double(c, v, e); }
};
template<>
struct Arg<std::int32_t> {
    static std::int32_t from(JSContextRef c, JSValueRef v, JSValueRef* e) { return to_int32(c, v, e); }
};
template<>
struct Arg<std::uint32_t> {
    static std::uint32_t from(JSContextRef c, JSValueRef v, JSValueRef* e) { return to_uint32(c, v, e); }
};
template<>
struct Arg<bool> {
    static bool from(JSContextRef c, JSValueRef v, JSValueRef*) { return to_bool(c, v); }
};
template<>
struct Arg<ScriptValue> {
    static ScriptValue from(JSContextRef c, JSValueRef v, JSValueRef*) { return { c, v ? v : JSValueMakeUndefined(c) }; }
};
// An exported class as a parameter: its native object, or null for anything else.
template<std::derived_from<Exported> T>
struct Arg<std::shared_ptr<T>> {
    static std::shared_ptr<T> from(JSContextRef c, JSValueRef v, JSValueRef*) { return std::dynamic_pointer_cast<T>(unwrap_object(c, v)); }
};

// Result kinds.
inline JSValueRef result_to_js(JSContextRef c, Value const& v)
{
    return to_js(c, v);
}
inline JSValueRef result_to_js(JSContextRef c, Text const& v)
{
    if (v.is_null())
        return JSValueMakeNull(c);
    return v.has_value() ? make_string(c, *v) : JSValueMakeUndefined(c);
}
inline JSValueRef result_to_js(JSContextRef c, Number const& v)
{
    if (v.is_null())
        return JSValueMakeNull(c);
    return v.has_value() ? JSValueMakeNumber(c, *v) : JSValueMakeUndefined(c);
}
inline JSValueRef result_to_js(JSContextRef c, std::string const& v)
{
    return make_string(c, v);
}
inline JSValueRef result_to_js(JSContextRef c, double v)
{
    return JSValueMakeNumber(c, v);
}
inline JSValueRef result_to_js(JSContextRef c, std::int32_t v)
{
    return JSValueMakeNumber(c, v);
}
inline JSValueRef result_to_js(JSContextRef c, std::uint32_t v)
{
    return JSValueMakeNumber(c, v);
}
inline JSValueRef result_to_js(JSContextRef c, std::int64_t v)
{
    return JSValueMakeNumber(c, static_cast<double>(v));
}
inline JSValueRef result_to_js(JSContextRef c, bool v)
{
    return JSValueMakeBoolean(c, v);
}
inline JSValueRef result_to_js(JSContextRef c, ScriptValue const& v)
{
    return v.is_set() ? v.value() : JSValueMakeUndefined(c);
}
template<std::derived_from<Exported> T>
JSValueRef result_to_js(JSContextRef c, std::shared_ptr<T> const& v)
{
    if (!v)
        return JSValueMakeUndefined(c);
    return wrap_object(c, v);
}

}
