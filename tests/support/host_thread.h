#pragma once

// A host's main loop on its own thread, serving an ipc::Server, as the host
// process would: tests block in web-process calls while this answers.

#include "ipc/server.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <poll.h>
#include <thread>
#include <vector>

namespace pontis::test {

using ipc::Server;

class HostThread {
public:
    // Follows the server's clients itself; whoever serves them later (the
    // host's answers) chains its own client-removed handler after this one.
    explicit HostThread(std::unique_ptr<Server> server) : m_server(std::move(server))
    {
        m_server->set_listening_changed([this](bool watch) { m_watch_listening = watch; });
        m_server->set_client_added([this](Server::ClientId id, int) { clients.push_back(id); });
        m_server->set_client_removed([this](Server::ClientId id, int) { std::erase(clients, id); });
    }
    ~HostThread() { stop(); }
    Server& server() { return *m_server; }
    void start()
    {
        m_thread = std::thread([this] { loop(); });
    }
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    void loop()
    {
        while (!m_stop) {
            // Strangers' deadlines and accepting again after a pause.
            m_server->wake_up();
            std::vector<pollfd> fds;
            if (m_watch_listening && m_server->listen_fd() >= 0)
                fds.push_back({ m_server->listen_fd(), POLLIN, 0 });
            auto watched = m_server->clients();
            for (auto const& [id, fd] : watched)
                fds.push_back({ fd, POLLIN, 0 });
            ::poll(fds.data(), fds.size(), 10);
            std::size_t first_client = fds.size() - watched.size();
            for (std::size_t i = 0; i < fds.size(); ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP)))
                    continue;
                if (i < first_client)
                    m_server->accept_pending();
                else if (!m_server->client_readable(watched[i - first_client].first))
                    std::erase(clients, watched[i - first_client].first);
            }
        }
    }

public:
    // The connections the server has, by id.
    std::vector<Server::ClientId> clients;

private:
    std::unique_ptr<Server> m_server;
    std::thread m_thread;
    std::atomic<bool> m_stop { false };
    bool m_watch_listening { true };
};


}
