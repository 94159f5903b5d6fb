#pragma once

// `Pontis.Window`: the window that shows the page. Its place, size and
// state, the window's notices as page events, the sidebar, printing, the
// page's context menus and one pop-up window.

#include "bridge/export_table.h"
#include "bridge/exported.h"
#include "foundation/maybe.h"
#include "foundation/value.h"
#include "platform/geometry.h"
#include "platform/window.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pontis::platform {
class Menu;
class WebView;
}

namespace pontis::commands {
class PageController;
}

namespace pontis::commands {

class Window final : public bridge::Exported {
    PONTIS_SCRIPT_CLASS
public:
    // initWithWindowController:andWebview:
    Window(std::shared_ptr<PageController> const& controller, std::shared_ptr<platform::WebView> const& web_view);
    ~Window() override;

    // Geometry and state.
    void moveY(Value x, Value y);
    void resizeHeightFromCenter(Value width, Value height, bool from_center);
    void minimize();
    void maximize();
    void restore();
    void toggleFullscreen();
    void enableResize();
    void disableResize();
    void title(Text text);
    void NSLog(Text text);
    void showInspector();
    double x() const { return m_x; }
    double y() const { return m_y; }
    bool isMaximized() const { return m_is_maximized; }
    double getX() const;
    double getY() const;

    // Sidebar and printing.
    void hideSidebar();
    void showSidebar();
    void setSidebarWidth(Value width);
    void setSidebarColor(Text name);
    void print();
    void printDidRun();

    // Context menus.
    void showContextMenuWithLocation(Value items, Value location);
    std::shared_ptr<platform::Menu> createContextMenu(Array const& entries);
    void menuDidClose();
    // A chosen entry goes to this handler (the application delegate's
    // contextMenuItemClicked:), which relays it to the main window's page and
    // answers true; otherwise the page that showed the menu hears it.
    static void setContextMenuEntryHandler(std::function<bool(Value const&)>);

    // Pop-up window.
    void open(Value options);
    void close(Value ignored);
    void resizePopupHeight(Value width, Value height);
    void popupWillClose();

    std::shared_ptr<PageController> windowController() const { return m_window_controller; }
    std::shared_ptr<platform::WebView> webView() const { return m_web_view; }
    std::shared_ptr<PageController> popup() const { return m_popup; }
    bool popupVisible() const { return m_popup_visible; }

    // Event dispatch on the page's `window`.
    void triggerEvent(std::string const& name);
    void triggerEventWithArgs(std::string const& name, Value const& args);

private:
    std::shared_ptr<platform::Window> window() const;
    void registerEvents();
    void windowNotice(platform::WindowNotice, platform::Window&);
    void windowResized(platform::Window&);
    void windowWillEnterFullscreen(platform::Window&);
    void windowExitFullscreen(platform::Window&);
    void windowClosed();
    void contextMenuItemClicked(Value const& entry);
    platform::Point contextMenuLocation(Value const& location, platform::Menu const& menu) const;

    std::optional<platform::Rect> m_old_restore_frame;
    platform::Size m_old_max_size;
    bool m_is_maximized { false };
    bool m_popup_visible { false };
    bool m_printing { false };
    double m_x { 0 };
    double m_y { 0 };
    // Let go when the window closes.
    std::shared_ptr<PageController> m_window_controller;
    std::shared_ptr<PageController> m_popup;
    std::shared_ptr<platform::WebView> m_web_view;
    std::weak_ptr<platform::Window> m_observed_window;
    platform::Window::ObserverId m_observer { 0 };
    std::shared_ptr<Window*> m_alive { std::make_shared<Window*>(this) };
};

}
