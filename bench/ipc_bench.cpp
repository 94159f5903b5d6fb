// The host socket alone: a blocking request and its reply between two
// threads of one process, the same framing and codec as between the web
// process and the host, without either main loop. Compare with the round
// trip the desktop bench measures from a page.

#include "ipc/client.h"
#include "ipc/server.h"
#include "support/host_thread.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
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
    test::HostThread host(std::move(server));
    host.server().set_request_handler([](Server::ClientId, Message const&) -> Value { return Dictionary {}; });
    host.start();
    auto client = Client::connect(host.server().socket_path(), host.server().token(), &error);
    if (!client) {
        std::fprintf(stderr, "ipc_bench: %s\n", error.c_str());
        return 1;
    }
    // A frame of the size and shape the page's calls send.
    Value request = Array { "window", "set_title", 0.0, "Pontis Bench" };
    constexpr int batch = 2000, batches = 15;
    std::vector<double> per_call;
    for (int b = 0; b < batches; ++b) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < batch; ++i)
            client->request(MessageName::Call, request);
        per_call.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / batch);
    }
    std::sort(per_call.begin(), per_call.end());
    std::printf("socket round trip, request and reply: %6.1f us median per call (%.1f to %.1f over %d batches)\n", per_call[batches / 2],
        per_call.front(), per_call.back(), batches);
    return 0;
}
