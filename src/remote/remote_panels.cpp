#include "remote/remote_panels.h"

#include "remote/proxy_objects.h"
#include "remote/remote_window.h"

namespace pontis::remote {

std::shared_ptr<platform::Window> RemotePanels::main_window() const
{
    return m_host.link().objects().main_window();
}

}
