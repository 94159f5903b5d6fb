/*
 * Runs tasks on one GLib main context, the thread default of the thread that constructs the queue.
 * Both async forms go through attach, which wraps a task in a one-shot idle source. sync runs the
 * task in place on that thread; elsewhere it queues the task and blocks until it has run, so the
 * loop must be turning.
 */
#include "platform/gtk/glib_main_queue.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace pontis::gtk {

namespace {

gboolean run_task(gpointer data)
{
    std::unique_ptr<platform::MainQueue::Task> task(static_cast<platform::MainQueue::Task*>(data));
    (*task)();
    return G_SOURCE_REMOVE;
}

}

GLibMainQueue::GLibMainQueue()
    : m_context(g_main_context_ref_thread_default())
    , m_main(std::this_thread::get_id())
{ }

GLibMainQueue::~GLibMainQueue()
{
    g_main_context_unref(m_context);
}

void GLibMainQueue::async(Task task)
{
    attach(std::move(task), G_PRIORITY_DEFAULT);
}

void GLibMainQueue::async_when_idle(Task task)
{
    // The engine's timers and drawing sit between the two (WebKit gives
    // them 100 to 110); a source of higher priority that is always ready
    // would keep them from running at all.
    attach(std::move(task), G_PRIORITY_DEFAULT_IDLE);
}

void GLibMainQueue::attach(Task task, int priority)
{
    // An idle source starts at G_PRIORITY_DEFAULT_IDLE, so even ordinary tasks need their priority
    // set.
    GSource* source = g_idle_source_new();
    g_source_set_priority(source, priority);
    g_source_set_callback(source, run_task, new Task(std::move(task)), nullptr);
    g_source_attach(source, m_context);
    // The context keeps its own reference after the attach.
    g_source_unref(source);
}

void GLibMainQueue::sync(Task task)
{
    // Queueing here and then waiting would block the very loop that has to run the task.
    if (is_main_thread()) {
        task();
        return;
    }
    struct Handoff {
        std::mutex mutex;
        std::condition_variable done;
        bool finished { false };
    };
    // Shared, because the waiter can return while the task's lambda is still releasing the mutex.
    auto handoff = std::make_shared<Handoff>();
    async([task = std::move(task), handoff] {
        task();
        std::lock_guard lock(handoff->mutex);
        handoff->finished = true;
        handoff->done.notify_all();
    });
    std::unique_lock lock(handoff->mutex);
    handoff->done.wait(lock, [&] { return handoff->finished; });
}

}
