/*
 * Watches a folder tree through one monitor per folder and turns bursts of file events into single
 * calls of the reload function. Events reach changed(), which notes the path, extends the watch to
 * new folders and restarts a one-shot timer; on_quiet() makes the call when that timer runs out.
 * The monitors and the timer hold a plain pointer to the watcher, so the destructor has to detach
 * them all.
 */
#include "host/bundle_watcher.h"

#include "foundation/log.h"

#include <filesystem>

namespace pontis::host {

namespace fs = std::filesystem;

BundleWatcher::BundleWatcher(std::string resources, std::function<void(std::string const&)> reload, unsigned quiet_ms)
    : m_resources(std::move(resources))
    , m_reload(std::move(reload))
    , m_quiet_ms(quiet_ms)
{
    watch_tree(m_resources);
    log_format("Watching %@ (%@ folders) for changes", m_resources, std::to_string(m_monitors.size()));
}

BundleWatcher::~BundleWatcher()
{
    if (m_timer)
        g_source_remove(m_timer);
    for (auto& [path, monitor] : m_monitors) {
        // Disconnecting first matters because a monitor may outlive this unref if something else
        // holds a reference to it.
        g_signal_handlers_disconnect_by_data(monitor, this);
        g_file_monitor_cancel(monitor);
        g_object_unref(monitor);
    }
}

void BundleWatcher::watch_tree(std::string const& folder)
{
    std::error_code ec;
    // Callers pass plain files too, which end here; a folder already in the map is not given a
    // second monitor.
    if (!fs::is_directory(folder, ec) || m_monitors.contains(folder))
        return;
    GFile* file = g_file_new_for_path(folder.c_str());
    GError* error = nullptr;
    GFileMonitor* monitor = g_file_monitor_directory(file, G_FILE_MONITOR_WATCH_MOVES, nullptr, &error);
    g_object_unref(file);
    if (!monitor) {
        log_warning("Cannot watch " + folder + ": " + (error ? error->message : "unknown error"));
        g_clear_error(&error);
        return;
    }
    g_signal_connect(monitor, "changed", G_CALLBACK(on_changed), this);
    m_monitors[folder] = monitor;
    for (auto const& entry : fs::directory_iterator(folder, ec)) {
        if (entry.is_directory(ec))
            watch_tree(entry.path().string());
    }
}

void BundleWatcher::on_changed(GFileMonitor*, GFile* file, GFile* other, GFileMonitorEvent event, gpointer self)
{
    static_cast<BundleWatcher*>(self)->changed(file, other, event);
}

void BundleWatcher::changed(GFile* file, GFile* other, GFileMonitorEvent event)
{
    // Attribute-only changes (an editor touching times) and the middle of a
    // write do not change what the page would load.
    if (event == G_FILE_MONITOR_EVENT_ATTRIBUTE_CHANGED || event == G_FILE_MONITOR_EVENT_PRE_UNMOUNT
        || event == G_FILE_MONITOR_EVENT_UNMOUNTED || event == G_FILE_MONITOR_EVENT_CHANGED)
        return;
    // A rename (how many editors save) names the file it became second.
    char* path = g_file_get_path(event == G_FILE_MONITOR_EVENT_RENAMED && other ? other : file);
    m_last_changed = path ? path : "";
    g_free(path);
    // A new folder may arrive with subfolders already in it, so the whole tree below it is walked.
    if (event == G_FILE_MONITOR_EVENT_CREATED || event == G_FILE_MONITOR_EVENT_MOVED_IN || event == G_FILE_MONITOR_EVENT_RENAMED)
        watch_tree(m_last_changed);
    if (m_timer)
        g_source_remove(m_timer);
    // With 150 ms of quiet, events at 0, 40 and 90 ms give one reload at about 240 ms, naming the
    // last path.
    m_timer = g_timeout_add(m_quiet_ms, on_quiet, this);
}

gboolean BundleWatcher::on_quiet(gpointer data)
{
    auto* self = static_cast<BundleWatcher*>(data);
    // Returning G_SOURCE_REMOVE ends this source, so its id is forgotten before the reload; a
    // later change would otherwise try to remove a timer that no longer exists.
    self->m_timer = 0;
    self->m_reload(self->m_last_changed);
    return G_SOURCE_REMOVE;
}

}
