/*
 * Answers the web view's callbacks by passing each one to the platform services, the window
 * controller or the namespace installer. A new script context goes to the installer together with
 * the calling view, and a finished load becomes a page event followed by a style script. The
 * controller is reached through a weak link, except for one made here for a new web view request,
 * which is held strongly. Services are looked up again at each call, and a missing one gives a
 * quiet default such as no alert, a "no" or no files.
 */
#include "shell/web_view_delegate.h"

#include "commands/app/app.h"
#include "commands/page/event.h"
#include "foundation/json.h"
#include "foundation/log.h"
#include "foundation/url.h"
#include "platform/panels.h"
#include "platform/services.h"
#include "platform/workspace.h"
#include "shell/namespace_installer.h"
#include "shell/window_controller.h"

#include <array>
#include <cmath>

namespace pontis::shell {

namespace {

constexpr char const* StyleText
    = "var head = document.getElementsByTagName('head')[0], s = document.createElement('style'); s.setAttribute('type', "
      "'text/css'); s.appendChild(document.createTextNode('.logo-bar { padding-top: 20px; }')); head.appendChild(s);";

// A value of the console message as the log shows it.
std::string describe(Value const& value)
{
    // A string is logged bare, while dictionaries and other compound values go out as JSON.
    if (value.is_string())
        return value.as_string();
    if (value.is_number()) {
        double number = value.as_number();
        // A whole number loses its fraction, so 42.0 is logged as 42 and 1.5 goes through the JSON
        // writer. The bound keeps the cast within long long; infinity fails it, and NaN already
        // fails the equality.
        if (number == std::trunc(number) && std::fabs(number) < 1e15)
            return std::to_string(static_cast<long long>(number));
        return write_json(value, false).value_or("(null)");
    }
    if (value.is_bool())
        return value.as_bool() ? "1" : "0";
    if (value.is_nothing())
        return "(null)";
    return write_json(value, false).value_or("(null)");
}

}

WebViewDelegate::WebViewDelegate(std::shared_ptr<platform::Menu> main_menu)
    : m_main_menu(std::move(main_menu))
    , m_installer(std::make_unique<NamespaceInstaller>(m_main_menu))
{ }

WebViewDelegate::~WebViewDelegate() = default;

std::shared_ptr<WindowController> WebViewDelegate::window_controller() const
{
    // The held controller comes first. Otherwise the weak link is tried, which gives null once its
    // controller is gone, so callers must check.
    return m_owned_controller ? m_owned_controller : m_window_controller.lock();
}

void WebViewDelegate::set_window_controller(std::shared_ptr<WindowController> const& controller)
{
    // Only a weak link is kept, because the controller passed in owns this delegate and a strong
    // one would keep both alive for good. A controller held from an earlier request is let go.
    m_window_controller = controller;
    m_owned_controller.reset();
    m_installer->set_window_controller(controller);
}

std::shared_ptr<platform::WebView> WebViewDelegate::calling_view(platform::WebView& view) const
{
    // The engine passes a plain reference, but the installer and the events need shared ownership.
    // The address is compared with the view served here, and a different or expired view gives
    // null.
    auto served = m_web_view.lock();
    return served.get() == &view ? served : nullptr;
}

void WebViewDelegate::did_create_javascript_context(platform::WebView& view, JSGlobalContextRef context, platform::FrameInfo const& frame)
{
    m_installer->install_namespace(context, frame.url, calling_view(view));
}

void WebViewDelegate::did_finish_load(platform::WebView& view, platform::FrameInfo const&)
{
    // With no controller left the main view is null, and the page still hears the event but gets
    // no style.
    auto controller = window_controller();
    announce_frame_load(calling_view(view), controller ? controller->web_view() : nullptr);
}

void WebViewDelegate::announce_frame_load(
    std::shared_ptr<platform::WebView> const& calling, std::shared_ptr<platform::WebView> const& main_view)
{
    commands::Event::trigger_event("Pontis.load.complete", calling);
    if (main_view)
        main_view->evaluate_script(StyleText);
}

void WebViewDelegate::run_alert(platform::WebView&, std::string const& message)
{
    auto* panels = platform::get<platform::Panels>();
    if (!panels)
        return;
    panels->run_modal_alert({ message, "", { "OK" }, platform::AlertOptions::Style::Warning });
}

bool WebViewDelegate::run_confirm(platform::WebView&, std::string const& message)
{
    auto* panels = platform::get<platform::Panels>();
    if (!panels)
        return false;
    int response = panels->run_modal_alert({ message, "", { "Yes", "No" }, platform::AlertOptions::Style::Warning });
    // Only the first button, "Yes", counts as consent; any other answer is false.
    return response == platform::AlertFirstButton;
}

void WebViewDelegate::run_open_panel(platform::WebView&, bool, std::function<void(std::optional<std::vector<std::string>>)> listener)
{
    auto* panels = platform::get<platform::Panels>();
    if (!panels) {
        // The listener is answered on this path too, so the page's request does not stay open.
        listener(std::nullopt);
        return;
    }
    // Files only, one at a time, whatever the page's input allows.
    platform::OpenPanelOptions options;
    options.can_choose_files = true;
    options.can_choose_directories = false;
    options.allows_multiple_selection = false;
    // The listener moves into the callback, which can then outlive this call. A cancelled panel
    // answers nullopt, not an empty list.
    panels->begin_open_panel(options, [listener = std::move(listener)](int response, std::vector<std::string> paths) {
        if (response == platform::ResponseOK)
            listener(std::move(paths));
        else
            listener(std::nullopt);
    });
}

void WebViewDelegate::will_perform_drag_destination_action(platform::WebView&, int action, platform::DragInfo const& info)
{
    // All three must hold: the page itself handles the drop, URLs are offered and file names came
    // with it.
    if (action != platform::DragDestinationActionDHTML || !info.offers_urls || !info.file_names)
        return;
    if (auto app = m_installer->app())
        app->add_files(*info.file_names);
}

void WebViewDelegate::add_message_to_console(platform::WebView&, Value const& message)
{
    if (!message.is_dictionary())
        return;
    Value source = message.member("sourceURL");
    // The log shows just the last component of the source, such as app.js. A source that is no
    // string is described like the other values.
    std::string file = source.is_string() ? last_path_component(source.as_string()) : describe(source);
    log_format("JavaScript console: %@:%@: %@", file, describe(message.member("lineNumber")), describe(message.member("message")));
}

void WebViewDelegate::exceeded_database_quota(platform::WebView&, platform::DatabaseQuotaRequest const& request)
{
    if (request.can_set_quota && request.set_quota) {
        request.set_quota(DatabaseQuota);
        return;
    }
    log_line("could not increase quota for " + std::to_string(DatabaseQuota));
}

bool WebViewDelegate::is_removed_context_menu_tag(int tag)
{
    // Open link, image or frame in a new window, downloads, copy link and
    // image, back, forward, stop, reload, open with default application.
    static constexpr std::array<int, 12> removed { 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 23 };
    // Tag 8 is absent from the list, so its item stays in the menu, as does every tag above 12
    // except 23.
    for (int r : removed) {
        if (r == tag)
            return true;
    }
    return false;
}

std::vector<platform::ContextMenuItem> WebViewDelegate::context_menu_items(
    platform::WebView&, std::vector<platform::ContextMenuItem> const& defaults)
{
    std::vector<platform::ContextMenuItem> kept;
    for (auto const& item : defaults) {
        if (!is_removed_context_menu_tag(item.tag))
            kept.push_back(item);
    }
    return kept;
}

std::shared_ptr<platform::WebView> WebViewDelegate::create_web_view(platform::WebView&, std::string const& request_url)
{
    // An unloaded controller: no window opens.
    auto controller = WindowController::for_request(request_url);
    m_window_controller = controller;
    // Nothing else holds the new controller, so this strong reference keeps it alive after the
    // return. set_window_controller() is not used here because it would drop that reference.
    m_owned_controller = controller;
    m_installer->set_window_controller(controller);
    return controller->web_view();
}

void WebViewDelegate::web_view_show(platform::WebView&)
{
    if (auto controller = window_controller())
        controller->show_window();
}

platform::PolicyDecision WebViewDelegate::decide_policy_for_new_window_action(platform::WebView&, std::string const& url)
{
    // The user's default handler opens it; the shell opens no window.
    if (auto* workspace = platform::get<platform::Workspace>(); workspace && is_valid_url(url))
        workspace->open_url(url, true);
    // The answer is the same when there is no workspace or the URL is invalid; then nothing opens
    // at all.
    return platform::PolicyDecision::Ignore;
}

}
