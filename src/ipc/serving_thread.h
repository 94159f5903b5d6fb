#pragma once

// Runs a Server on a thread of its own: accepting, reading and the
// strangers' deadlines, so that requests answered from the host's state
// never wait for the owner's loop to wake.

#include "ipc/server.h"

#include <atomic>
#include <chrono>
#include <optional>
#include <poll.h>
#include <thread>
#include <vector>

namespace pontis::ipc {

class ServingThread {
public:
    // Takes over the server's listening and wake-up callbacks.
    explicit ServingThread(Server&);
    ~ServingThread();
    ServingThread(ServingThread const&) = delete;
    ServingThread& operator=(ServingThread const&) = delete;

    void start();
    // Returns once the thread has ended; the server is then idle.
    void stop();

private:
    void loop();
    int poll_timeout() const;
    int wait(std::vector<pollfd>&, std::optional<std::chrono::steady_clock::time_point> spin_until);
    // Long enough for a page's next call in a loop, short enough to cost
    // nothing much when none comes.
    static constexpr std::chrono::microseconds spin_after_request { 50 };

    Server& m_server;
    std::thread m_thread;
    int m_wake_fd { -1 };
    std::atomic<bool> m_stop { false };
    // Touched by the server's callbacks, which run on the serving thread.
    bool m_watch_listening { true };
    std::optional<Server::Clock::time_point> m_wake_up_at;
};

}
