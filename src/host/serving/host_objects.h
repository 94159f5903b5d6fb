#pragma once

// The host's objects that web processes name by id, each with the
// connection that made it, so that everything a web process made can be
// forgotten when its connection ends: its menu items leave the menus they
// were in, its status items leave the panel, its pop-up windows close.

#include "ipc/server.h"
#include "remote/wire.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace pontis::platform {
class Menu;
class MenuItem;
class StatusItem;
class Window;
class WebView;
class WebViewClient;
}

namespace pontis::host {

using ClientId = ipc::Server::ClientId;

class HostObjects {
public:
    using MainWindow = std::function<std::shared_ptr<platform::Window>()>;
    using MainWebView = std::function<std::shared_ptr<platform::WebView>()>;
    explicit HostObjects(MainWindow main_window, MainWebView main_web_view = {})
        : m_main_window(std::move(main_window))
        , m_main_web_view(std::move(main_web_view))
    { }

    std::int64_t name(std::shared_ptr<platform::Menu> const&);
    std::int64_t name(std::shared_ptr<platform::MenuItem> const&);
    std::shared_ptr<platform::Menu> menu(std::int64_t id) const;
    std::shared_ptr<platform::MenuItem> item(std::int64_t id) const;
    // What a connection made itself, forgotten with it.
    void made_by(ClientId, std::shared_ptr<platform::Menu> const&);
    void made_by(ClientId, std::shared_ptr<platform::MenuItem> const&);
    std::int64_t add_status_item(ClientId, std::shared_ptr<platform::StatusItem>);
    std::shared_ptr<platform::StatusItem> status_item(ClientId, std::int64_t id) const;
    std::optional<std::int64_t> status_item_id(std::shared_ptr<platform::StatusItem> const&) const;
    void release_status_item(ClientId, std::int64_t id);

    struct MadeWindow {
        ClientId owner { 0 };
        std::shared_ptr<platform::Window> window;
        std::shared_ptr<platform::WebView> web_view;
        std::uint64_t observer { 0 };
        std::shared_ptr<platform::WebViewClient> answers;
    };
    std::int64_t add_window(MadeWindow);
    MadeWindow const* made_window(ClientId, std::int64_t id) const;
    std::optional<std::int64_t> window_id(std::shared_ptr<platform::Window> const&) const;
    std::optional<std::int64_t> web_view_id(std::shared_ptr<platform::WebView> const&) const;
    std::shared_ptr<platform::Window> main_window() const { return m_main_window ? m_main_window() : nullptr; }
    std::shared_ptr<platform::WebView> main_web_view() const { return m_main_web_view ? m_main_web_view() : nullptr; }
    // The main window's view or one made for `client`, by the engine's id of its page.
    std::shared_ptr<platform::WebView> web_view_of_page(ClientId, std::uint64_t page) const;

    void forget(ClientId);
    void forget_all();
    // A closed pop-up goes with its view, so its page stops running.
    void release_window(std::int64_t id);
    // Alive exactly as long as these objects: work queued for later checks it.
    std::weak_ptr<void> lifetime() const { return m_lifetime; }

private:
    void forget_items(ClientId);
    void forget_windows(ClientId);

    MainWindow m_main_window;
    MainWebView m_main_web_view;
    std::map<std::int64_t, std::shared_ptr<platform::Menu>> m_menus;
    std::map<std::int64_t, std::shared_ptr<platform::MenuItem>> m_items;
    std::multimap<ClientId, std::int64_t> m_made_menus;
    std::multimap<ClientId, std::int64_t> m_made_items;
    struct StatusEntry {
        ClientId owner;
        std::shared_ptr<platform::StatusItem> item;
    };
    std::map<std::int64_t, StatusEntry> m_status_items;
    std::map<std::int64_t, MadeWindow> m_windows;
    std::int64_t m_next_id { 1 };
    std::shared_ptr<void> m_lifetime { std::make_shared<char>() };
};

// One connection's view of the host's objects: what its requests name by id
// and the functions it sent, called back over its own connection.
class ClientObjects final : public remote::Objects {
public:
    ClientObjects(HostObjects& objects, ipc::Server& server, ClientId client)
        : m_objects(objects)
        , m_server(server)
        , m_client(client)
    { }
    ClientId client() const { return m_client; }

    Value put(std::shared_ptr<platform::Menu> const&) override;
    bool take(Value const&, std::shared_ptr<platform::Menu>&) override;
    Value put(std::shared_ptr<platform::MenuItem> const&) override;
    bool take(Value const&, std::shared_ptr<platform::MenuItem>&) override;
    Value put(std::shared_ptr<platform::StatusItem> const&) override;
    bool take(Value const&, std::shared_ptr<platform::StatusItem>&) override;
    Value put(std::shared_ptr<platform::Window> const&) override;
    bool take(Value const&, std::shared_ptr<platform::Window>&) override;
    Value put(std::shared_ptr<platform::WebView> const&) override;
    bool take(Value const&, std::shared_ptr<platform::WebView>&) override;
    Value put_function(Function, bool) override { return Null {}; }
    Function take_function(Value const& token) override;

private:
    HostObjects& m_objects;
    ipc::Server& m_server;
    ClientId m_client;
};

}
