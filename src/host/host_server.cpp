#include "host/host_server.h"

#include <glib-unix.h>

namespace pontis::host {

namespace {

struct Watch {
    ipc::Server* server;
    int client;
};

gboolean on_listen_readable(gint, GIOCondition, gpointer data)
{
    static_cast<ipc::Server*>(data)->accept_pending();
    return G_SOURCE_CONTINUE;
}

gboolean on_client_readable(gint, GIOCondition, gpointer data)
{
    auto* watch = static_cast<Watch*>(data);
    return watch->server->client_readable(watch->client) ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

}

std::unique_ptr<HostServer> HostServer::start(std::string* error)
{
    auto server = ipc::Server::listen(error);
    if (!server)
        return nullptr;
    std::unique_ptr<HostServer> host(new HostServer);
    host->m_server = std::move(server);
    auto* raw = host.get();
    host->m_server->set_client_added([raw](ipc::Server::ClientId id, int fd) {
        auto* watch = new Watch { raw->m_server.get(), id };
        raw->m_client_watches[id] = g_unix_fd_add_full(G_PRIORITY_DEFAULT, fd, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
            on_client_readable, watch, [](gpointer w) { delete static_cast<Watch*>(w); });
    });
    host->m_server->set_client_removed([raw](ipc::Server::ClientId id, int) {
        // The watch removes itself by answering G_SOURCE_REMOVE.
        raw->m_client_watches.erase(id);
    });
    host->m_listen_watch = g_unix_fd_add(host->m_server->listen_fd(), G_IO_IN, on_listen_readable, host->m_server.get());
    return host;
}

HostServer::~HostServer()
{
    if (m_listen_watch)
        g_source_remove(m_listen_watch);
    for (auto const& [id, watch] : m_client_watches)
        g_source_remove(watch);
}

}
