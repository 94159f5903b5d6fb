/*
 * Asks the host session whether a sidebar exists before making a proxy, and returns null
 * otherwise.
 */
#include "remote/remote_sidebar.h"

#include "remote/remote_session.h"

namespace pontis::remote {

std::shared_ptr<RemoteSidebar> RemoteSidebar::of_main_window(HostLink const& link)
{
    return RemoteSession(link).has_sidebar() ? std::make_shared<RemoteSidebar>(link) : nullptr;
}

}
