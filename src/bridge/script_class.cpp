/*
 * Builds the engine classes for one exported native class and ties the life of a script object to
 * its native object. A Builder collects functions, properties and class functions into tables, and
 * build() closes the tables and creates an instance class and a constructor class from them.
 * Instance classes inherit a shared base, which supplies the `constructor` property and the
 * finalizer that frees the holder.
 */
#include "bridge/script_class.h"

#include "bridge/context_data.h"
#include "bridge/wrapper_holder.h"

namespace pontis::bridge {

namespace {

constexpr JSPropertyAttributes member_attributes = kJSPropertyAttributeDontDelete;

void finalize_wrapper(JSObjectRef object)
{
    auto* holder = static_cast<WrapperHolder*>(JSObjectGetPrivate(object));
    if (!holder)
        return;
    // The native destructor may call the engine, which must not happen
    // inside the collector.
    defer_release(std::move(holder->object));
    // The shared_ptr was moved out above, so this frees only the holder and cannot run the native
    // destructor here.
    delete holder;
    JSObjectSetPrivate(object, nullptr);
}

JSValueRef get_constructor(JSContextRef context, JSObjectRef object, JSStringRef, JSValueRef*)
{
    auto* holder = holder_of(context, object);
    if (!holder || !holder->object)
        return JSValueMakeUndefined(context);
    return ContextData::of(context)->constructor_for(holder->object->script_class());
}

}

JSClassRef wrapper_base_class()
{
    // Created once and never released: holder_of() recognises wrappers by this very class, so a
    // second one would not match.
    static JSClassRef const base = [] {
        static JSStaticValue const values[] = {
            { "constructor", get_constructor, nullptr, kJSPropertyAttributeReadOnly | kJSPropertyAttributeDontEnum },
            { nullptr, nullptr, nullptr, 0 },
        };
        JSClassDefinition definition = kJSClassDefinitionEmpty;
        definition.className = "PontisObject";
        definition.staticValues = values;
        definition.finalize = finalize_wrapper;
        return JSClassCreate(&definition);
    }();
    return base;
}

char const* ScriptClass::Builder::keep(std::string name)
{
    // A deque keeps its elements in place as it grows, so pointers returned earlier stay valid; a
    // vector would move short strings.
    return result.m_names.emplace_back(std::move(name)).c_str();
}

void ScriptClass::Builder::add_function(MemberInfo info, JSObjectCallAsFunctionCallback callback)
{
    // The name is stored before `info` is moved away on the next line.
    result.m_functions.push_back({ keep(info.page_name), callback, member_attributes });
    result.m_members.push_back(std::move(info));
}

void ScriptClass::Builder::add_property(MemberInfo info, JSObjectGetPropertyCallback getter, JSObjectSetPropertyCallback setter)
{
    JSPropertyAttributes attributes = member_attributes | (setter ? 0 : kJSPropertyAttributeReadOnly);
    result.m_values.push_back({ keep(info.page_name), getter, setter, attributes });
    result.m_members.push_back(std::move(info));
}

void ScriptClass::Builder::add_class_function(MemberInfo info, JSObjectCallAsFunctionCallback callback)
{
    result.m_class_functions.push_back({ keep(info.page_name), callback, member_attributes });
    result.m_members.push_back(std::move(info));
}

ScriptClass ScriptClass::Builder::build()
{
    // A null name ends each table, so a member added after build() would lie beyond the end.
    result.m_functions.push_back({ nullptr, nullptr, 0 });
    result.m_values.push_back({ nullptr, nullptr, nullptr, 0 });
    result.m_class_functions.push_back({ nullptr, nullptr, 0 });

    JSClassDefinition instance = kJSClassDefinitionEmpty;
    instance.className = result.m_name.c_str();
    instance.parentClass = wrapper_base_class();
    instance.staticFunctions = result.m_functions.data();
    instance.staticValues = result.m_values.data();
    result.m_instance_class = JSClassCreate(&instance);

    JSClassDefinition constructor = kJSClassDefinitionEmpty;
    constructor.className = result.m_name.c_str();
    constructor.staticFunctions = result.m_class_functions.data();
    result.m_constructor_class = JSClassCreate(&constructor);
    // `result` is a member, so it needs an explicit move; the copy constructor is deleted.
    return std::move(result);
}

}
