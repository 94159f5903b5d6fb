/*
 * Picks the window a sheet hangs on: the asked one if it is a RemoteWindow, otherwise the main
 * window.
 */
#include "remote/remote_panels.h"

#include "remote/proxy_objects.h"
#include "remote/remote_window.h"

namespace pontis::remote {

std::shared_ptr<platform::Window> RemotePanels::sheet_window(std::shared_ptr<platform::Window> const& asked) const
{
    if (std::dynamic_pointer_cast<RemoteWindow>(asked))
        return asked;
    return m_host.link().objects().main_window();
}

}
