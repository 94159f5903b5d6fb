#pragma once

// The controller of one shell window and of the web view inside it: it reads
// the bundle's configuration, prepares the web view, gives the window its
// look, loads the page, answers the window's notices and keeps the command
// table.

#include "commands/page/page_controller.h"
#include "foundation/value.h"
#include "platform/web_view.h"

#include <JavaScriptCore/JavaScript.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace pontis::platform {
class Window;
class VisualEffectView;
}

namespace pontis::commands {
class Command;
}

namespace pontis::shell {

class DraggableView;
class WebViewDelegate;

class WindowController : public commands::PageController, public std::enable_shared_from_this<WindowController> {
public:
    // The window resource every shell window is made from.
    static constexpr char const* WindowResourceName = "MainWindow";
    static constexpr char const* FrameAutosaveName = "PontisWindow";

    // A controller with no window, web view or page yet.
    WindowController() = default;
    ~WindowController() override;
    WindowController(WindowController const&) = delete;
    WindowController& operator=(WindowController const&) = delete;

    // Loads the window resource for the page `text` (relative to
    // the bundle's resource folder, or a URL of its own).
    static std::shared_ptr<WindowController> for_page(std::string const& text);
    // For a request: the window resource is not loaded, so nothing loads.
    static std::shared_ptr<WindowController> for_request(std::string const& request_url);
    // A controller in the process that runs the page's scripts: the window
    // and web view are another process's, seen through proxies, and only the
    // configuration and the inspector preference are read here.
    static std::shared_ptr<WindowController> for_scripts(
        std::shared_ptr<platform::Window> window, std::shared_ptr<platform::WebView> web_view, std::string const& url);

    // Makes the pop-up windows the commands open (PageController::open)
    // window controllers of their own. Each program that runs the shell calls
    // it once as it starts.
    static void install_pop_up_opener();

    // The steps of loading the window resource.
    void prepare_window();
    void load_page();

    // Handlers of the main window's notices.
    void window_resized(platform::Window const* window);
    void window_did_become_key();
    void window_will_close();

    // Shows the window in front and makes it key.
    void show_window() override;
    void close() override;
    bool can_become_key_window() const { return true; }
    bool can_become_main_window() const { return true; }
    // Applies the configuration's `window` member.
    void set_window_params();

    // Command table.
    void register_plugin_with_class_name(std::shared_ptr<commands::Command> const&, std::string const& class_name);
    void register_plugin_with_plugin_name(std::shared_ptr<commands::Command> const&, std::string const& plugin_name);
    std::shared_ptr<commands::Command> get_command_instance(std::string const& plugin_name);

    std::shared_ptr<platform::WebView> web_view() const override { return m_web_view; }
    void set_web_view(std::shared_ptr<platform::WebView> web_view) { m_web_view = std::move(web_view); }
    std::shared_ptr<platform::Window> window() const override { return m_window; }
    void set_window(std::shared_ptr<platform::Window> window) { m_window = std::move(window); }
    std::string const& url() const { return m_url; }
    std::shared_ptr<WebViewDelegate> web_view_delegate() const { return m_web_view_delegate; }
    // The context the web view made last; holding it keeps it alive.
    JSGlobalContextRef js_context() const { return m_js_context; }
    void set_js_context(JSGlobalContextRef);
    Value const& settings() const { return m_settings; }
    Dictionary const& plugins_map() const { return m_plugins_map; }
    std::map<std::string, std::shared_ptr<commands::Command>> const& plugin_objects() const { return m_plugin_objects; }
    platform::WebPreferences const& web_preferences() const override { return m_web_preferences; }

    std::shared_ptr<platform::VisualEffectView> sidebar_view() const override { return m_sidebar_view; }
    void set_sidebar_view(std::shared_ptr<platform::VisualEffectView> view) { m_sidebar_view = std::move(view); }
    std::shared_ptr<DraggableView> draggable_view() const { return m_draggable_view; }
    void set_draggable_view(std::shared_ptr<DraggableView> view) { m_draggable_view = std::move(view); }
    bool translucent_sidebar() const { return m_translucent_sidebar; }
    void set_translucent_sidebar(bool on) override
    {
        m_translucent_sidebar = on;
        if (m_translucent_sidebar_observer)
            m_translucent_sidebar_observer(on);
    }
    // Told of every change of the flag (another process may keep the sidebar).
    void set_translucent_sidebar_observer(std::function<void(bool)> observer) { m_translucent_sidebar_observer = std::move(observer); }

private:
    void read_configuration();
    void prepare_web_view();
    void give_window_its_look();

    std::shared_ptr<platform::Window> m_window;
    std::shared_ptr<platform::WebView> m_web_view;
    std::string m_url;
    std::shared_ptr<WebViewDelegate> m_web_view_delegate;
    JSGlobalContextRef m_js_context { nullptr };
    Value m_settings { Dictionary {} };
    Dictionary m_plugins_map;
    std::map<std::string, std::shared_ptr<commands::Command>> m_plugin_objects;
    platform::WebPreferences m_web_preferences;
    std::shared_ptr<platform::VisualEffectView> m_sidebar_view;
    std::shared_ptr<DraggableView> m_draggable_view;
    bool m_translucent_sidebar { false };
    std::function<void(bool)> m_translucent_sidebar_observer;
};

}
