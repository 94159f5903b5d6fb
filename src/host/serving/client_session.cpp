/*
 * Ties one connection to the host: its view of the host's objects and its own services are built
 * together, and calls about status items, pages and the sidebar are passed on, with the client id
 * where ownership matters.
 */
#include "host/serving/client_session.h"

#include "host/serving/host_services.h"

namespace pontis::host {

std::unique_ptr<platform::Menus> menus_for(ClientSession&);
std::unique_ptr<platform::StatusBar> status_bar_for(ClientSession&);
std::unique_ptr<platform::Windows> windows_for(ClientSession&);
std::unique_ptr<platform::DockTile> dock_for(ClientSession&);

// Member order matters: m_objects is ready before the four factories receive this half-built
// session.
ClientSession::ClientSession(HostServices& services, ClientId client)
    : m_services(services)
    , m_client(client)
    , m_objects(std::make_shared<ClientObjects>(services.objects(), services.server(), client))
    , m_menus(menus_for(*this))
    , m_status_bar(status_bar_for(*this))
    , m_windows(windows_for(*this))
    , m_dock(dock_for(*this))
{ }

ClientSession::~ClientSession()
{
    // Runs before the members are destroyed, so the connection's services still exist here.
    m_services.objects().forget(m_client);
}

void ClientSession::release_status_item(std::int64_t id)
{
    m_services.objects().release_status_item(m_client, id);
}

bool ClientSession::has_sidebar() const
{
    return m_services.main_window().sidebar() != nullptr;
}

std::shared_ptr<platform::WebView> ClientSession::web_view_of_page(std::uint64_t page)
{
    return m_services.objects().web_view_of_page(m_client, page);
}

void ClientSession::set_translucent_sidebar(bool on)
{
    m_services.main_window().set_translucent_sidebar(on);
}

}
