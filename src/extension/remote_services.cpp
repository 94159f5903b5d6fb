/*
 * Makes the proxies for the display's services, all over one link, and registers each under its
 * platform interface, where the rest of the process finds it. The main window is the exception: it
 * comes from the link's own objects and is only returned, not registered. The caller needs a
 * connected link, as the proxies are built on it.
 */
#include "extension/remote_services.h"

#include "platform/services.h"
#include "remote/proxy_objects.h"
#include "remote/remote_application.h"
#include "remote/remote_dock_tile.h"
#include "remote/remote_idle_clock.h"
#include "remote/remote_menus.h"
#include "remote/remote_panels.h"
#include "remote/remote_pasteboard.h"
#include "remote/remote_printing.h"
#include "remote/remote_screen.h"
#include "remote/remote_software_updater.h"
#include "remote/remote_status_bar.h"
#include "remote/remote_window.h"
#include "remote/remote_windows.h"
#include "remote/remote_workspace.h"

namespace pontis::extension {

RemoteServices install_remote_services(remote::HostLink const& link)
{
    RemoteServices services;
    services.main_window = link.objects().main_window();
    auto workspace = std::make_shared<remote::RemoteWorkspace>(link);
    // One workspace object serves both the link's objects and the registry, so that what arrives
    // through the link and what commands look up meet in the same instance.
    link.objects().set_workspace(workspace);
    platform::install<platform::Workspace>(workspace);
    platform::install<platform::Screen>(std::make_shared<remote::RemoteScreen>(link));
    platform::install<platform::Application>(std::make_shared<remote::RemoteApplication>(link));
    platform::install<platform::IdleClock>(std::make_shared<remote::RemoteIdleClock>(link));
    platform::install<platform::SoftwareUpdater>(std::make_shared<remote::RemoteSoftwareUpdater>(link));
    // Kept under its concrete type for the caller as well; the registry alone would give back only
    // the interface.
    services.menus = std::make_shared<remote::RemoteMenus>(link);
    platform::install<platform::Menus>(services.menus);
    platform::install<platform::Panels>(std::make_shared<remote::RemotePanels>(link));
    platform::install<platform::Pasteboard>(std::make_shared<remote::RemotePasteboard>(link));
    platform::install<platform::StatusBar>(std::make_shared<remote::RemoteStatusBar>(link));
    platform::install<platform::DockTile>(std::make_shared<remote::RemoteDockTile>(link));
    platform::install<platform::Windows>(std::make_shared<remote::RemoteWindows>(link));
    platform::install<platform::Printing>(std::make_shared<remote::RemotePrinting>(link));
    return services;
}

}
