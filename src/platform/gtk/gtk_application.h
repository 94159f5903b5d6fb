#pragma once

// The application object, the idle clock and the workspace on the desktop.

#include "platform/application.h"
#include "platform/workspace.h"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <map>

namespace pontis::gtk {

class GtkShellApplication final : public platform::Application {
public:
    explicit GtkShellApplication(GApplication* application) : m_application(application) { }
    ~GtkShellApplication() override;
    void terminate() override;
    void activate_ignoring_other_apps() override;
    void hide() override;
    void unhide() override;
    void beep() override;
    void request_user_attention(platform::AttentionRequest) override;
    void set_url_handler(std::function<void(std::string const&)> handler) override { m_url_handler = std::move(handler); }
    // A link reached the application (from this process's command line or another's).
    void open_link(std::string const& link);

private:
    void forget_hidden();

    GApplication* m_application;
    // The windows hide() took away, each cleared when its window is destroyed.
    std::vector<GtkWindow*> m_hidden;
    std::function<void(std::string const&)> m_url_handler;
    std::vector<std::string> m_pending_links;
};

// Seconds since the last input, from the X server's screen saver extension.
class XIdleClock final : public platform::IdleClock {
public:
    double seconds_since_last_input() const override;
};

// URLs and applications through GIO; sleep and wake from logind.
class GioWorkspace final : public platform::Workspace {
public:
    GioWorkspace();
    ~GioWorkspace() override;
    bool open_url(std::string const& url, bool activate) override;
    bool launch_application(std::string const& name) override;
    ObserverId add_observer(Observer) override;
    void remove_observer(ObserverId) override;
    void post(platform::WorkspaceNotice, std::optional<platform::RunningApplication> const&);
    // Follows the window manager's active window (X11) for activation notices.
    void watch_active_window();

private:
    static GdkFilterReturn on_root_event(GdkXEvent*, GdkEvent*, gpointer);
    void active_window_changed();
    unsigned long m_active_window { 0 };
    static void on_logind_signal(GDBusConnection*, gchar const*, gchar const*, gchar const*, gchar const*, GVariant*, gpointer);
    GDBusConnection* m_system_bus { nullptr };
    guint m_sleep_subscription { 0 };
    std::map<ObserverId, Observer> m_observers;
    ObserverId m_next { 0 };
};

}
