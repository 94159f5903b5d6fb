/*
 * Runs queued tasks on worker threads that share one queue under m_mutex, adding workers when too
 * few are idle.
 */
#include "platform/linux/thread_pool.h"

#include <algorithm>
#include <sys/resource.h>

namespace pontis::linux_platform {

ThreadPool::ThreadPool(unsigned threads)
{
    // The core count may be reported as 0, which becomes 2 threads; 16 cores give 8.
    if (threads == 0)
        threads = std::clamp(std::thread::hardware_concurrency(), 2u, 8u);
    for (unsigned i = 0; i < threads; ++i)
        m_threads.emplace_back([this] { work(); });
}

ThreadPool::~ThreadPool()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_ready.notify_all();
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(m_mutex);
        threads.swap(m_threads);
    }
    // Joined without the mutex, since the workers need it to wake and leave.
    for (auto& thread : threads)
        thread.join();
}

void ThreadPool::async(Task task)
{
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
        // Tasks may block for long (a process wait): grow rather than starve.
        if (m_idle < m_tasks.size() && m_threads.size() < max_threads)
            m_threads.emplace_back([this] { work(); });
    }
    m_ready.notify_one();
}

void ThreadPool::work()
{
    // Background priority: the lowest the scheduler offers.
    setpriority(PRIO_PROCESS, 0, 19);
    for (;;) {
        Task task;
        {
            std::unique_lock lock(m_mutex);
            ++m_idle;
            m_ready.wait(lock, [&] { return m_stopping || !m_tasks.empty(); });
            --m_idle;
            // Stopping alone does not end a worker: tasks still queued are run first.
            if (m_tasks.empty())
                return;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        // Run outside the lock, so other workers go on and a task may itself call async.
        task();
    }
}

}
