/*
 * Carries calls from the page to the platform's services and turns system notices into page
 * events. The constructor reads folders, credentials and one preference a single time, then
 * registers an observer with the workspace. The methods here that act through a platform service
 * look it up at the time of the call and do nothing, or answer a default, when it is absent.
 * Dropped files travel the other way: native code stores them and the page reads them when it
 * wants.
 */
#include "commands/app/app.h"

#include "bridge/export_table.h"
#include "commands/app/deployment_settings.h"
#include "commands/page/event.h"
#include "foundation/url.h"
#include "platform/application.h"
#include "platform/bundle.h"
#include "platform/paths.h"
#include "platform/services.h"
#include "platform/shell_preferences.h"
#include "platform/web_view.h"

namespace pontis::commands {

// The table is a local static, built on the first call. Its address must stay the same from then
// on, because holder_of_class() recognises an object by comparing class addresses.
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
                                  .method<&App::close_notification>("closeNotification:")
                                  .method<&App::check_for_updates>("checkForUpdates")
                                  .method<&App::set_custom_user_agent>("setCustomUserAgent:", "setUserAgent")
                                  .method<&App::open_url>("openURL:inBg:", "openURL")
                                  .method<&App::launch>("launch:")
                                  .readonly<&App::idle_time>("idleTime")
                                  .readonly<&App::application_path>("applicationPath")
                                  .readonly<&App::resource_path>("resourcePath")
                                  .readonly<&App::documents_path>("documentsPath")
                                  .readonly<&App::downloads_path>("downloadsPath")
                                  .readonly<&App::library_path>("libraryPath")
                                  .readonly<&App::home_path>("homePath")
                                  .readonly<&App::temp_path>("tempPath")
                                  .readonly<&App::consumer_key>("consumerKey")
                                  .readonly<&App::consumer_secret>("consumerSecret")
                                  .readonly<&App::debug_sync>("debugSync")
                                  .readonly<&App::dropped_files>("droppedFiles")
                                  .readonly<&App::notifications>("notifications")
                                  .build();
    return table;
}

// The workspace observer is registered last, once the fields are filled. By then m_alive already
// holds this object's address, since member initialisers run before the constructor body, and the
// observer can take its weak pointer from it.
App::App(std::shared_ptr<platform::WebView> const& web_view, NotificationPoster::WindowProvider main_window)
    : m_notifications(std::move(main_window))
{
    // Plain initialisation; the web view is kept weakly.
    set_web_view(web_view);
    // The folders.
    fill_folders();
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
    register_workspace_notices();
}

// An observer id of 0 means that none was registered, as when there was no workspace at
// construction, and then nothing is removed.
App::~App()
{
    if (auto* workspace = platform::get<platform::Workspace>(); workspace && m_workspace_observer)
        workspace->remove_observer(m_workspace_observer);
}

void App::fill_folders()
{
    using Directory = platform::Paths::Directory;
    // Without a bundle these two paths stay empty, and the user's folders are still filled in
    // below.
    if (auto* bundle = platform::get<platform::Bundle>()) {
        m_application_path = bundle->bundle_path();
        m_resource_path = bundle->resource_path();
    }
    auto* paths = platform::get<platform::Paths>();
    if (!paths)
        return;
    // A folder the platform cannot name becomes an empty string, so the page reads a string in
    // every case.
    m_documents_path = paths->user_directory(Directory::Documents).value_or("");
    m_library_path = paths->user_directory(Directory::Library).value_or("");
    m_downloads_path = paths->user_directory(Directory::Downloads).value_or("");
    m_home_path = paths->home_directory();
    m_temp_path = paths->temporary_directory();
}

void App::register_workspace_notices()
{
    auto* workspace = platform::get<platform::Workspace>();
    if (!workspace)
        return;
    // One observer for the three notices; it answers only while this App lives.
    std::weak_ptr<App*> alive = m_alive;
    // The callback captures only the weak pointer, never `this`: the workspace may keep the
    // callback without keeping the App alive or using its address after it is gone.
    m_workspace_observer
        = workspace->add_observer([alive](platform::WorkspaceNotice notice, std::optional<platform::RunningApplication> const& app) {
              auto self = alive.lock();
              if (!self)
                  return;
              App* me = *self;
              // Only the activation notice passes the application on; sleep and wake ignore it.
              switch (notice) {
              case platform::WorkspaceNotice::WillSleep:
                  me->receive_sleep_notification();
                  break;
              case platform::WorkspaceNotice::DidWake:
                  me->receive_wake_notification();
                  break;
              case platform::WorkspaceNotice::DidActivateApplication:
                  me->receive_activate_notification(app);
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

void App::check_for_updates()
{
    if (auto* updater = platform::get<platform::SoftwareUpdater>())
        updater->check_for_updates();
}

void App::set_custom_user_agent(Text text)
{
    auto view = web_view();
    // A null text leaves the current user agent as it is. An empty string has a value, so it is
    // handed on to the view.
    if (!view || !text.has_value())
        return;
    view->set_custom_user_agent(*text);
}

void App::open_url(Text url, bool in_background)
{
    // The text is used as it arrives; one that does not parse opens nothing.
    if (!url.has_value() || !is_valid_url(*url))
        return;
    // The page says whether to stay in the background and the workspace is given the opposite, so
    // `true` from the page arrives as `false`.
    if (auto* workspace = platform::get<platform::Workspace>())
        workspace->open_url(*url, !in_background);
}

void App::launch(Text name)
{
    // An empty name is turned away along with null, before the workspace is asked.
    if (!name.has_value() || name->empty())
        return;
    if (auto* workspace = platform::get<platform::Workspace>())
        workspace->launch_application(*name);
}

double App::idle_time() const
{
    auto* clock = platform::get<platform::IdleClock>();
    // Without a clock the answer is 0, which the page cannot tell from input that has just
    // happened.
    return clock ? clock->seconds_since_last_input() : 0;
}

Value App::dropped_files() const
{
    // Before the first drop the page gets an empty value, not an empty array; an array, even one
    // without elements, means that add_files() has run.
    if (!m_dropped_files)
        return {};
    Array paths;
    // The paths are copied and the stored list is kept, so reading the property again gives the
    // same files until the next drop.
    for (auto const& path : *m_dropped_files)
        paths.emplace_back(path);
    return paths;
}

void App::add_files(std::vector<std::string> paths)
{
    // A new drop replaces the last one: after {a, b} and then {c}, the page reads only c.
    m_dropped_files = std::move(paths);
}

void App::receive_sleep_notification()
{
    // The view is asked for when the notice arrives, because it is held weakly and may have gone
    // since construction.
    Event::trigger_event("sleep", web_view());
}

void App::receive_wake_notification()
{
    Event::trigger_event("wake", web_view());
}

void App::receive_activate_notification(std::optional<platform::RunningApplication> const& application)
{
    // An activation that names no application sends no event at all.
    if (!application)
        return;
    // A name or bundle URL the application lacks is sent empty.
    Dictionary data {
        { "localizedName", application->localized_name.value_or("") },
        { "bundleURL", application->bundle_url.value_or("") },
    };
    Event::trigger_event("appActivated", data, web_view());
}

}
