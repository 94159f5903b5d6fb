#include "commands/app/app.h"

#include "bridge/export_table.h"
#include "commands/page/event.h"
#include "foundation/url.h"
#include "platform/application.h"
#include "platform/bundle.h"
#include "platform/paths.h"
#include "platform/services.h"
#include "platform/shell_preferences.h"
#include "platform/web_view.h"
#include "commands/app/deployment_settings.h"

namespace pontis::commands {

bridge::ScriptClass const& App::exports()
{
    static auto const table = bridge::ExportTable<App>("App")
                                  .method<&App::terminate>("terminate")
                                  .method<&App::activate>("activate")
                                  .method<&App::hide>("hide")
                                  .method<&App::unhide>("unhide")
                                  .method<&App::beep>("beep")
                                  .method<&App::bounce>("bounce")
                                  .method<&App::notify>("notify:")
                                  .method<&App::closeNotification>("closeNotification:")
                                  .method<&App::checkForUpdates>("checkForUpdates")
                                  .method<&App::setCustomUserAgent>("setCustomUserAgent:", "setUserAgent")
                                  .method<&App::openURLInBg>("openURL:inBg:", "openURL")
                                  .method<&App::launch>("launch:")
                                  .readonly<&App::idleTime>("idleTime")
                                  .readonly<&App::applicationPath>("applicationPath")
                                  .readonly<&App::resourcePath>("resourcePath")
                                  .readonly<&App::documentsPath>("documentsPath")
                                  .readonly<&App::downloadsPath>("downloadsPath")
                                  .readonly<&App::libraryPath>("libraryPath")
                                  .readonly<&App::homePath>("homePath")
                                  .readonly<&App::tempPath>("tempPath")
                                  .readonly<&App::consumerKey>("consumerKey")
                                  .readonly<&App::consumerSecret>("consumerSecret")
                                  .readonly<&App::debugSync>("debugSync")
                                  .readonly<&App::droppedFiles>("droppedFiles")
                                  .readonly<&App::notifications>("notifications")
                                  .build();
    return table;
}

App::App(std::shared_ptr<platform::WebView> const& web_view, NotificationPoster::WindowProvider main_window)
    : m_notifications(std::move(main_window))
{
    // Plain initialisation; the web view is kept weakly.
    setWebView(web_view);
    // The folders.
    fillFolders();
    // No drop yet; the notification list starts empty.
    m_dropped_files.reset();
    // The deployment's credentials.
    auto credentials = service_credentials();
    m_consumer_key = credentials.consumer_key;
    m_consumer_secret = credentials.consumer_secret;
    // The plain preference key, without the page's prefix.
    if (auto* preferences = platform::get<platform::ShellPreferences>())
        m_debug_sync = preferences->bool_value("debugSync").value_or(false);
    // Sleep, wake and activation.
    registerWorkspaceNotices();
}

App::~App()
{
    if (auto* workspace = platform::get<platform::Workspace>(); workspace && m_workspace_observer)
        workspace->remove_observer(m_workspace_observer);
}

void App::fillFolders()
{
    using Directory = platform::Paths::Directory;
    if (auto* bundle = platform::get<platform::Bundle>()) {
        m_application_path = bundle->bundle_path();
        m_resource_path = bundle->resource_path();
    }
    auto* paths = platform::get<platform::Paths>();
    if (!paths)
        return;
    m_documents_path = paths->user_directory(Directory::Documents).value_or("");
    m_library_path = paths->user_directory(Directory::Library).value_or("");
    m_downloads_path = paths->user_directory(Directory::Downloads).value_or("");
    m_home_path = paths->home_directory();
    m_temp_path = paths->temporary_directory();
}

void App::registerWorkspaceNotices()
{
    auto* workspace = platform::get<platform::Workspace>();
    if (!workspace)
        return;
    // One observer for the three notices; it answers only while this App lives.
    std::weak_ptr<App*> alive = m_alive;
    m_workspace_observer = workspace->add_observer([alive](platform::WorkspaceNotice notice, std::optional<platform::RunningApplication> const& app) {
        auto self = alive.lock();
        if (!self)
            return;
        App* me = *self;
        switch (notice) {
        case platform::WorkspaceNotice::WillSleep:
            me->receiveSleepNotification();
            break;
        case platform::WorkspaceNotice::DidWake:
            me->receiveWakeNotification();
            break;
        case platform::WorkspaceNotice::DidActivateApplication:
            me->receiveActivateNotification(app);
            break;
        }
    });
}

void App::terminate()
{
    if (auto* application = platform::get<platform::Application>())
        application->terminate();
}

void App::activate()
{
    if (auto* application = platform::get<platform::Application>())
        application->activate_ignoring_other_apps();
}

void App::hide()
{
    if (auto* application = platform::get<platform::Application>())
        application->hide();
}

void App::unhide()
{
    if (auto* application = platform::get<platform::Application>())
        application->unhide();
}

void App::beep()
{
    if (auto* application = platform::get<platform::Application>())
        application->beep();
}

void App::bounce()
{
    if (auto* application = platform::get<platform::Application>())
        application->request_user_attention(platform::AttentionRequest::Informational);
}

void App::checkForUpdates()
{
    if (auto* updater = platform::get<platform::SoftwareUpdater>())
        updater->check_for_updates();
}

void App::setCustomUserAgent(Text text)
{
    auto view = webView();
    if (!view || !text.has_value())
        return;
    view->set_custom_user_agent(*text);
}

void App::openURLInBg(Text url, bool in_background)
{
    // The text is used as it arrives; one that does not parse opens nothing.
    if (!url.has_value() || !is_valid_url(*url))
        return;
    if (auto* workspace = platform::get<platform::Workspace>())
        workspace->open_url(*url, !in_background);
}

void App::launch(Text name)
{
    if (!name.has_value() || name->empty())
        return;
    if (auto* workspace = platform::get<platform::Workspace>())
        workspace->launch_application(*name);
}

double App::idleTime() const
{
    auto* clock = platform::get<platform::IdleClock>();
    return clock ? clock->seconds_since_last_input() : 0;
}

Value App::droppedFiles() const
{
    if (!m_dropped_files)
        return {};
    Array paths;
    for (auto const& path : *m_dropped_files)
        paths.emplace_back(path);
    return paths;
}

void App::addFiles(std::vector<std::string> paths)
{
    m_dropped_files = std::move(paths);
}

void App::receiveSleepNotification()
{
    Event::triggerEvent("sleep", webView());
}

void App::receiveWakeNotification()
{
    Event::triggerEvent("wake", webView());
}

void App::receiveActivateNotification(std::optional<platform::RunningApplication> const& application)
{
    if (!application)
        return;
    // A name or bundle URL the application lacks is sent empty.
    Dictionary data {
        { "localizedName", application->localized_name.value_or("") },
        { "bundleURL", application->bundle_url.value_or("") },
    };
    Event::triggerEvent("appActivated", data, webView());
}

}
