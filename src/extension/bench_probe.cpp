/*
 * Builds a small script object with JavaScriptCore's C API and puts it on a context's global
 * object, as a baseline for timing calls. One class, made on first use, carries the callbacks, and
 * each installation makes a new object of that class. The environment check stands apart from the
 * installation, so the caller has to ask it first.
 */
#include "extension/bench_probe.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace pontis::extension {

namespace {

JSValueRef nop(JSContextRef context, JSObjectRef, JSObjectRef, std::size_t, JSValueRef const[], JSValueRef*)
{
    return JSValueMakeUndefined(context);
}

// The page's own clock is coarsened; single calls are timed by this one.
JSValueRef micros(JSContextRef context, JSObjectRef, JSObjectRef, std::size_t, JSValueRef const[], JSValueRef*)
{
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return JSValueMakeNumber(context, std::chrono::duration<double, std::micro>(now).count());
}

JSValueRef flag(JSContextRef context, JSObjectRef, JSStringRef, JSValueRef*)
{
    return JSValueMakeBoolean(context, false);
}

JSClassRef probe_class()
{
    // The entry of nulls ends the table: the engine is given no length and reads up to it.
    static JSStaticFunction const functions[]
        = { { "nop", nop, kJSPropertyAttributeDontDelete }, { "micros", micros, kJSPropertyAttributeDontDelete }, { nullptr, nullptr, 0 } };
    static JSStaticValue const values[]
        = { { "flag", flag, nullptr, kJSPropertyAttributeReadOnly | kJSPropertyAttributeDontDelete }, { nullptr, nullptr, nullptr, 0 } };
    // Made once per process and kept for its whole life, so the probes of all contexts share one
    // class.
    static JSClassRef const cls = [] {
        JSClassDefinition definition = kJSClassDefinitionEmpty;
        definition.className = "BenchProbe";
        definition.staticFunctions = functions;
        definition.staticValues = values;
        return JSClassCreate(&definition);
    }();
    return cls;
}

}

bool bench_probe_wanted()
{
    char const* wanted = std::getenv("PONTIS_BENCH_PROBE");
    return wanted && std::strcmp(wanted, "1") == 0;
}

void install_bench_probe(JSGlobalContextRef context)
{
    // The caller owns a string it creates, hence the release once the property is set.
    JSStringRef name = JSStringCreateWithUTF8CString("__bench");
    JSObjectSetProperty(context, JSContextGetGlobalObject(context), name, JSObjectMake(context, probe_class(), nullptr),
        kJSPropertyAttributeDontEnum, nullptr);
    JSStringRelease(name);
}

}
