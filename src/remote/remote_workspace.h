#pragma once

// The host's workspace, from the web process: sleep, wake and activation
// notices arrive from the host and reach observers on the main loop.

#include "platform/observers.h"
#include "platform/workspace.h"
#include "remote/host_link.h"

namespace pontis::remote {

class RemoteWorkspace final : public platform::Workspace {
public:
    explicit RemoteWorkspace(HostLink link)
        : m_host(std::move(link))
    { }
    bool open_url(std::string const& url, bool activate) override { return m_host.call<&Workspace::open_url>(url, activate); }
    bool launch_application(std::string const& name) override { return m_host.call<&Workspace::launch_application>(name); }
    ObserverId add_observer(Observer observer) override { return m_observers.add(std::move(observer)); }
    void remove_observer(ObserverId id) override { m_observers.remove(id); }
    void deliver(platform::WorkspaceNotice, std::optional<platform::RunningApplication> const&);

private:
    Proxy<platform::Workspace> m_host;
    platform::Observers<Observer> m_observers;
};

}
