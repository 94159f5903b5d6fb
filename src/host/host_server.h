/*
 * Owns the IPC server together with the main loop sources that drive it; instances come from the
 * static start method, since the constructor is private.
 */
#pragma once

// The host socket on the GLib main loop.

#include "ipc/server.h"

#include <map>
#include <memory>

namespace pontis::host {

class HostServer {
public:
    static std::unique_ptr<HostServer> start(std::string* error);
    ~HostServer();
    ipc::Server& server() { return *m_server; }
    void wake_up_fired();

private:
    HostServer() = default;
    void watch_listening(bool);
    std::unique_ptr<ipc::Server> m_server;
    // Zero means that no such source is installed.
    unsigned m_listen_watch { 0 };
    unsigned m_wake_up { 0 };
    std::map<int, unsigned> m_client_watches;
};

}
