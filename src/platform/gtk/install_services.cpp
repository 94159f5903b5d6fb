/*
 * Creates the GTK implementations of the platform interfaces and registers them by interface type.
 * The installation runs straight through once per call, with the menus last. Most services are
 * handed over as soon as they are made; the application service is also kept under its concrete
 * type, because the caller gets that same object back.
 */
#include "platform/gtk/install_services.h"

#include "platform/gtk/gio_workspace.h"
#include "platform/gtk/gtk_application.h"
#include "platform/gtk/gtk_dock_tile.h"
#include "platform/gtk/gtk_menus.h"
#include "platform/gtk/gtk_panels.h"
#include "platform/gtk/gtk_pasteboard.h"
#include "platform/gtk/gtk_printing.h"
#include "platform/gtk/gtk_screen.h"
#include "platform/gtk/gtk_software_updater.h"
#include "platform/gtk/gtk_status_bar.h"
#include "platform/gtk/gtk_warm_web_process.h"
#include "platform/gtk/gtk_window.h"
#include "platform/gtk/gtk_windows.h"
#include "platform/gtk/x_idle_clock.h"
#include "platform/services.h"

namespace pontis::gtk {

namespace {

// One menus object serves both the presenter and the installed service, and the presenter's
// captured copy shares its ownership. The quit action holds `application` as a bare pointer
// without taking a reference, so the application must still exist when the action runs.
void install_menus(GApplication* application, std::string const& application_name)
{
    auto menus = std::make_shared<GtkMenus>();
    menus->add_standard_menus(application_name, [application] { g_application_quit(application); });
    GtkShellWindow::set_menu_presenter([menus](GtkWidget* anchor, GdkEvent const* event) { menus->show_main_menu(anchor, event); });
    platform::install<platform::Menus>(menus);
}

}

std::shared_ptr<GtkShellApplication> install_services(
    GApplication* application, platform::Bundle const& bundle, WebKitWebContext* context, std::unique_ptr<GtkWarmWebProcess> warm_process)
{
    auto shell_application = std::make_shared<GtkShellApplication>(application);
    platform::install<platform::Application>(shell_application);
    // Ownership of the warm process moves into the windows service here; `warm_process` is null
    // from this point on.
    platform::install<platform::Windows>(std::make_shared<GtkWindows>(context, std::move(warm_process)));
    platform::install<platform::Screen>(std::make_shared<GtkScreen>());
    auto workspace = std::make_shared<GioWorkspace>();
    // Watching is started before the workspace is installed, so whoever looks the service up finds
    // it already watching.
    workspace->watch_active_window();
    platform::install<platform::Workspace>(workspace);
    platform::install<platform::IdleClock>(std::make_shared<XIdleClock>());
    // A bundle without an update feed passes an empty string here.
    platform::install<platform::SoftwareUpdater>(
        std::make_shared<GtkSoftwareUpdater>(bundle.name(), bundle.version(), bundle.info_value("updateFeed").value_or("")));
    platform::install<platform::Panels>(std::make_shared<GtkPanels>());
    platform::install<platform::Pasteboard>(std::make_shared<GtkPasteboard>());
    platform::install<platform::Printing>(std::make_shared<GtkPrinting>());
    platform::install<platform::StatusBar>(std::make_shared<GtkStatusBar>(bundle.identifier()));
    platform::install<platform::DockTile>(std::make_shared<GtkDockTile>(bundle.identifier()));
    install_menus(application, bundle.name());
    return shell_application;
}

}
