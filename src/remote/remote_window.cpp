#include "remote/remote_window.h"

#include "remote/remote_sidebar.h"

namespace pontis::remote {

platform::Window::ObserverId RemoteWindow::add_observer(Observer observer)
{
    m_observers.emplace(++m_next, std::move(observer));
    return m_next;
}

void RemoteWindow::remove_observer(ObserverId id)
{
    m_observers.erase(id);
}

std::shared_ptr<platform::VisualEffectView> RemoteWindow::sidebar()
{
    return RemoteSidebar::of_main_window(m_host.link());
}

void RemoteWindow::deliver(platform::WindowNotice notice)
{
    auto observers = m_observers;
    for (auto const& [id, observer] : observers)
        observer(notice, *this);
}

}
