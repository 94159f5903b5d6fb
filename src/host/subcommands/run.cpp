// `pontis [BUNDLE] [LINK...]`: runs the bundle in a window until the
// application quits.

#include "host/subcommands/subcommand.h"

#include "foundation/log.h"
#include "host/host_app.h"
#include "host/link_handover.h"
#include "platform/gtk/glib_main_queue.h"
#include "platform/launch_environment.h"
#include "platform/linux/accessibility_switch.h"
#include "platform/linux/compositing_switch.h"
#include "platform/linux/directory_bundle.h"
#include "platform/linux/install_services.h"
#include "platform/linux/standard_services.h"
#include "platform/services.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>

namespace pontis::host {

namespace {

// What the toolkit and the engine read at their start: whether they join an
// accessibility bus, and whether pages are composited.
void choose_accessibility_and_compositing()
{
    bool accessible = linux_platform::AccessibilitySwitch::apply(LinkHandover::session_bus_available());
    log_debug(accessible ? "Accessibility: on, the desktop asks for it" : "Accessibility: off, nothing on the desktop asks for it");
    bool composited = linux_platform::CompositingSwitch::apply();
    log_debug(composited ? "Compositing: on" : "Compositing: off, pages are painted without a GPU");
}

void prefer_x11()
{
    // Page coordinates place windows absolutely, which only X11 allows.
    if (!std::getenv("GDK_BACKEND") && std::getenv("WAYLAND_DISPLAY"))
        platform::LaunchEnvironment::change("GDK_BACKEND", "x11");
}

}

int run_bundle(Invocation& invocation)
{
    auto const& bundle = invocation.bundle;
    choose_accessibility_and_compositing();
    // The preferences store opens while the display and the engine start.
    auto standard_services = std::make_unique<linux_platform::PendingStandardServices>(bundle->identifier());
    prefer_x11();
    // The window's class is the identifier, as the desktop entry's StartupWMClass says.
    g_set_prgname(bundle->identifier().c_str());
    if (!gtk_init_check(&invocation.argc, &invocation.argv)) {
        std::fprintf(stderr, "pontis: cannot open a display (is DISPLAY set?)\n");
        return 1;
    }
    platform::install<platform::MainQueue>(std::make_shared<gtk::GLibMainQueue>());
    linux_platform::install_host_services(bundle);

    HostApp app(std::move(invocation.options), bundle, std::move(standard_services));
    int status = app.run(invocation.argc, invocation.argv);
    platform::uninstall_all();
    return status;
}

}
