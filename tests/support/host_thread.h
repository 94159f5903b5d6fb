#pragma once

// A host on threads of its own, served as the host process serves its
// socket: a serving thread reads the connections and answers reads of the
// host's state, and an owner thread (the host's main loop) runs everything
// else in order. Tests block in web-process calls while these answer.

#include "ipc/server.h"
#include "ipc/serving_thread.h"
#include "support/task_thread.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace pontis::test {

using ipc::Server;

// The host's main loop: tasks in the order they were posted, and the
// before-waiting task whenever the queue runs dry.
class OwnerThread final : public ipc::OwnerLoop {
public:
    void post(Task task) override { m_thread.post(std::move(task)); }
    void set_before_waiting(Task task) override { m_thread.set_when_idle(std::move(task)); }
    // Runs `task` on the owner's thread, as the host's own work that no
    // request asked for, and returns once it ran and the turn ended.
    void run(Task task)
    {
        std::mutex done_lock;
        std::condition_variable done_wake;
        bool done = false;
        post([&] {
            task();
            if (Task before = m_thread.when_idle())
                before();
            std::lock_guard lock(done_lock);
            done = true;
            done_wake.notify_all();
        });
        std::unique_lock lock(done_lock);
        done_wake.wait(lock, [&] { return done; });
    }

private:
    TaskThread m_thread;
};

class HostThread {
public:
    // Follows the server's clients itself; whoever serves them later (the
    // host's answers) chains its own client-removed handler after this one.
    explicit HostThread(std::unique_ptr<Server> server)
        : m_server(std::move(server))
    {
        m_owner = std::make_unique<OwnerThread>();
        m_server->set_owner_loop(m_owner.get());
        m_server->set_client_added([this](Server::ClientId id, int) {
            std::lock_guard lock(m_clients_lock);
            m_clients.push_back(id);
        });
        m_server->set_client_removed([this](Server::ClientId id, int) {
            std::lock_guard lock(m_clients_lock);
            std::erase(m_clients, id);
        });
        m_serving = std::make_unique<ipc::ServingThread>(*m_server);
    }
    ~HostThread() { stop(); }
    Server& server() { return *m_server; }
    OwnerThread& owner() { return *m_owner; }
    void start() { m_serving->start(); }
    // Stops reading, then lets what was handed to the owner finish.
    void stop()
    {
        if (!m_serving)
            return;
        m_serving.reset();
        m_owner.reset();
        m_server->set_owner_loop(nullptr);
    }
    // The connections the server still has, by id, as the owner last heard.
    std::vector<Server::ClientId> clients()
    {
        std::lock_guard lock(m_clients_lock);
        return m_clients;
    }

private:
    std::unique_ptr<Server> m_server;
    std::unique_ptr<OwnerThread> m_owner;
    std::unique_ptr<ipc::ServingThread> m_serving;
    std::mutex m_clients_lock;
    std::vector<Server::ClientId> m_clients;
};

}
