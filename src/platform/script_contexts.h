#pragma once

#include <JavaScriptCore/JavaScript.h>

namespace pontis::platform {

// Retains and releases of script global contexts go through here so that the
// count a command takes can be observed.
class ScriptContexts {
public:
    virtual ~ScriptContexts() = default;
    virtual void retain(JSGlobalContextRef context) { JSGlobalContextRetain(context); }
    virtual void release(JSGlobalContextRef context) { JSGlobalContextRelease(context); }
};

}
