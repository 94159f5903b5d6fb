#include "extension/extension_services.h"

#include "foundation/log.h"
#include "platform/gtk/glib_main_queue.h"
#include "platform/linux/directory_bundle.h"
#include "platform/linux/syslog_sink.h"
#include "platform/linux/thread_pool.h"
#include "platform/services.h"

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

}

std::shared_ptr<ipc::Client> install_services(StartupInfo const& info)
{
    platform::install<platform::LogSink>(std::make_shared<linux_platform::SyslogSink>("pontis-web", info.verbose));
    auto main_queue = std::make_shared<gtk::GLibMainQueue>();
    platform::install<platform::MainQueue>(main_queue);
    platform::install<platform::BackgroundQueue>(std::make_shared<linux_platform::ThreadPool>());
    std::string error;
    if (auto bundle = linux_platform::DirectoryBundle::open(info.bundle_path, &error))
        platform::install<platform::Bundle>(bundle);
    else
        log_format("Bundle: %@", error);

    std::shared_ptr<ipc::Client> client = ipc::Client::connect(info.socket_path, info.token, &error);
    if (!client) {
        log_format("Cannot reach the host: %@", error);
        return nullptr;
    }
    client->set_defer([main_queue](std::function<void()> task) { main_queue->async(std::move(task)); });
    // The client lives as long as the process; the watch keeps a plain pointer.
    g_unix_fd_add(client->fd(), static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), on_host_readable, client.get());
    return client;
}

}
