/*
 * Declares the object whose members the page calls and reads. Paths, credentials and the debug
 * flag are copied out of fields filled at construction, while idle time and dropped files are
 * worked out on each read. Notification calls go straight to a NotificationRecords member, and
 * native code feeds the object through add_files() and the receive functions.
 */
#pragma once

// The application-level command, and the namespace object itself: the
// page's `Pontis` is the App, and every other service hangs under it.

#include "bridge/export_table.h"
#include "commands/app/notification_records.h"
#include "commands/page/command.h"
#include "foundation/maybe.h"
#include "foundation/value.h"
#include "platform/workspace.h"

#include <optional>
#include <string>
#include <vector>

namespace pontis::commands {

class App final : public Command {
    PONTIS_SCRIPT_CLASS
public:
    // For the page in `web_view`: alert sheets of `notify` attach to the window the
    // provider answers.
    explicit App(std::shared_ptr<platform::WebView> const& web_view, NotificationPoster::WindowProvider main_window = {});
    // Takes the workspace observer away again, which is why it is not defaulted.
    ~App() override;

    void terminate();
    void activate();
    void hide();
    void unhide();
    void beep();
    void bounce();
    void check_for_updates();
    void set_custom_user_agent(Text text);
    void open_url(Text url, bool in_background);
    void launch(Text name);
    void notify(Value options) { m_notifications.notify(options); }
    void close_notification(Text id) { m_notifications.close_notification(id); }
    Value notifications() const { return m_notifications.notifications(); }

    double idle_time() const;
    std::string application_path() const { return m_application_path; }
    std::string resource_path() const { return m_resource_path; }
    std::string documents_path() const { return m_documents_path; }
    std::string downloads_path() const { return m_downloads_path; }
    std::string library_path() const { return m_library_path; }
    std::string home_path() const { return m_home_path; }
    std::string temp_path() const { return m_temp_path; }
    std::string consumer_key() const { return m_consumer_key; }
    std::string consumer_secret() const { return m_consumer_secret; }
    bool debug_sync() const { return m_debug_sync; }
    Value dropped_files() const;

    // Native only.
    void add_files(std::vector<std::string> paths);
    // These three are reached from the workspace observer, and each sends one event to the page,
    // except an activation without an application.
    void receive_sleep_notification();
    void receive_wake_notification();
    void receive_activate_notification(std::optional<platform::RunningApplication> const&);

private:
    void fill_folders();
    void register_workspace_notices();

    // Read once at construction; a path whose service is missing stays empty.
    std::string m_application_path;
    std::string m_resource_path;
    std::string m_documents_path;
    std::string m_library_path;
    std::string m_downloads_path;
    std::string m_home_path;
    std::string m_temp_path;
    std::string m_consumer_key;
    std::string m_consumer_secret;
    bool m_debug_sync { false };
    // Unset until the first drop, which differs from a drop of no files.
    std::optional<std::vector<std::string>> m_dropped_files;
    NotificationRecords m_notifications;
    // 0 while no observer is registered.
    platform::Workspace::ObserverId m_workspace_observer { 0 };
    // Holds this object's address for the observer to reach through a weak pointer. Nothing else
    // may keep a lasting shared copy, or the observer would go on using the address after
    // destruction. Declared last, it is destroyed first, so the weak pointer expires before the
    // other fields go.
    std::shared_ptr<App*> m_alive { std::make_shared<App*>(this) };
};

}
