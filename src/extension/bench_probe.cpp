#include "extension/bench_probe.h"

#include <cstdlib>
#include <cstring>

namespace pontis::extension {

namespace {

JSValueRef nop(JSContextRef context, JSObjectRef, JSObjectRef, std::size_t, JSValueRef const[], JSValueRef*)
{
    return JSValueMakeUndefined(context);
}

JSValueRef flag(JSContextRef context, JSObjectRef, JSStringRef, JSValueRef*)
{
    return JSValueMakeBoolean(context, false);
}

JSClassRef probe_class()
{
    static JSStaticFunction const functions[] = { { "nop", nop, kJSPropertyAttributeDontDelete }, { nullptr, nullptr, 0 } };
    static JSStaticValue const values[] = { { "flag", flag, nullptr, kJSPropertyAttributeReadOnly | kJSPropertyAttributeDontDelete },
        { nullptr, nullptr, nullptr, 0 } };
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
    JSStringRef name = JSStringCreateWithUTF8CString("__bench");
    JSObjectSetProperty(context, JSContextGetGlobalObject(context), name, JSObjectMake(context, probe_class(), nullptr),
        kJSPropertyAttributeDontEnum, nullptr);
    JSStringRelease(name);
}

}
