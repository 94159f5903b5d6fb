#pragma once

// The page's view of a declared native type, as a TypeScript type, for the
// generated reference. Kinds whose shape only the member knows (Value,
// ScriptValue) are named by their kind; the member's own documentation says
// their shape.

#include "bridge/script_value.h"
#include "foundation/maybe.h"
#include "foundation/value.h"

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace pontis::bridge {

class Exported;

// Numbers of every C++ kind read as the page's number.
template<typename T>
concept Arithmetic = std::is_arithmetic_v<T>;

// A page type is read through a function so that an exported class named in
// its own table (a Menu that makes Menus) is asked only after every table is built.
using PageTypeName = std::string (*)();

// Names that the reference fills in from the member's documentation.
inline constexpr char const* OpaqueValueType = "<Value>";
inline constexpr char const* OpaqueScriptValueType = "<ScriptValue>";

template<typename T>
struct PageType;

template<>
struct PageType<void> {
    static std::string name() { return "void"; }
};
template<>
struct PageType<Value> {
    static std::string name() { return OpaqueValueType; }
};
template<>
struct PageType<Dictionary> {
    static std::string name() { return OpaqueValueType; }
};
template<>
struct PageType<ScriptValue> {
    static std::string name() { return OpaqueScriptValueType; }
};
template<>
struct PageType<Text> {
    static std::string name() { return "string | null"; }
};
template<>
struct PageType<Number> {
    static std::string name() { return "number | null"; }
};
template<>
struct PageType<std::string> {
    static std::string name() { return "string"; }
};
template<>
struct PageType<bool> {
    static std::string name() { return "boolean"; }
};
template<Arithmetic T>
struct PageType<T> {
    static std::string name() { return "number"; }
};
template<std::derived_from<Exported> T>
struct PageType<std::shared_ptr<T>> {
    // Without an object of the class both ways read undefined.
    static std::string name() { return T::exports().name() + " | undefined"; }
};

template<typename T>
PageTypeName page_type_name()
{
    return &PageType<std::remove_cvref_t<T>>::name;
}

}
