#pragma once

// The GLib main loop as the host socket's owner loop: tasks posted from the
// serving thread run on the main thread in the order they came, woken by an
// eventfd the loop watches.

#include "ipc/server.h"

#include <deque>
#include <mutex>

typedef struct _GSource GSource;

namespace pontis::host {

class MainLoopTasks final : public ipc::OwnerLoop {
public:
    // Attaches to the calling thread's default main context.
    MainLoopTasks();
    ~MainLoopTasks() override;

    void post(Task) override;
    void set_before_waiting(Task) override;

    // The main thread: runs what is queued now.
    void run_queued();
    void before_waiting();

private:
    int m_event_fd { -1 };
    GSource* m_source { nullptr };
    std::mutex m_lock;
    std::deque<Task> m_queue;
    Task m_before_waiting;
};

}
