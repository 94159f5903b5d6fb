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
