#pragma once

// What the host installs of this backend: its services on the display, one
// per interface of platform/.

#include "platform/bundle.h"

#include <gio/gio.h>
#include <webkit2/webkit2.h>

#include <memory>

namespace pontis::gtk {

class GtkShellApplication;
class GtkWarmWebProcess;

// The application, windows (their web views in `context`, the first on the
// web process started ahead), screen, workspace, idle clock, software
// updates, panels, pasteboard, printing, status item, dock tile and menus
// (the standard ones; their Quit quits `application`). Answers the
// application service, through which links arrive.
std::shared_ptr<GtkShellApplication> install_services(
    GApplication* application, platform::Bundle const& bundle, WebKitWebContext* context, std::unique_ptr<GtkWarmWebProcess> warm_process);

}
