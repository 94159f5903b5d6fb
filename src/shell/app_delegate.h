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

    void applicationWillFinishLaunching() { }
    void applicationDidFinishLaunching();
    // Always yes; brings the main window back when none is visible.
    bool applicationShouldHandleReopen(bool has_visible_windows);
    void fixDefaultsIfNeeded();
    // User notifications show even while the application is frontmost.
    bool userNotificationCenterShouldPresentNotification() const { return true; }
    // A get-URL event: the link's full text.
    void getUrlWithReplyEvent(std::string const& link);
    // A chosen page-defined context-menu entry.
    void contextMenuItemClicked(Value const& entry);

    std::shared_ptr<WindowController> windowController() const { return m_window_controller; }
    void setWindowController(std::shared_ptr<WindowController> controller) { m_window_controller = std::move(controller); }
    std::shared_ptr<DraggableView> draggableView() const { return m_draggable_view; }

    // The text a link carries once the prefixes of `schemes` are gone, "+"
    // is a space and its escapes are decoded; nothing when they are not
    // UTF-8.
    static std::optional<std::string> decodeLinkText(std::string const& link, LinkSchemes const& schemes);

private:
    void observeMainWindow();
    void addSidebarView();
    void addDraggableView();
    void handleLinkCommand(Value const& command);

    std::shared_ptr<WindowController> m_window_controller;
    std::shared_ptr<DraggableView> m_draggable_view;
    std::shared_ptr<AppDelegate*> m_alive { std::make_shared<AppDelegate*>(this) };
    std::shared_ptr<platform::UserNotificationCenterDelegate> m_notification_answer;
};

}
