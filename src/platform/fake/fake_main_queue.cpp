/*
 * Holds tasks in a queue that runs only when the main thread drains it. One mutex guards both the
 * queue and the flags sync() waits on, and one condition variable announces changes to either.
 */
#include "platform/fake/fake_main_queue.h"

#include <memory>

namespace pontis::fake {

void FakeMainQueue::async(Task task)
{
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    m_changed.notify_all();
}

void FakeMainQueue::sync(Task task)
{
    if (is_main_thread()) {
        task();
        return;
    }
    // Another thread blocks below until the main thread drains, so a test must keep draining.
    auto done = std::make_shared<bool>(false);
    async([task = std::move(task), done, this] {
        task();
        {
            // Set under the mutex, or the waiter could miss the wake-up between its check and its
            // sleep.
            std::lock_guard lock(m_mutex);
            *done = true;
        }
        m_changed.notify_all();
    });
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return *done; });
}

std::size_t FakeMainQueue::drain()
{
    std::size_t ran = 0;
    for (;;) {
        Task task;
        {
            std::lock_guard lock(m_mutex);
            if (m_tasks.empty())
                return ran;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        // Runs unlocked, so the task may queue others.
        task();
        ++ran;
    }
}

bool FakeMainQueue::run_until(std::function<bool()> const& done, std::chrono::milliseconds timeout)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        drain();
        if (done())
            return true;
        std::unique_lock lock(m_mutex);
        // Only a queued task or the deadline wakes this; a condition that changes without a task
        // is noticed at the deadline.
        if (!m_changed.wait_until(lock, deadline, [&] { return !m_tasks.empty(); }))
            break;
    }
    drain();
    return done();
}

std::size_t FakeMainQueue::pending() const
{
    std::lock_guard lock(m_mutex);
    return m_tasks.size();
}

}
