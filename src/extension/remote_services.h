#pragma once

// The services a web process asks the host for: every display service is a
// proxy (src/remote) that calls the host over the socket.

#include "remote/host_link.h"

#include <memory>

namespace pontis::remote {
class RemoteMenus;
class RemoteWindow;
}

namespace pontis::extension {

// The proxies the extension uses itself, beside their interfaces.
struct RemoteServices {
    std::shared_ptr<remote::RemoteWindow> main_window;
    std::shared_ptr<remote::RemoteMenus> menus;
};

// Installs a proxy for the application, windows, screen, workspace, idle
// clock, software updates, menus, panels, pasteboard, printing, status item
// and dock tile, all over `link`.
RemoteServices install_remote_services(remote::HostLink const& link);

}
