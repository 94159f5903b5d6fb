#include "host/serving/main_loop_tasks.h"

#include <glib-unix.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace pontis::host {

namespace {

// One source does both: its descriptor wakes the loop for posted tasks, and
// its prepare runs at every turn before the loop waits.
struct TaskSource {
    GSource base;
    MainLoopTasks* tasks;
};

gboolean prepare(GSource* source, gint* timeout)
{
    *timeout = -1;
    reinterpret_cast<TaskSource*>(source)->tasks->before_waiting();
    return FALSE;
}

gboolean dispatch(GSource* source, GSourceFunc, gpointer)
{
    reinterpret_cast<TaskSource*>(source)->tasks->run_queued();
    return G_SOURCE_CONTINUE;
}

GSourceFuncs task_source_funcs = { prepare, nullptr, dispatch, nullptr, nullptr, nullptr };

}

MainLoopTasks::MainLoopTasks()
{
    m_event_fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_source = g_source_new(&task_source_funcs, sizeof(TaskSource));
    reinterpret_cast<TaskSource*>(m_source)->tasks = this;
    g_source_set_name(m_source, "pontis host socket tasks");
    g_source_add_unix_fd(m_source, m_event_fd, G_IO_IN);
    g_source_set_can_recurse(m_source, TRUE);
    g_source_attach(m_source, nullptr);
}

MainLoopTasks::~MainLoopTasks()
{
    g_source_destroy(m_source);
    g_source_unref(m_source);
    ::close(m_event_fd);
}

void MainLoopTasks::post(Task task)
{
    {
        std::lock_guard lock(m_lock);
        m_queue.push_back(std::move(task));
    }
    // Every time, so that a nested loop a running task started wakes too.
    std::uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(m_event_fd, &one, sizeof one);
}

void MainLoopTasks::set_before_waiting(Task task)
{
    m_before_waiting = std::move(task);
}

void MainLoopTasks::before_waiting()
{
    if (m_before_waiting)
        m_before_waiting();
}

void MainLoopTasks::run_queued()
{
    std::uint64_t count = 0;
    [[maybe_unused]] auto got = ::read(m_event_fd, &count, sizeof count);
    // One at a time from the shared queue: a task may run a nested loop (a
    // modal dialog) that dispatches this source again, and the tasks after
    // it then run there, still in order.
    for (;;) {
        Task task;
        {
            std::lock_guard lock(m_lock);
            if (m_queue.empty())
                return;
            task = std::move(m_queue.front());
            m_queue.pop_front();
        }
        task();
    }
}

}
