#pragma once

// The application delegate: the launch sequence, reopening, the preferences
// file repair, links of the bundle's URL schemes and chosen context-menu
// entries.

#include "foundation/value.h"
#include "shell/link_schemes.h"

#include <memory>
#include <optional>
#include <string>

namespace pontis::platform {
class UserNotificationCenterDelegate;
}

namespace pontis::shell {

class DraggableView;
class WindowController;

class AppDelegate {
public:
    AppDelegate();
    ~AppDelegate();

    // The page the main window shows.
    static constexpr char const* MainPage = "public/index.html";

    void will_finish_launching() { }
    void did_finish_launching();
    // Always yes; brings the main window back when none is visible.
    bool should_handle_reopen(bool has_visible_windows);
    void fix_defaults_if_needed();
    // User notifications show even while the application is frontmost.
    bool should_present_notification() const { return true; }
    // A link handed to the application, as its full text.
    void handle_link(std::string const& link);
    // A chosen page-defined context-menu entry.
    void context_menu_item_clicked(Value const& entry);

    std::shared_ptr<WindowController> window_controller() const { return m_window_controller; }
    void set_window_controller(std::shared_ptr<WindowController> controller) { m_window_controller = std::move(controller); }
    std::shared_ptr<DraggableView> draggable_view() const { return m_draggable_view; }

    // The text a link carries once the prefixes of `schemes` are gone, "+"
    // is a space and its escapes are decoded; nothing when they are not
    // UTF-8.
    static std::optional<std::string> decode_link_text(std::string const& link, LinkSchemes const& schemes);

private:
    void observe_main_window();
    void add_sidebar_view();
    void add_draggable_view();
    void handle_link_command(Value const& command);

    std::shared_ptr<WindowController> m_window_controller;
    std::shared_ptr<DraggableView> m_draggable_view;
    std::shared_ptr<AppDelegate*> m_alive { std::make_shared<AppDelegate*>(this) };
    std::shared_ptr<platform::UserNotificationCenterDelegate> m_notification_answer;
};

}
