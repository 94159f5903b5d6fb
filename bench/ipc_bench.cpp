// The host socket alone: a blocking request and its reply between two
// threads of one process, the same framing and codec as between the web
// process and the host, without either main loop. Compare with the round
// trip the desktop bench measures from a page.

#include "ipc/client.h"
#include "ipc/server.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <poll.h>
#include <thread>
#include <vector>

using namespace pontis;
using namespace pontis::ipc;

int main()
{
    std::string error;
    auto server = Server::listen(&error);
    if (!server) {
        std::fprintf(stderr, "ipc_bench: %s\n", error.c_str());
        return 1;
    }
    std::vector<int> clients;
    server->set_client_added([&](Server::ClientId, int fd) { clients.push_back(fd); });
    server->set_request_handler([](Server::ClientId, Message const&) -> Value { return Dictionary {}; });
    std::atomic<bool> stop { false };
    std::thread host([&] {
        while (!stop) {
            std::vector<pollfd> fds { { server->listen_fd(), POLLIN, 0 } };
            for (int fd : clients)
                fds.push_back({ fd, POLLIN, 0 });
            ::poll(fds.data(), fds.size(), 10);
            for (auto const& p : fds) {
                if (!(p.revents & (POLLIN | POLLHUP)))
                    continue;
                if (p.fd == server->listen_fd())
                    server->accept_pending();
                else if (!server->client_readable(p.fd))
                    std::erase(clients, p.fd);
            }
        }
    });
    auto client = Client::connect(server->socket_path(), server->token(), &error);
    if (!client) {
        std::fprintf(stderr, "ipc_bench: %s\n", error.c_str());
        stop = true;
        host.join();
        return 1;
    }
    Value request = Dictionary { { "op", "set_title" }, { "args", Dictionary { { "title", "Pontis Bench" } } } };
    constexpr int batch = 2000, batches = 15;
    std::vector<double> per_call;
    for (int b = 0; b < batches; ++b) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < batch; ++i)
            client->request(MessageName::WindowCall, request);
        per_call.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / batch);
    }
    std::sort(per_call.begin(), per_call.end());
    std::printf("socket round trip, request and reply: %6.1f us median per call (%.1f to %.1f over %d batches)\n", per_call[batches / 2],
        per_call.front(), per_call.back(), batches);
    stop = true;
    host.join();
    return 0;
}
