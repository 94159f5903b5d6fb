#pragma once

// A script class: the engine class of one exported native class, built once
// from its export table. Instance members live on the class's prototype;
// class-level members on its constructor object, which every instance
// reaches as `constructor`.

#include "bridge/page_types.h"

#include <JavaScriptCore/JavaScript.h>

#include <deque>
#include <string>
#include <vector>

namespace pontis::bridge {

enum class MemberKind { Method, ReadOnlyProperty, ReadWriteProperty, ClassMethod };

struct MemberInfo {
    std::string native_name;
    std::string page_name;
    MemberKind kind;
    // The page's types: a method's arguments and result, a property's value
    // as read and, when writable, as written.
    std::vector<PageTypeName> arguments {};
    PageTypeName result { nullptr };
};

class ScriptClass {
public:
    struct Builder;

    std::string const& name() const { return m_name; }
    std::vector<MemberInfo> const& members() const { return m_members; }
    JSClassRef instance_class() const { return m_instance_class; }
    JSClassRef constructor_class() const { return m_constructor_class; }

    ScriptClass(ScriptClass const&) = delete;
    ScriptClass(ScriptClass&&) = default;

private:
    ScriptClass() = default;
    friend struct Builder;

    std::string m_name;
    std::vector<MemberInfo> m_members;
    // Name storage for the engine's static tables, which point into it.
    std::deque<std::string> m_names;
    std::vector<JSStaticFunction> m_functions;
    std::vector<JSStaticValue> m_values;
    std::vector<JSStaticFunction> m_class_functions;
    JSClassRef m_instance_class { nullptr };
    JSClassRef m_constructor_class { nullptr };
};

struct ScriptClass::Builder {
    ScriptClass result;

    explicit Builder(std::string name) { result.m_name = std::move(name); }
    char const* keep(std::string name);
    void add_function(MemberInfo, JSObjectCallAsFunctionCallback);
    void add_property(MemberInfo, JSObjectGetPropertyCallback, JSObjectSetPropertyCallback);
    void add_class_function(MemberInfo, JSObjectCallAsFunctionCallback);
    ScriptClass build();
};

}
