#pragma once

// Programs started with posix_spawn. Starts go through one thread made with
// the service, so programs run at the application's priority even when a
// background worker (at the lowest priority) asks for them; one more thread
// follows every running program to its end.

#include "platform/linux/process_follower.h"
#include "platform/process.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace pontis::linux_platform {

class PosixProcesses final : public platform::Processes, public std::enable_shared_from_this<PosixProcesses> {
public:
    PosixProcesses();
    ~PosixProcesses() override;
    std::shared_ptr<platform::Process> make_process() override;

    // Runs `start` on the starting thread and waits for it.
    void run_on_starter(std::function<void()> const& start);
    ProcessFollower& follower() { return *m_follower; }

private:
    struct Request {
        std::function<void()> const* start;
        bool done;
    };
    void serve();
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<Request*> m_requests;
    bool m_stopping { false };
    std::unique_ptr<ProcessFollower> m_follower;
    std::thread m_starter;
};

}
