/*
 * Forwards the session requests to the host, implementing the same HostSession interface that it
 * calls through its proxy.
 */
#pragma once

// The web process's requests of the host that no platform interface holds.

#include "remote/host_link.h"
#include "remote/operation_tables.h"

namespace pontis::remote {

class RemoteSession final : public HostSession {
public:
    explicit RemoteSession(HostLink link)
        : m_host(std::move(link))
    { }
    void release_status_item(std::int64_t id) override { m_host.call<&HostSession::release_status_item>(id); }
    bool has_sidebar() const override { return m_host.call<&HostSession::has_sidebar>(); }
    void set_translucent_sidebar(bool on) override { m_host.call<&HostSession::set_translucent_sidebar>(on); }
    // Looks a view up by page id, not by the host's object id that release_status_item takes.
    std::shared_ptr<platform::WebView> web_view_of_page(std::uint64_t page) override
    {
        return m_host.call<&HostSession::web_view_of_page>(page);
    }

private:
    Proxy<HostSession> m_host;
};

}
