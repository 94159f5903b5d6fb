#include "shell/app_delegate.h"

#include "commands/page/page_call.h"
#include "commands/window/window.h"
#include "foundation/js_literal.h"
#include "foundation/json.h"
#include "foundation/log.h"
#include "foundation/url.h"
#include "platform/application.h"
#include "platform/services.h"
#include "platform/shell_preferences.h"
#include "platform/user_notifications.h"
#include "platform/view.h"
#include "platform/web_view.h"
#include "platform/window.h"
#include "shell/draggable_view.h"
#include "shell/window_controller.h"

#include <filesystem>
#include <fstream>

namespace pontis::shell {

namespace {

constexpr double SidebarWidth = 160;

// The user-notification centre's questions, answered by the delegate.
class NotificationAnswer final : public platform::UserNotificationCenterDelegate {
public:
    explicit NotificationAnswer(AppDelegate const& owner)
        : m_owner(owner)
    { }
    bool should_present_notification(platform::UserNotification const&) override { return m_owner.should_present_notification(); }

private:
    AppDelegate const& m_owner;
};

}

AppDelegate::AppDelegate()
    : m_notification_answer(std::make_shared<NotificationAnswer>(*this))
{ }

AppDelegate::~AppDelegate() = default;

void AppDelegate::did_finish_launching()
{
    // Pop-ups the page opens get window controllers like the main window's.
    WindowController::install_pop_up_opener();
    // The main window: loading it prepares the web view and starts the page.
    m_window_controller = WindowController::for_page(MainPage);
    fix_defaults_if_needed();
    // This delegate answers for user notifications.
    if (auto* centre = platform::get<platform::UserNotificationCenter>())
        centre->set_delegate(m_notification_answer);
    // Four notices of the main window go to its controller.
    observe_main_window();
    // Links of the bundle's schemes.
    if (auto* application = platform::get<platform::Application>())
        application->set_url_handler([this](std::string const& link) { handle_link(link); });
    // The sidebar behind the web view.
    add_sidebar_view();
    // The drag strip on top.
    add_draggable_view();
    // Chosen context-menu entries travel along the responder chain to here.
    std::weak_ptr<AppDelegate*> alive = m_alive;
    commands::Window::set_context_menu_entry_handler([alive](Value const& entry) {
        auto self = alive.lock();
        if (self)
            (*self)->context_menu_item_clicked(entry);
        return static_cast<bool>(self);
    });
}

void AppDelegate::observe_main_window()
{
    auto window = m_window_controller ? m_window_controller->window() : nullptr;
    // Without a main window there is nothing to observe.
    if (!window)
        return;
    std::weak_ptr<WindowController> weak = m_window_controller;
    window->add_observer([weak](platform::WindowNotice notice, platform::Window& sender) {
        auto controller = weak.lock();
        if (!controller)
            return;
        switch (notice) {
        case platform::WindowNotice::DidResize:
            controller->window_resized(&sender);
            break;
        case platform::WindowNotice::DidBecomeKey:
            controller->window_did_become_key();
            break;
        case platform::WindowNotice::WillClose:
        case platform::WindowNotice::WillMiniaturize:
            controller->window_will_close();
            break;
        default:
            break;
        }
    });
}

void AppDelegate::add_sidebar_view()
{
    auto window = m_window_controller ? m_window_controller->window() : nullptr;
    if (!window)
        return;
    // Its height is the window's.
    double height = window->frame().height;
    // Light, blending with what lies behind the window, hidden.
    auto sidebar = window->add_visual_effect_view_below({ 0, 0, SidebarWidth, height }, platform::VisualEffectView::HeightSizable,
        platform::VisualEffectView::BlendingMode::BehindWindow, platform::VisualEffectView::Material::Light, true);
    m_window_controller->set_translucent_sidebar(false);
    m_window_controller->set_sidebar_view(sidebar);
}

void AppDelegate::add_draggable_view()
{
    auto window = m_window_controller ? m_window_controller->window() : nullptr;
    if (!window)
        return;
    // Its frame comes with the first resize.
    auto strip = window->add_drag_strip_on_top({});
    m_draggable_view = std::make_shared<DraggableView>(strip);
    m_draggable_view->set_dragging_window(window);
    if (strip) {
        std::weak_ptr<DraggableView> weak = m_draggable_view;
        strip->set_drag_handler([weak](double dx, double dy) {
            if (auto view = weak.lock())
                view->mouse_dragged(dx, dy);
        });
    }
    m_window_controller->set_draggable_view(m_draggable_view);
}

bool AppDelegate::should_handle_reopen(bool has_visible_windows)
{
    if (!has_visible_windows && m_window_controller) {
        if (auto window = m_window_controller->window())
            window->make_key_and_order_front();
    }
    return true;
}

void AppDelegate::fix_defaults_if_needed()
{
    auto* preferences = platform::get<platform::ShellPreferences>();
    if (!preferences)
        return;
    // Where the per-user preferences file lives.
    std::string path = preferences->file_path();
    if (path.empty())
        return;
    // An existing file is left alone.
    std::error_code ec;
    if (std::filesystem::exists(path, ec))
        return;
    // An empty file, then the store starts afresh from it.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    {
        std::ofstream create(path, std::ios::binary);
    }
    preferences->reset();
    preferences->synchronize();
}

std::optional<std::string> AppDelegate::decode_link_text(std::string const& link, LinkSchemes const& schemes)
{
    return schemes.decode(link);
}

void AppDelegate::handle_link(std::string const& link)
{
    // Only the bundle's own schemes reach the page; the refusal names the
    // scheme alone, as the rest of a link may carry a secret.
    auto schemes = LinkSchemes::of_bundle();
    if (!schemes.accepts(link)) {
        auto scheme = LinkSchemes::scheme_of(link.substr(0, 64));
        log_format("Link refused: %@ is not a scheme of this application",
            scheme ? "\"" + *scheme + ":\"" : std::string("a link without a scheme"));
        return;
    }
    auto text = decode_link_text(link, schemes);
    if (!text) {
        log_line("Link ignored: its escapes are not UTF-8 text");
        return;
    }
    // A JSON object is a command for the window.
    Value parsed = parse_json_collection(*text);
    if (!parsed.is_empty()) {
        handle_link_command(parsed);
        return;
    }
    // Anything else is a sign-in callback, passed as one string literal.
    auto view = m_window_controller ? m_window_controller->web_view() : nullptr;
    if (view)
        view->evaluate_script(
            commands::call_if_defined("app.auth.callbackOAuth", "app.auth.callbackOAuth(" + javascript_string_literal(*text) + ")"));
}

void AppDelegate::handle_link_command(Value const& command)
{
    // Arrays and unknown actions change nothing.
    Value action = command.member("action");
    if (!m_window_controller || !action.is_string())
        return;
    if (action.as_string() == "show_window") {
        m_window_controller->show_window();
        if (auto view = m_window_controller->web_view())
            view->set_alpha(1.0);
        m_window_controller->show_window();
    } else if (action.as_string() == "hide_window") {
        if (auto window = m_window_controller->window())
            window->order_out();
    }
}

void AppDelegate::context_menu_item_clicked(Value const& entry)
{
    // The entry as the page gave it, as compact JSON.
    auto json = write_json(entry, false);
    auto view = m_window_controller ? m_window_controller->web_view() : nullptr;
    if (!json || !view)
        return;
    // One single-quoted literal that holds exactly the JSON text.
    view->evaluate_script(commands::call_if_defined(
        "app.native.clickedContextMenu", "app.native.clickedContextMenu(" + javascript_string_literal(*json) + ")"));
}

}
