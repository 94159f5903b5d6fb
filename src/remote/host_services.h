#pragma once

// Answers web processes' requests for the display's services from the
// host's own objects, and relays window and system notices to them. Every
// answer is immediate: the host never waits on a web process.

#include "foundation/value.h"
#include "ipc/server.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace pontis::platform {
class Menu;
class MenuItem;
class StatusItem;
class Window;
class WebView;
class WebViewClient;
}

namespace pontis::shell {
class AppDelegate;
}

namespace pontis::remote {

class RemoteServices {
public:
    RemoteServices(ipc::Server&, shell::AppDelegate&);
    ~RemoteServices();

private:
    using Handler = std::function<Value(Value const& args)>;
    using ClientHandler = std::function<Value(ipc::Server::ClientId, Value const& args)>;
    Value handle(ipc::Server::ClientId, ipc::Message const&);
    void add_window_operations();
    void add_service_operations();
    void add_menu_operations();
    void add_desktop_operations();
    // Menus and items travel as ids; the id lives in the object's slot.
    Value describe(std::shared_ptr<platform::Menu> const&);
    Value describe(std::shared_ptr<platform::MenuItem> const&);
    std::shared_ptr<platform::Menu> menu_named(Value const& id) const;
    std::shared_ptr<platform::MenuItem> item_named(Value const& id) const;
    // The web view a request names, or null.
    std::shared_ptr<platform::WebView> web_view(Value const& args) const;
    void observe_main_window();
    void observe_workspace();

    ipc::Server& m_server;
    shell::AppDelegate& m_delegate;
    std::map<std::string, Handler> m_window_operations;
    std::map<std::string, Handler> m_service_operations;
    std::map<std::string, ClientHandler> m_menu_operations;
    std::map<std::string, ClientHandler> m_desktop_operations;
    std::map<std::int64_t, std::shared_ptr<platform::Menu>> m_menus;
    std::map<std::int64_t, std::shared_ptr<platform::MenuItem>> m_items;
    std::map<std::int64_t, std::shared_ptr<platform::StatusItem>> m_status_items;
    // Windows made for pages (pop-ups), with their web views.
    struct MadeWindow {
        std::shared_ptr<platform::Window> window;
        std::shared_ptr<platform::WebView> web_view;
        std::uint64_t observer { 0 };
        std::shared_ptr<platform::WebViewClient> answers;
    };
    std::map<std::int64_t, MadeWindow> m_made_windows;
    std::int64_t m_next_id { 1 };
    std::uint64_t m_window_observer { 0 };
    std::uint64_t m_workspace_observer { 0 };
};

}
