#pragma once

// The host's idle clock (time since the user's last input), from the web process.

#include "platform/application.h"
#include "remote/host_link.h"

namespace pontis::remote {

class RemoteIdleClock final : public platform::IdleClock {
public:
    explicit RemoteIdleClock(HostLink link)
        : m_host(std::move(link))
    { }
    double seconds_since_last_input() const override { return m_host.call<&IdleClock::seconds_since_last_input>(); }

private:
    Proxy<platform::IdleClock> m_host;
};

}
