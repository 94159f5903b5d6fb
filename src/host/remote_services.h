#pragma once

// Answers web processes' requests for the display's services from the
// host's own objects, and relays window and system notices to them. Every
// answer is immediate: the host never waits on a web process.

#include "foundation/value.h"
#include "ipc/server.h"

#include <functional>
#include <map>
#include <string>

namespace pontis::shell {
class AppDelegate;
}

namespace pontis::host {

class RemoteServices {
public:
    RemoteServices(ipc::Server&, shell::AppDelegate&);
    ~RemoteServices();

private:
    using Handler = std::function<Value(Value const& args)>;
    Value handle(ipc::Server::ClientId, ipc::Message const&);
    void add_window_operations();
    void add_service_operations();
    void observe_main_window();
    void observe_workspace();

    ipc::Server& m_server;
    shell::AppDelegate& m_delegate;
    std::map<std::string, Handler> m_window_operations;
    std::map<std::string, Handler> m_service_operations;
    std::uint64_t m_window_observer { 0 };
    std::uint64_t m_workspace_observer { 0 };
};

}
