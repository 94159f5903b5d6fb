#pragma once

#include "platform/main_queue.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace pontis::linux_platform {

// The global queue of background priority: worker threads at the lowest
// scheduling priority.
class ThreadPool final : public platform::BackgroundQueue {
public:
    explicit ThreadPool(unsigned threads = 0);
    ~ThreadPool() override;
    void async(Task task) override;

private:
    void work();
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<Task> m_tasks;
    std::vector<std::thread> m_threads;
    bool m_stopping { false };
    std::size_t m_idle { 0 };
    static constexpr std::size_t max_threads = 64;
};

}
