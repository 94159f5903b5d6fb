#pragma once

// `pontis --watch`: reloads the page when a file under the bundle's
// resources changes. Every folder gets a GFileMonitor (they do not recurse);
// folders made later are watched as they appear. A burst of changes (an
// editor's save is several) reloads once, after `quiet_ms` without another.

#include <gio/gio.h>

#include <functional>
#include <map>
#include <string>

namespace pontis::host {

class BundleWatcher {
public:
    BundleWatcher(std::string resources, std::function<void(std::string const& changed)> reload, unsigned quiet_ms = 150);
    ~BundleWatcher();
    BundleWatcher(BundleWatcher const&) = delete;
    BundleWatcher& operator=(BundleWatcher const&) = delete;

    std::size_t watched_folders() const { return m_monitors.size(); }

private:
    void watch_tree(std::string const& folder);
    void changed(GFile* file, GFile* other, GFileMonitorEvent event);
    static void on_changed(GFileMonitor*, GFile* file, GFile*, GFileMonitorEvent event, gpointer self);
    static gboolean on_quiet(gpointer self);

    std::string m_resources;
    std::function<void(std::string const&)> m_reload;
    unsigned m_quiet_ms;
    std::map<std::string, GFileMonitor*> m_monitors;
    guint m_timer { 0 };
    std::string m_last_changed;
};

}
