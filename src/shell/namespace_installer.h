#pragma once

// Puts `Pontis` into a new script context: the same App, Window and root
// Menu every time, and new configured commands for every context. It runs
// where the script engine runs (the web process in the desktop app), apart
// from the web view's UI answers.

#include <JavaScriptCore/JavaScript.h>

#include <memory>
#include <string>

namespace pontis::platform {
class Menu;
class WebView;
}

namespace pontis::commands {
class App;
class Menu;
class Window;
}

namespace pontis::shell {

class WindowController;

class NamespaceInstaller {
public:
    explicit NamespaceInstaller(std::shared_ptr<platform::Menu> main_menu);
    ~NamespaceInstaller();

    void set_window_controller(std::shared_ptr<WindowController> const& controller) { m_window_controller = controller; }
    std::shared_ptr<WindowController> window_controller() const { return m_window_controller.lock(); }

    // Answers whether the frame received the namespace: only documents from
    // the bundle's resources or a trusted origin do.
    bool install_namespace(JSGlobalContextRef, std::string const& frame_url, std::shared_ptr<platform::WebView> const& calling_web_view);

    std::shared_ptr<commands::App> app() const { return m_app; }
    std::shared_ptr<commands::Window> window() const { return m_window; }
    std::shared_ptr<commands::Menu> menu() const { return m_menu; }

private:
    void install_configured_commands(JSGlobalContextRef, JSObjectRef pontis, std::shared_ptr<WindowController> const&);

    std::shared_ptr<platform::Menu> m_main_menu;
    std::weak_ptr<WindowController> m_window_controller;
    std::shared_ptr<commands::App> m_app;
    std::shared_ptr<commands::Window> m_window;
    std::shared_ptr<commands::Menu> m_menu;
};

}
