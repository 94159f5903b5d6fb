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
    // The window of `controller`, for the page in `web_view`.
    Window(std::shared_ptr<PageController> const& controller, std::shared_ptr<platform::WebView> const& web_view);
    ~Window() override;

    // Geometry and state.
    void move(Value x, Value y);
    void resize(Value width, Value height, bool from_center);
    void minimize();
    void maximize();
    void restore();
    void toggle_fullscreen();
    void enable_resize();
    void disable_resize();
    void title(Text text);
    void log_message(Text text);
    void show_inspector();
    double x() const { return m_x; }
    double y() const { return m_y; }
    bool is_maximized() const { return m_is_maximized; }
    bool is_fullscreen() const;
    double get_x() const;
    double get_y() const;

    // Sidebar and printing.
    void hide_sidebar();
    void show_sidebar();
    void set_sidebar_width(Value width);
    void set_sidebar_color(Text name);
    void print();
    void print_did_run();

    // Context menus.
    void show_context_menu(Value items, Value location);
    std::shared_ptr<platform::Menu> create_context_menu(Array const& entries);
    void menu_did_close();
    // A chosen entry goes to this handler (the application delegate's
    // context_menu_item_clicked), which relays it to the main window's page and
    // answers true; otherwise the page that showed the menu hears it.
    static void set_context_menu_entry_handler(std::function<bool(Value const&)>);

    // Pop-up window.
    void open(Value options);
    void close(Value ignored);
    void resize_popup(Value width, Value height);
    void popup_will_close();

    std::shared_ptr<PageController> window_controller() const { return m_window_controller; }
    std::shared_ptr<platform::WebView> web_view() const { return m_web_view; }
    std::shared_ptr<PageController> popup() const { return m_popup; }
    bool popup_visible() const { return m_popup_visible; }

    // Event dispatch on the page's `window`.
    void trigger_event(std::string const& name);
    void trigger_event_with_args(std::string const& name, Value const& args);

private:
    std::shared_ptr<platform::Window> window() const;
    void register_events();
    void window_notice(platform::WindowNotice, platform::Window&);
    void window_resized(platform::Window&);
    void window_will_enter_fullscreen(platform::Window&);
    void window_exit_fullscreen(platform::Window&);
    void window_closed();
    void context_menu_item_clicked(Value const& entry);
    platform::Point context_menu_location(Value const& location, platform::Menu const& menu) const;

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
