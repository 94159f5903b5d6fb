#pragma once

// The application-level command, and the namespace object itself: the
// page's `Pontis` is the App, and every other service hangs under it.

#include "bridge/export_table.h"
#include "commands/page/command.h"
#include "commands/app/notification_records.h"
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
    // initWithWebView: alert sheets of `notify` attach to the window the
    // provider answers.
    explicit App(std::shared_ptr<platform::WebView> const& web_view, NotificationPoster::WindowProvider main_window = {});
    ~App() override;

    void terminate();
    void activate();
    void hide();
    void unhide();
    void beep();
    void bounce();
    void checkForUpdates();
    void setCustomUserAgent(Text text);
    void openURLInBg(Text url, bool in_background);
    void launch(Text name);
    void notify(Value options) { m_notifications.notify(options); }
    void closeNotification(Text id) { m_notifications.closeNotification(id); }
    Value notifications() const { return m_notifications.notifications(); }

    double idleTime() const;
    std::string applicationPath() const { return m_application_path; }
    std::string resourcePath() const { return m_resource_path; }
    std::string documentsPath() const { return m_documents_path; }
    std::string downloadsPath() const { return m_downloads_path; }
    std::string libraryPath() const { return m_library_path; }
    std::string homePath() const { return m_home_path; }
    std::string tempPath() const { return m_temp_path; }
    std::string consumerKey() const { return m_consumer_key; }
    std::string consumerSecret() const { return m_consumer_secret; }
    bool debugSync() const { return m_debug_sync; }
    Value droppedFiles() const;

    // Native only.
    void addFiles(std::vector<std::string> paths);
    void receiveSleepNotification();
    void receiveWakeNotification();
    void receiveActivateNotification(std::optional<platform::RunningApplication> const&);

private:
    void fillFolders();
    void registerWorkspaceNotices();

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
    std::optional<std::vector<std::string>> m_dropped_files;
    NotificationRecords m_notifications;
    platform::Workspace::ObserverId m_workspace_observer { 0 };
    std::shared_ptr<App*> m_alive { std::make_shared<App*>(this) };
};

}
