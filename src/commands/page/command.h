#pragma once

// The base of every command class: weak references to the web view and the
// window controller of the page that uses it and, for commands made with a
// script context, one retain on that context's global context.

#include "bridge/exported.h"
#include "bridge/script_value.h"

#include <JavaScriptCore/JavaScript.h>

#include <functional>
#include <memory>
#include <string>

namespace pontis::platform {
class WebView;
}

namespace pontis::commands {
class PageController;
}

namespace pontis::commands {

class Command : public bridge::Exported {
public:
    // The plain initialiser: no references.
    Command() = default;
    // For the controller's page: the controller, and its web view as it is now.
    explicit Command(std::shared_ptr<PageController> const& controller);
    // For a script context: retains the context's global context once.
    explicit Command(JSContextRef context);
    ~Command() override;

    Command(Command const&) = delete;
    Command& operator=(Command const&) = delete;

    std::string export_name() const;
    // Sent by the command registry after registering the command.
    virtual void initialize_plugin() { }

    std::shared_ptr<platform::WebView> web_view() const { return m_web_view.lock(); }
    void set_web_view(std::shared_ptr<platform::WebView> const& web_view) { m_web_view = web_view; }
    std::shared_ptr<PageController> window_controller() const { return m_window_controller.lock(); }
    void set_window_controller(std::shared_ptr<PageController> const& controller) { m_window_controller = controller; }
    JSGlobalContextRef js_context() const { return m_js_context; }

    using Block = std::function<JSValueRef(JSContextRef, JSObjectRef self, std::size_t argc, JSValueRef const argv[])>;

    // Evaluates "(function () { return this.__construct.apply(this, arguments); });"
    // and sets `__construct` of its prototype to the block. `new F(...)`
    // then answers what the block answers.
    static JSObjectRef make_constructor(Block block, JSContextRef context);

    // A constructor for T in the current context: `new F()` answers a new T
    // made with the plain initialiser.
    template<typename T>
    static JSObjectRef constructor();

protected:
    void attach_to_controller(std::shared_ptr<PageController> const& controller);

private:
    static JSObjectRef constructor_for(std::function<std::shared_ptr<Exported>()> make);

    std::weak_ptr<platform::WebView> m_web_view;
    std::weak_ptr<PageController> m_window_controller;
    JSGlobalContextRef m_js_context { nullptr };
};

template<typename T>
JSObjectRef Command::constructor()
{
    return constructor_for([] { return std::make_shared<T>(); });
}

}
