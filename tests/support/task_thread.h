#pragma once

// One thread that runs posted tasks in the order they were posted, as a main
// loop or a serial worker does. What was posted before the thread is told to
// stop still runs; an optional idle task runs whenever the queue runs dry.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace pontis::test {

class TaskThread {
public:
    using Task = std::function<void()>;

    TaskThread()
        : m_thread([this] { loop(); })
    { }
    ~TaskThread()
    {
        {
            std::lock_guard lock(m_lock);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    TaskThread(TaskThread const&) = delete;
    TaskThread& operator=(TaskThread const&) = delete;

    void post(Task task)
    {
        {
            std::lock_guard lock(m_lock);
            m_tasks.push_back(std::move(task));
        }
        m_wake.notify_all();
    }
    // Runs on the thread each time the queue runs dry, before it waits.
    void set_when_idle(Task task)
    {
        std::lock_guard lock(m_lock);
        m_when_idle = std::move(task);
    }
    Task when_idle()
    {
        std::lock_guard lock(m_lock);
        return m_when_idle;
    }

private:
    void loop()
    {
        std::unique_lock lock(m_lock);
        for (;;) {
            if (m_tasks.empty() && m_when_idle && !m_stop) {
                Task idle = m_when_idle;
                lock.unlock();
                idle();
                lock.lock();
            }
            m_wake.wait(lock, [this] { return m_stop || !m_tasks.empty(); });
            if (m_tasks.empty())
                return;
            Task task = std::move(m_tasks.front());
            m_tasks.pop_front();
            lock.unlock();
            task();
            lock.lock();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<Task> m_tasks;
    Task m_when_idle;
    bool m_stop { false };
    // Last: the thread starts once everything it reads exists.
    std::thread m_thread;
};

}
