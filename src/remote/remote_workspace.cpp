/*
 * Passes a host notice and its optional application to the observers.
 */
#include "remote/remote_workspace.h"

namespace pontis::remote {

void RemoteWorkspace::deliver(platform::WorkspaceNotice notice, std::optional<platform::RunningApplication> const& app)
{
    m_observers.notify(notice, app);
}

}
