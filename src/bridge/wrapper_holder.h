#pragma once

#include "bridge/exported.h"

#include <JavaScriptCore/JavaScript.h>

#include <cstdint>
#include <memory>

namespace pontis::bridge {

class ScriptClass;

// Every engine object the bridge makes with private data starts its private
// data with a tag, so a member call can recognise its own objects without
// another engine call on the hot path.
enum class PrivateTag : std::uint32_t { Wrapper = 0x50574f42, Anchor = 0x50414e43, Block = 0x50424c4b };

// The private data of every script object of an exported native object. The
// script object owns the native object.
struct WrapperHolder {
    PrivateTag tag { PrivateTag::Wrapper };
    ScriptClass const* script_class { nullptr };
    std::shared_ptr<Exported> object;
};

// The holder of `object` if it is a script object of `script_class`.
inline WrapperHolder* holder_of_class(JSObjectRef object, ScriptClass const& script_class)
{
    auto* holder = static_cast<WrapperHolder*>(JSObjectGetPrivate(object));
    if (!holder || holder->tag != PrivateTag::Wrapper || holder->script_class != &script_class)
        return nullptr;
    return holder;
}

// The engine class all script objects of native objects derive from.
JSClassRef wrapper_base_class();

inline WrapperHolder* holder_of(JSContextRef context, JSValueRef value)
{
    if (!value || !JSValueIsObjectOfClass(context, value, wrapper_base_class()))
        return nullptr;
    return static_cast<WrapperHolder*>(JSObjectGetPrivate(const_cast<JSObjectRef>(value)));
}

}
