/*
 * Runs the IPC server from GLib main loop sources: one for the listening socket, one for each
 * connected client and at most one timer. The server reports through callbacks when clients come
 * and go, when accepting pauses and when it wants to be woken, and the host adds or removes
 * sources to match. The sources hold bare pointers, so the destructor removes them before the
 * server member is destroyed.
 */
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

gboolean on_wake_up(gpointer data)
{
    auto* host = static_cast<HostServer*>(data);
    host->wake_up_fired();
    return G_SOURCE_REMOVE;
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
    // The source owns its Watch: the destroy function deletes it whenever the source goes, by
    // removal or by the handler's own answer.
    host->m_server->set_client_added([raw](ipc::Server::ClientId id, int fd) {
        auto* watch = new Watch { raw->m_server.get(), id };
        raw->m_client_watches[id] = g_unix_fd_add_full(G_PRIORITY_DEFAULT, fd, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
            on_client_readable, watch, [](gpointer w) { delete static_cast<Watch*>(w); });
    });
    host->m_server->set_client_removed([raw](ipc::Server::ClientId id, int) {
        // A client can end outside its own watch (a stranger's time runs
        // out); its descriptor number may come back at once for another.
        auto watch = raw->m_client_watches.find(id);
        if (watch == raw->m_client_watches.end())
            return;
        g_source_remove(watch->second);
        raw->m_client_watches.erase(watch);
    });
    host->m_server->set_listening_changed([raw](bool watch) { raw->watch_listening(watch); });
    host->m_server->set_wake_up_requested([raw](std::chrono::milliseconds delay) {
        // A new request replaces the pending timer. The timer runs one millisecond longer than
        // asked, so a delay of 0 gives 1.
        if (raw->m_wake_up)
            g_source_remove(raw->m_wake_up);
        raw->m_wake_up = g_timeout_add(static_cast<guint>(delay.count()) + 1, on_wake_up, raw);
    });
    // Listening starts last, when the callbacks are in place to see the first client.
    host->watch_listening(true);
    return host;
}

void HostServer::watch_listening(bool watch)
{
    // Removing the watch while accepting is paused keeps a readable
    // listening socket from waking the loop over and over.
    if (watch && !m_listen_watch)
        m_listen_watch = g_unix_fd_add(m_server->listen_fd(), G_IO_IN, on_listen_readable, m_server.get());
    if (!watch && m_listen_watch) {
        g_source_remove(m_listen_watch);
        m_listen_watch = 0;
    }
}

void HostServer::wake_up_fired()
{
    // Cleared before the call, because the server may ask for another wake-up from inside it;
    // clearing afterwards would lose the new timer's id.
    m_wake_up = 0;
    m_server->wake_up();
}

HostServer::~HostServer()
{
    if (m_listen_watch)
        g_source_remove(m_listen_watch);
    if (m_wake_up)
        g_source_remove(m_wake_up);
    for (auto const& [id, watch] : m_client_watches)
        g_source_remove(watch);
}

}
