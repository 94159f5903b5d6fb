#pragma once

// A headless page: a real JavaScriptCore global context with a small DOM
// event shim (document, window, createEvent/initEvent, CustomEvent,
// addEventListener, dispatchEvent, getElementsByTagName('head'),
// location.href), so tests run page scripts against native objects in the
// real engine.

#include "foundation/value.h"

#include <JavaScriptCore/JavaScript.h>

#include <optional>
#include <string>
#include <vector>

namespace pontis::fake {

class FakePage {
public:
    explicit FakePage(std::string url = "file:///bundle/resources/public/index.html");
    ~FakePage();
    FakePage(FakePage const&) = delete;
    FakePage& operator=(FakePage const&) = delete;

    JSGlobalContextRef context() const { return m_context; }
    JSObjectRef global() const { return JSContextGetGlobalObject(m_context); }
    std::string const& url() const { return m_url; }

    // Evaluates script; answers its value converted to a native value. An
    // exception is kept in last_exception() and answers empty.
    Value eval(std::string const& script);
    JSValueRef eval_raw(std::string const& script);
    std::optional<std::string> const& last_exception() const { return m_last_exception; }

    void set_global(std::string const& name, JSValueRef value);
    // Runs a full collection of this context's heap.
    void collect_garbage();

    // Lines the page wrote with console.log, in order.
    std::vector<std::string> console_lines() const;

private:
    std::string m_url;
    JSGlobalContextRef m_context;
    std::optional<std::string> m_last_exception;
};

}
