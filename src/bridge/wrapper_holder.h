#pragma once

#include "bridge/exported.h"

#include <JavaScriptCore/JavaScript.h>

#include <memory>

namespace pontis::bridge {

class ContextData;

// The private data of every script object of an exported native object. The
// script object owns the native object.
struct WrapperHolder {
    std::shared_ptr<Exported> object;
    std::weak_ptr<ContextData> context;
};

// The engine class all script objects of native objects derive from.
JSClassRef wrapper_base_class();

inline WrapperHolder* holder_of(JSContextRef context, JSValueRef value)
{
    if (!value || !JSValueIsObjectOfClass(context, value, wrapper_base_class()))
        return nullptr;
    return static_cast<WrapperHolder*>(JSObjectGetPrivate(const_cast<JSObjectRef>(value)));
}

}
