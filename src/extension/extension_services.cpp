#include "extension/extension_services.h"

#include "foundation/log.h"
#include "platform/gtk/glib_main_queue.h"
#include "platform/linux/directory_bundle.h"
#include "platform/linux/fontconfig_font_manager.h"
#include "platform/linux/gstreamer_sound_player.h"
#include "platform/linux/file_log_sink.h"
#include "platform/linux/syslog_sink.h"
#include "platform/linux/thread_pool.h"
#include "platform/linux/libnotify_center.h"
#include "platform/linux/standard_services.h"
#include "platform/services.h"
#include "remote/proxy_objects.h"
#include "remote/remote_application.h"
#include "remote/remote_dock_tile.h"
#include "remote/remote_idle_clock.h"
#include "remote/remote_menus.h"
#include "remote/remote_panels.h"
#include "remote/remote_pasteboard.h"
#include "remote/remote_screen.h"
#include "remote/remote_status_bar.h"
#include "remote/remote_printing.h"
#include "remote/remote_software_updater.h"
#include "remote/remote_window.h"
#include "remote/remote_windows.h"
#include "remote/remote_workspace.h"

#include <glib-unix.h>

namespace pontis::extension {

namespace {

gboolean on_host_readable(gint, GIOCondition condition, gpointer data)
{
    auto* client = static_cast<ipc::Client*>(data);
    client->pump();
    if ((condition & (G_IO_HUP | G_IO_ERR)) || !client->is_connected()) {
        log_line("The host went away");
        return G_SOURCE_REMOVE;
    }
    return G_SOURCE_CONTINUE;
}

std::shared_ptr<linux_platform::PendingStandardServices> install_local_services(StartupInfo const& info)
{
    auto system_log = std::make_shared<linux_platform::SyslogSink>("pontis-web", info.verbose);
    install_log_sink(system_log);
    platform::install<platform::MainQueue>(std::make_shared<gtk::GLibMainQueue>());
    platform::install<platform::BackgroundQueue>(std::make_shared<linux_platform::ThreadPool>());
    // Fonts need no display: they are answered here, next to the page.
    platform::install<platform::FontManager>(std::make_shared<linux_platform::FontconfigFontManager>());
    std::string error;
    auto bundle = linux_platform::DirectoryBundle::open(info.bundle_path, &error);
    if (!bundle) {
        log_format("Bundle: %@", error);
        return nullptr;
    }
    platform::install<platform::Bundle>(bundle);
    linux_platform::install_app_log(system_log, "pontis-web", bundle->identifier(), false);
    platform::install<platform::UserNotificationCenter>(std::make_shared<linux_platform::LibnotifyCenter>(bundle->name()));
    platform::install<platform::SoundPlayer>(std::make_shared<linux_platform::GstreamerSoundPlayer>());
    return std::make_shared<linux_platform::PendingStandardServices>(bundle->identifier());
}

}

WebProcessServices install_services(StartupInfo const& info)
{
    WebProcessServices services;
    services.standard_services = install_local_services(info);
    std::string error;
    services.host = ipc::Client::connect(info.socket_path, info.token, &error);
    if (!services.host) {
        log_format("Cannot reach the host: %@", error);
        return services;
    }
    auto* queue = platform::get<platform::MainQueue>();
    services.host->set_defer([queue](std::function<void()> task) { queue->async(std::move(task)); });
    // The client lives as long as the process; the watch keeps a plain pointer.
    g_unix_fd_add(services.host->fd(), static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), on_host_readable, services.host.get());

    services.link = remote::HostLink(services.host);
    auto const& link = services.link;
    services.main_window = link.objects().main_window();
    auto workspace = std::make_shared<remote::RemoteWorkspace>(link);
    link.objects().set_workspace(workspace);
    platform::install<platform::Workspace>(workspace);
    platform::install<platform::Screen>(std::make_shared<remote::RemoteScreen>(link));
    platform::install<platform::Application>(std::make_shared<remote::RemoteApplication>(link));
    platform::install<platform::IdleClock>(std::make_shared<remote::RemoteIdleClock>(link));
    platform::install<platform::SoftwareUpdater>(std::make_shared<remote::RemoteSoftwareUpdater>(link));
    services.menus = std::make_shared<remote::RemoteMenus>(link);
    platform::install<platform::Menus>(services.menus);
    platform::install<platform::Panels>(std::make_shared<remote::RemotePanels>(link));
    platform::install<platform::Pasteboard>(std::make_shared<remote::RemotePasteboard>(link));
    platform::install<platform::StatusBar>(std::make_shared<remote::RemoteStatusBar>(link));
    platform::install<platform::DockTile>(std::make_shared<remote::RemoteDockTile>(link));
    platform::install<platform::Windows>(std::make_shared<remote::RemoteWindows>(link));
    services.printing = std::make_shared<remote::RemotePrinting>(link);
    platform::install<platform::Printing>(services.printing);
    return services;
}

}
