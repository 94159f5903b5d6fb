#include "remote/remote_workspace.h"

namespace pontis::remote {

platform::Workspace::ObserverId RemoteWorkspace::add_observer(Observer observer)
{
    m_observers.emplace(++m_next, std::move(observer));
    return m_next;
}

void RemoteWorkspace::remove_observer(ObserverId id)
{
    m_observers.erase(id);
}

void RemoteWorkspace::deliver(platform::WorkspaceNotice notice, std::optional<platform::RunningApplication> const& app)
{
    auto observers = m_observers;
    for (auto const& [id, observer] : observers)
        observer(notice, app);
}

}
