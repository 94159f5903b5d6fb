/*
 * Starts listening, then makes the main loop's tasks the server's owner before the serving thread
 * runs, so no request is served without an owner.
 */
#include "host/serving/host_server.h"

namespace pontis::host {

std::unique_ptr<HostServer> HostServer::start(std::string* error)
{
    auto server = ipc::Server::listen(error);
    if (!server)
        return nullptr;
    std::unique_ptr<HostServer> host(new HostServer);
    host->m_server = std::move(server);
    host->m_tasks = std::make_unique<MainLoopTasks>();
    host->m_server->set_owner_loop(host->m_tasks.get());
    host->m_thread = std::make_unique<ipc::ServingThread>(*host->m_server);
    host->m_thread->start();
    return host;
}

HostServer::~HostServer()
{
    m_thread.reset();
    // The server drops its pointer to the tasks before they are destroyed.
    m_server->set_owner_loop(nullptr);
    m_tasks.reset();
}

}
