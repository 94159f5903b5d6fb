#pragma once

// The host's update check, from the web process: the host's dialog offers
// a newer version.

#include "platform/application.h"
#include "remote/host_link.h"

namespace pontis::remote {

class RemoteSoftwareUpdater final : public platform::SoftwareUpdater {
public:
    explicit RemoteSoftwareUpdater(HostLink link)
        : m_host(std::move(link))
    { }
    void check_for_updates() override { m_host.call<&SoftwareUpdater::check_for_updates>(); }

private:
    Proxy<platform::SoftwareUpdater> m_host;
};

}
