#pragma once

#include <JavaScriptCore/JavaScript.h>

namespace pontis::bridge {

// The context of the page script that is calling into native code; null
// outside a call.
JSContextRef current_context();

// Marks a native call from the page: sets the current context and, on the
// way out, releases native objects whose script objects were collected.
class CallScope {
public:
    explicit CallScope(JSContextRef);
    ~CallScope();
    CallScope(CallScope const&) = delete;
    CallScope& operator=(CallScope const&) = delete;

private:
    JSContextRef m_previous;
};

}
