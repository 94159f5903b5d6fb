#pragma once

// The host socket: served on a thread of its own, with the GLib main loop
// as the owner of the host's state. Requests the host's state copy can
// answer are answered on the serving thread; the rest run on the main loop.

#include "host/serving/main_loop_tasks.h"
#include "ipc/server.h"
#include "ipc/serving_thread.h"

#include <memory>

namespace pontis::host {

class HostServer {
public:
    // Call on the main thread.
    static std::unique_ptr<HostServer> start(std::string* error);
    ~HostServer();
    ipc::Server& server() { return *m_server; }

private:
    HostServer() = default;
    // Destroyed in reverse: the thread stops first, then queued tasks go,
    // then the server they would have used.
    std::unique_ptr<ipc::Server> m_server;
    std::unique_ptr<MainLoopTasks> m_tasks;
    std::unique_ptr<ipc::ServingThread> m_thread;
};

}
