#pragma once

// The services of a web process: the ones that need no display run here;
// the display's are proxies that ask the host over the socket.

#include "extension/remote_services.h"
#include "ipc/client.h"
#include "remote/host_link.h"

#include <memory>
#include <string>

namespace pontis::linux_platform {
class PendingStandardServices;
}

namespace pontis::extension {

struct StartupInfo {
    std::string socket_path;
    std::string token;
    std::string bundle_path;
    bool verbose { false };
};

struct WebProcessServices {
    std::shared_ptr<ipc::Client> host;
    remote::HostLink link;
    RemoteServices remote;
    // The preferences store and the rest of the services in place, opening
    // while the first page loads; installed before a page's script runs.
    std::shared_ptr<linux_platform::PendingStandardServices> standard_services;
};

// Installs every service and connects to the host. Without the host, the
// display's services are missing and their commands answer nothing.
WebProcessServices install_services(StartupInfo const&);

}
