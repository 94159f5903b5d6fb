// Menus, menu items and status items as web processes reach them. What a
// connection makes is recorded as its own, to be taken away with it.

#include "host/serving/host_services.h"
#include "platform/services.h"

namespace pontis::host {

namespace {

class ClientMenus final : public platform::Menus {
public:
    explicit ClientMenus(ClientSession& session)
        : m_session(session)
    { }
    std::shared_ptr<platform::Menu> create_menu(std::string const& title) override
    {
        auto menu = menus() ? menus()->create_menu(title) : nullptr;
        m_session.services().objects().made_by(m_session.client(), menu);
        return menu;
    }
    std::shared_ptr<platform::MenuItem> create_item(std::string const& title, std::string const& key) override
    {
        return made(menus() ? menus()->create_item(title, key) : nullptr);
    }
    std::shared_ptr<platform::MenuItem> create_separator() override { return made(menus() ? menus()->create_separator() : nullptr); }
    std::shared_ptr<platform::Menu> main_menu() override { return menus() ? menus()->main_menu() : nullptr; }
    // Pop-ups of a page are for the window it lives in.
    void pop_up(std::shared_ptr<platform::Menu> const& menu, platform::Point location, std::shared_ptr<platform::Window> const& window,
        PopUpDone done) override
    {
        if (!menus() || !menu) {
            if (done)
                done(nullptr);
            return;
        }
        menus()->pop_up(menu, location, window ? window : m_session.services().objects().main_window(), std::move(done));
    }

private:
    static platform::Menus* menus() { return platform::get<platform::Menus>(); }
    std::shared_ptr<platform::MenuItem> made(std::shared_ptr<platform::MenuItem> item)
    {
        m_session.services().objects().made_by(m_session.client(), item);
        return item;
    }
    ClientSession& m_session;
};

class ClientStatusBar final : public platform::StatusBar {
public:
    std::shared_ptr<platform::StatusItem> status_item_with_variable_length() override
    {
        // The item becomes this connection's own when its id is given out.
        auto* bar = platform::get<platform::StatusBar>();
        return bar ? bar->status_item_with_variable_length() : nullptr;
    }
};

template<typename T>
T* named(std::shared_ptr<T> const& object)
{
    return object.get();
}

}

std::unique_ptr<platform::Menus> menus_for(ClientSession& session)
{
    return std::make_unique<ClientMenus>(session);
}

std::unique_ptr<platform::StatusBar> status_bar_for(ClientSession&)
{
    return std::make_unique<ClientStatusBar>();
}

void serve_menus(HostServices& services)
{
    services.serve<platform::Menus>([](ClientSession& session, std::int64_t) { return session.menus(); });
    services.serve<platform::Menu>([](ClientSession& session, std::int64_t id) { return named(session.services().objects().menu(id)); });
    // An item's state changes by its own requests and its menu's (a menu's
    // title is its item's, an item put in or taken out has another menu).
    services.serve<platform::MenuItem>([](ClientSession& session, std::int64_t id) { return named(session.services().objects().item(id)); },
        HostServices::ByTarget {
            { remote::OperationsOf<platform::MenuItem>::table.service, remote::OperationsOf<platform::Menu>::table.service } });
    services.serve<platform::StatusBar>([](ClientSession& session, std::int64_t) { return session.status_bar(); });
    services.serve<platform::StatusItem>(
        [](ClientSession& session, std::int64_t id) { return named(session.services().objects().status_item(session.client(), id)); });
}

}
