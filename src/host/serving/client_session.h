#pragma once

// What the host keeps for one web process's connection: its view of the
// host's objects and the host's services as that connection sees them, so
// that what it makes is known to be its own.

#include "host/serving/host_objects.h"
#include "platform/dock_tile.h"
#include "platform/menu.h"
#include "platform/status_bar.h"
#include "platform/windows.h"
#include "remote/host_session.h"

#include <memory>

namespace pontis::host {

class HostServices;

class ClientSession final : public remote::HostSession {
public:
    ClientSession(HostServices&, ClientId);
    ~ClientSession() override;
    ClientId client() const { return m_client; }
    ClientObjects& objects() { return *m_objects; }
    HostServices& services() { return m_services; }

    platform::Menus* menus() { return m_menus.get(); }
    platform::StatusBar* status_bar() { return m_status_bar.get(); }
    platform::Windows* windows() { return m_windows.get(); }
    platform::DockTile* dock() { return m_dock.get(); }

    void release_status_item(std::int64_t id) override;
    bool has_sidebar() const override;
    void set_translucent_sidebar(bool) override;
    std::shared_ptr<platform::WebView> web_view_of_page(std::uint64_t page) override;

private:
    HostServices& m_services;
    ClientId m_client;
    std::shared_ptr<ClientObjects> m_objects;
    std::unique_ptr<platform::Menus> m_menus;
    std::unique_ptr<platform::StatusBar> m_status_bar;
    std::unique_ptr<platform::Windows> m_windows;
    std::unique_ptr<platform::DockTile> m_dock;
};

}
