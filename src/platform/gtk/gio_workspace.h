/*
 * Desktop services behind the platform Workspace interface, plus a relay for workspace notices.
 * Observers join through add_observer, and post hands a notice and its optional application on to
 * them through m_observers. The two static callbacks are called by GDK and GDBus as plain C
 * functions, so they can reach the object only through their gpointer argument.
 */
#pragma once

#include "platform/observers.h"
#include "platform/workspace.h"

#include <gdk/gdk.h>
#include <gio/gio.h>

namespace pontis::gtk {

// URLs and applications through GIO; sleep and wake from logind.
class GioWorkspace final : public platform::Workspace {
public:
    GioWorkspace();
    ~GioWorkspace() override;
    bool open_url(std::string const& url, bool activate) override;
    bool launch_application(std::string const& name) override;
    ObserverId add_observer(Observer observer) override { return m_observers.add(std::move(observer)); }
    void remove_observer(ObserverId id) override { m_observers.remove(id); }
    void post(platform::WorkspaceNotice notice, std::optional<platform::RunningApplication> const& application)
    {
        m_observers.notify(notice, application);
    }
    // Follows the window manager's active window (X11) for activation notices.
    void watch_active_window();

private:
    static GdkFilterReturn on_root_event(GdkXEvent*, GdkEvent*, gpointer);
    void active_window_changed();
    unsigned long m_active_window { 0 };
    static void on_logind_signal(GDBusConnection*, gchar const*, gchar const*, gchar const*, gchar const*, GVariant*, gpointer);
    GDBusConnection* m_system_bus { nullptr };
    // GDBus subscription ids are never 0, so 0 can stand for no subscription.
    guint m_sleep_subscription { 0 };
    platform::Observers<Observer> m_observers;
};

}
