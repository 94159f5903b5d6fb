/*
 * Starts the services of a web process in two steps: those that run in place, then the connection
 * to the host with the proxies that depend on it. The order matters, since the connection logs its
 * failures and takes the main queue, both of which the first step installs. From then on the main
 * loop watches the socket and pumps the client whenever it turns readable.
 */
#include "extension/extension_services.h"

#include "foundation/log.h"
#include "platform/gtk/glib_main_queue.h"
#include "platform/linux/directory_bundle.h"
#include "platform/linux/file_log_sink.h"
#include "platform/linux/install_services.h"
#include "platform/linux/standard_services.h"
#include "platform/linux/syslog_sink.h"
#include "platform/services.h"

#include <glib-unix.h>

namespace pontis::extension {

namespace {

gboolean on_host_readable(gint, GIOCondition condition, gpointer data)
{
    auto* client = static_cast<ipc::Client*>(data);
    client->pump();
    // The pump runs before this test, so input that arrived together with the hang-up is still
    // offered to the client. The watch must then go, or the closed socket would stay ready and
    // wake the loop without end.
    if ((condition & (G_IO_HUP | G_IO_ERR)) || !client->is_connected()) {
        log_line("The host went away");
        return G_SOURCE_REMOVE;
    }
    return G_SOURCE_CONTINUE;
}

// The log, the main queue and the services that run in place; answers the
// standard services, opening meanwhile (none without the bundle).
std::shared_ptr<linux_platform::PendingStandardServices> install_local_services(StartupInfo const& info)
{
    auto system_log = std::make_shared<linux_platform::SyslogSink>("pontis-web", info.verbose);
    install_log_sink(system_log);
    platform::install<platform::MainQueue>(std::make_shared<gtk::GLibMainQueue>());
    std::string error;
    auto bundle = linux_platform::DirectoryBundle::open(info.bundle_path, &error);
    // Runs before the check below, so it is also reached with an empty bundle.
    linux_platform::install_web_process_services(bundle);
    if (!bundle) {
        log_format("Bundle: %@", error);
        return nullptr;
    }
    linux_platform::install_app_log(system_log, "pontis-web", bundle->identifier(), false);
    return std::make_shared<linux_platform::PendingStandardServices>(bundle->identifier());
}

// The host's socket, pumped from the main loop.
std::shared_ptr<ipc::Client> connect_to_host(StartupInfo const& info)
{
    std::string error;
    auto host = ipc::Client::connect(info.socket_path, info.token, &error);
    if (!host) {
        log_format("Cannot reach the host: %@", error);
        return nullptr;
    }
    auto* queue = platform::get<platform::MainQueue>();
    // Work the client defers goes through the main queue and runs in a later turn of the loop, not
    // inside the caller.
    host->set_defer([queue](std::function<void()> task) { queue->async(std::move(task)); });
    // The client lives as long as the process; the watch keeps a plain pointer.
    g_unix_fd_add(host->fd(), static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), on_host_readable, host.get());
    return host;
}

}

WebProcessServices install_services(StartupInfo const& info)
{
    WebProcessServices services;
    services.standard_services = install_local_services(info);
    services.host = connect_to_host(info);
    // The local services stay usable here, while the link and the proxies keep their default
    // state.
    if (!services.host)
        return services;
    services.link = remote::HostLink(services.host);
    services.remote = install_remote_services(services.link);
    return services;
}

}
