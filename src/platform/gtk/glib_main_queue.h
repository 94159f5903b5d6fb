#pragma once

#include "platform/main_queue.h"

#include <glib.h>
#include <thread>

namespace pontis::gtk {

// The main queue over the GLib main context of the thread that made it.
class GLibMainQueue final : public platform::MainQueue {
public:
    GLibMainQueue();
    ~GLibMainQueue() override;
    void async(Task) override;
    void async_when_idle(Task) override;
    void sync(Task) override;
    bool is_main_thread() const override { return std::this_thread::get_id() == m_main; }

private:
    void attach(Task, int priority);

    GMainContext* m_context;
    std::thread::id m_main;
};

}
