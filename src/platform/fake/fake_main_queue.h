#pragma once

#include "platform/main_queue.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace pontis::fake {

// The main queue of tests: tasks wait until the test drains them, so timing
// never decides an outcome. The thread that made it is the main thread.
class FakeMainQueue final : public platform::MainQueue {
public:
    FakeMainQueue()
        : m_main(std::this_thread::get_id())
    { }

    void async(Task task) override;
    void sync(Task task) override;
    bool is_main_thread() const override { return std::this_thread::get_id() == m_main; }

    // Runs every queued task (and those they queue); answers how many ran.
    std::size_t drain();
    // Drains until `done` holds or the timeout passes; answers `done()`.
    bool run_until(std::function<bool()> const& done, std::chrono::milliseconds timeout = std::chrono::seconds(20));
    std::size_t pending() const;

private:
    std::thread::id m_main;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Task> m_tasks;
};

}
