#pragma once

// The services of a web process: the ones that need no display run here;
// the display's are proxies that ask the host over the socket.

#include "ipc/client.h"

#include <memory>
#include <string>

namespace pontis::extension {

struct StartupInfo {
    std::string socket_path;
    std::string token;
    std::string bundle_path;
    bool verbose { false };
};

// Installs every service; answers the host connection (null when the host
// could not be reached, in which case display services answer nothing).
std::shared_ptr<ipc::Client> install_services(StartupInfo const&);

}
