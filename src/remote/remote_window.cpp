/*
 * Fetches the sidebar anew on each request and passes host notices on to this window's observers.
 */
#include "remote/remote_window.h"

#include "remote/remote_sidebar.h"

namespace pontis::remote {

std::shared_ptr<platform::VisualEffectView> RemoteWindow::sidebar()
{
    return RemoteSidebar::of_main_window(m_host.link());
}

void RemoteWindow::deliver(platform::WindowNotice notice)
{
    m_observers.notify(notice, *this);
}

}
