#pragma once

// The host's workspace, from the web process: sleep, wake and activation
// notices arrive from the host and reach observers on the main loop.

#include "platform/workspace.h"
#include "remote/host_link.h"

#include <map>

namespace pontis::remote {

class RemoteWorkspace final : public platform::Workspace {
public:
    explicit RemoteWorkspace(HostLink link) : m_host(std::move(link)) { }
    bool open_url(std::string const& url, bool activate) override { return m_host.call<&Workspace::open_url>(url, activate); }
    bool launch_application(std::string const& name) override { return m_host.call<&Workspace::launch_application>(name); }
    ObserverId add_observer(Observer) override;
    void remove_observer(ObserverId) override;
    void deliver(platform::WorkspaceNotice, std::optional<platform::RunningApplication> const&);

private:
    Proxy<platform::Workspace> m_host;
    std::map<ObserverId, Observer> m_observers;
    ObserverId m_next { 0 };
};

}
