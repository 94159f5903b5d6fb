#include "remote/remote_sidebar.h"

namespace pontis::remote {

std::shared_ptr<RemoteSidebar> RemoteSidebar::of_main_window(HostLink const& link)
{
    // The host refuses the sidebar's operations when its window has none.
    auto sidebar = std::make_shared<RemoteSidebar>(link);
    return sidebar->m_host.try_call<&View::is_hidden>() ? sidebar : nullptr;
}

}
