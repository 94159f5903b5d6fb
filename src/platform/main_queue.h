#pragma once

#include <functional>

namespace pontis::platform {

// The main thread's queue. Everything that touches the page runs there.
class MainQueue {
public:
    using Task = std::function<void()>;
    virtual ~MainQueue() = default;
    // Queues the task and returns at once.
    virtual void async(Task) = 0;
    // Queues the task behind whatever else the main thread has due (the
    // page's timers, input, drawing), for long work done a slice at a time
    // that must not keep the page waiting between its slices.
    virtual void async_when_idle(Task task) { async(std::move(task)); }
    // Runs the task on the main thread and returns when it has run. Called on
    // the main thread itself, it runs the task at once.
    virtual void sync(Task) = 0;
    virtual bool is_main_thread() const = 0;
};

// The global queue of background priority.
class BackgroundQueue {
public:
    using Task = std::function<void()>;
    virtual ~BackgroundQueue() = default;
    virtual void async(Task) = 0;
};

}
