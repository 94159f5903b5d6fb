#pragma once

// Export tables: one line per member that the page may see.
//
//     static auto const table = bridge::ExportTable<Dock>("Dock")
//         .method<&Dock::add_badge>("addBadge:")
//         .method<&Dock::createTask>("createTask:withCallback:", "create")
//         .readonly<&Dock::badge>("badge")
//         .readwrite<&Item::callback, &Item::set_callback>("callback")
//         .class_method<&Menu::get_key_from_string>("getKeyFromString:")
//         .build();
//
// The page name is derived from the native name (colons removed, the letter
// after each upper-cased) unless one is given. Each member becomes a static
// function or value of the engine class, so a call costs one private-data
// read and the argument conversions.

#include "bridge/call_scope.h"
#include "bridge/convert.h"
#include "bridge/exported.h"
#include "bridge/naming.h"
#include "bridge/script_class.h"
#include "bridge/wrapper_holder.h"

#include <tuple>
#include <type_traits>
#include <utility>

namespace pontis::bridge {

// The native object of type T behind `object`, or null when `object` is not
// a script object of T's class.
template<typename T>
T* unwrap(JSContextRef, JSObjectRef object)
{
    static ScriptClass const& script_class = T::exports();
    auto* holder = object ? holder_of_class(object, script_class) : nullptr;
    return holder ? static_cast<T*>(holder->object.get()) : nullptr;
}

namespace detail {

template<typename F>
struct Signature;
template<typename C, typename R, typename... A>
struct Signature<R (C::*)(A...)> {
    using Result = R;
    using Args = std::tuple<std::decay_t<A>...>;
    static std::vector<PageTypeName> argument_types() { return { page_type_name<A>()... }; }
};
template<typename C, typename R, typename... A>
struct Signature<R (C::*)(A...) const> : Signature<R (C::*)(A...)> { };
template<typename R, typename... A>
struct Signature<R (*)(A...)> {
    using Result = R;
    using Args = std::tuple<std::decay_t<A>...>;
    static std::vector<PageTypeName> argument_types() { return { page_type_name<A>()... }; }
};

template<typename Args, std::size_t... I>
Args convert_arguments(JSContextRef c, std::size_t argc, JSValueRef const argv[], JSValueRef* exception, std::index_sequence<I...>)
{
    (void)c, (void)exception, (void)argv, (void)argc;
    // Braced initialisation converts left to right, as the page wrote them.
    // A missing argument is a null reference, which every kind reads as undefined.
    return Args { Arg<std::tuple_element_t<I, Args>>::from(c, I < argc ? argv[I] : nullptr, exception)... };
}

template<typename Fn>
JSValueRef call_and_convert(
    JSContextRef c, std::size_t argc, JSValueRef const argv[], JSValueRef* exception, Fn const& fn, auto signature_tag)
{
    using Sig = decltype(signature_tag);
    using Args = typename Sig::Args;
    using Result = typename Sig::Result;
    JSValueRef conversion_error = nullptr;
    auto args = convert_arguments<Args>(c, argc, argv, &conversion_error, std::make_index_sequence<std::tuple_size_v<Args>> {});
    if (conversion_error) {
        // The engine raised during a conversion (a throwing toString, say):
        // its exception goes back to the page and the member does not run.
        if (exception)
            *exception = conversion_error;
        return JSValueMakeUndefined(c);
    }
    if constexpr (std::is_void_v<Result>) {
        std::apply(fn, std::move(args));
        return JSValueMakeUndefined(c);
    } else {
        return result_to_js(c, std::apply(fn, std::move(args)));
    }
}

template<typename T, auto Method>
JSValueRef method_thunk(JSContextRef c, JSObjectRef, JSObjectRef self, std::size_t argc, JSValueRef const argv[], JSValueRef* exception)
{
    T* target = unwrap<T>(c, self);
    if (!target)
        return JSValueMakeUndefined(c);
    CallScope scope(c);
    auto fn = [target](auto&&... args) { return (target->*Method)(std::forward<decltype(args)>(args)...); };
    return call_and_convert(c, argc, argv, exception, fn, Signature<decltype(Method)> {});
}

template<auto Function>
JSValueRef class_method_thunk(JSContextRef c, JSObjectRef, JSObjectRef, std::size_t argc, JSValueRef const argv[], JSValueRef* exception)
{
    CallScope scope(c);
    return call_and_convert(c, argc, argv, exception, Function, Signature<decltype(Function)> {});
}

template<typename T, auto Getter>
JSValueRef getter_thunk(JSContextRef c, JSObjectRef self, JSStringRef, JSValueRef*)
{
    T* target = unwrap<T>(c, self);
    if (!target)
        return JSValueMakeUndefined(c);
    CallScope scope(c);
    return result_to_js(c, (target->*Getter)());
}

template<typename T, auto Setter>
bool setter_thunk(JSContextRef c, JSObjectRef self, JSStringRef, JSValueRef value, JSValueRef* exception)
{
    T* target = unwrap<T>(c, self);
    if (!target)
        return false;
    CallScope scope(c);
    JSValueRef const argv[] = { value };
    call_and_convert(
        c, 1, argv, exception, [target](auto&&... args) { (target->*Setter)(std::forward<decltype(args)>(args)...); },
        Signature<decltype(Setter)> {});
    return true;
}

}

template<typename T>
class ExportTable {
public:
    explicit ExportTable(std::string class_name)
        : m_builder(std::move(class_name))
    { }

    template<auto Method>
    ExportTable&& method(std::string_view native_name, std::string_view page_name = {}) &&
    {
        m_builder.add_function(typed<Method>(info(native_name, page_name, MemberKind::Method)), &detail::method_thunk<T, Method>);
        return std::move(*this);
    }

    template<auto Getter>
    ExportTable&& readonly(std::string_view name) &&
    {
        m_builder.add_property(typed<Getter>(info(name, {}, MemberKind::ReadOnlyProperty)), &detail::getter_thunk<T, Getter>, nullptr);
        return std::move(*this);
    }

    template<auto Getter, auto Setter>
    ExportTable&& readwrite(std::string_view name) &&
    {
        m_builder.add_property(typed<Getter, Setter>(info(name, {}, MemberKind::ReadWriteProperty)), &detail::getter_thunk<T, Getter>,
            &detail::setter_thunk<T, Setter>);
        return std::move(*this);
    }

    template<auto Function>
    ExportTable&& class_method(std::string_view native_name, std::string_view page_name = {}) &&
    {
        m_builder.add_class_function(
            typed<Function>(info(native_name, page_name, MemberKind::ClassMethod)), &detail::class_method_thunk<Function>);
        return std::move(*this);
    }

    ScriptClass build() && { return m_builder.build(); }

private:
    static MemberInfo info(std::string_view native_name, std::string_view page_name, MemberKind kind)
    {
        return { std::string(native_name), page_name.empty() ? page_name_for(native_name) : std::string(page_name), kind };
    }

    // Arguments come from the member (or a property's setter), the result from the member or getter.
    template<auto Member, auto Setter = nullptr>
    static MemberInfo typed(MemberInfo member)
    {
        using Sig = detail::Signature<decltype(Member)>;
        member.result = page_type_name<typename Sig::Result>();
        if constexpr (std::is_same_v<decltype(Setter), std::nullptr_t>)
            member.arguments = Sig::argument_types();
        else
            member.arguments = detail::Signature<decltype(Setter)>::argument_types();
        return member;
    }

    ScriptClass::Builder m_builder;
};

}

// Declares the export table of a class; define `exports()` next to it.
#define PONTIS_SCRIPT_CLASS                                                                                                                \
public:                                                                                                                                    \
    static ::pontis::bridge::ScriptClass const& exports();                                                                                 \
    ::pontis::bridge::ScriptClass const& script_class() const override                                                                     \
    {                                                                                                                                      \
        return exports();                                                                                                                  \
    }
