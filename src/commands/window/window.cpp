/*
 * Moves, sizes and restyles the native window for calls made from page script, and reports that
 * window's own changes back to the page as events. Calls reach the native window through the
 * controller, looked up afresh each time, and mostly return quietly when there is none. In the
 * other direction, an observer added at construction passes each notice to one dispatcher, which
 * adjusts state or sends a named event to the web view. The closing notice drops both controller
 * and web view, which ends the path in both directions.
 */
#include "commands/window/window.h"

#include "bridge/convert.h"
#include "commands/page/event.h"
#include "commands/page/page_args.h"
#include "commands/page/page_controller.h"
#include "foundation/log.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "platform/web_view.h"

#include <cstdint>

namespace pontis::commands {

using platform::WindowNotice;

// The table is a function-local static: built on the first call, then shared by every instance, so
// the returned reference stays valid. Some of the methods it binds are defined in the sibling
// sidebar, pop-up and context menu sources.
bridge::ScriptClass const& Window::exports()
{
    static auto const table = bridge::ExportTable<Window>("Window")
                                  .method<&Window::move>("move:y:", "move")
                                  .method<&Window::resize>("resize:height:fromCenter:", "resize")
                                  .method<&Window::minimize>("minimize")
                                  .method<&Window::maximize>("maximize")
                                  .method<&Window::restore>("restore")
                                  .method<&Window::toggle_fullscreen>("toggleFullscreen")
                                  .method<&Window::enable_resize>("enableResize")
                                  .method<&Window::disable_resize>("disableResize")
                                  .method<&Window::title>("title:")
                                  .method<&Window::log_message>("NSLog:")
                                  .readonly<&Window::x>("x")
                                  .readonly<&Window::y>("y")
                                  .readonly<&Window::is_maximized>("isMaximized")
                                  .readonly<&Window::is_fullscreen>("isFullscreen")
                                  .method<&Window::show_inspector>("showInspector")
                                  .method<&Window::hide_sidebar>("hideSidebar")
                                  .method<&Window::show_sidebar>("showSidebar")
                                  .method<&Window::set_sidebar_width>("setSidebarWidth:")
                                  .method<&Window::set_sidebar_color>("setSidebarColor:")
                                  .method<&Window::print>("print")
                                  .method<&Window::show_context_menu>("showContextMenu:withLocation:", "showContextMenu")
                                  .method<&Window::open>("open:")
                                  .method<&Window::close>("close:")
                                  .method<&Window::resize_popup>("resizePopup:height:", "resizePopup")
                                  .build();
    return table;
}

// The controller has to be stored first, because get_x(), get_y() and register_events() all find
// the window through it. With a null controller the position is 0, 0 and no observer is added.
Window::Window(std::shared_ptr<PageController> const& controller, std::shared_ptr<platform::WebView> const& web_view)
{
    // The controller and the web view.
    m_window_controller = controller;
    m_web_view = web_view;
    // Where the window was at this moment; never updated.
    m_x = get_x();
    m_y = get_y();
    m_is_maximized = false;
    register_events();
}

Window::~Window()
{
    // Goes through the weak reference taken at registration, not window(), which returns null once
    // the closing notice has released the controller.
    if (auto window = m_observed_window.lock())
        window->remove_observer(m_observer);
}

std::shared_ptr<platform::Window> Window::window() const
{
    return m_window_controller ? m_window_controller->window() : nullptr;
}

double Window::get_x() const
{
    auto w = window();
    return w ? w->frame().x : 0;
}

double Window::get_y() const
{
    auto w = window();
    return w ? w->frame().y : 0;
}

bool Window::is_fullscreen() const
{
    // Asked each time: the user and the window manager change it too.
    auto w = window();
    return w && w->is_full_screen();
}

void Window::move(Value x, Value y)
{
    auto w = window();
    if (!w)
        return;
    // Both coordinates pass through integer_value(), so the origin is set in whole numbers. It is
    // the lower-left corner, with y growing upwards.
    w->set_origin({ static_cast<double>(integer_value(x)), static_cast<double>(integer_value(y)) });
}

void Window::resize(Value width, Value height, bool from_center)
{
    auto w = window();
    if (!w)
        return;
    // The current frame and the requested size.
    auto f = w->frame();
    // Example: a frame at 100, 100 of 800 by 600 resized to 400 by 300. From the centre, x = 100 +
    // 200 = 300 and y = 100 + 150 = 250. Otherwise x stays 100 and y = 100 + 300 = 400, so the top
    // edge remains at 700.
    double new_width = integer_value(width);
    double new_height = integer_value(height);
    platform::Rect frame { f.x, f.y, new_width, new_height };
    if (from_center) {
        // The centre stays where it was.
        frame.x = f.x - (new_width - f.width) * 0.5;
        frame.y = f.y + (f.height - new_height) * 0.5;
    } else {
        // The top edge stays where it was.
        frame.y = f.y + (f.height - new_height);
    }
    // Animated, unrounded.
    w->set_frame(frame, true);
}

void Window::maximize()
{
    auto w = window();
    auto* screen = platform::get<platform::Screen>();
    auto visible = screen ? screen->main_visible_frame() : std::nullopt;
    // Without a screen there is nothing to fill; the window stays as it is.
    if (!w || !visible)
        return;
    // Saved before the frame changes, since restore() returns to exactly this rectangle.
    m_old_restore_frame = w->frame();
    w->set_frame(*visible, false);
    m_is_maximized = true;
}

void Window::restore()
{
    auto w = window();
    // Before any maximize there is no frame to go back to.
    if (!w || !m_old_restore_frame)
        return;
    w->set_frame(*m_old_restore_frame, false);
    // The flag follows only maximize() and restore(); a size changed by the user does not alter
    // it. The saved frame is kept, so a further restore() goes to the same place.
    m_is_maximized = false;
}

void Window::minimize()
{
    if (auto w = window())
        w->miniaturize();
}

void Window::toggle_fullscreen()
{
    if (auto w = window())
        w->toggle_full_screen();
}

void Window::disable_resize()
{
    auto w = window();
    if (!w)
        return;
    // Clears the resizable bit alone and leaves the other style bits as they are. The zoom button
    // is switched along with it, since zooming is another way to change the size.
    w->set_style_mask(w->style_mask() & ~std::uint32_t(platform::StyleMaskResizable));
    w->set_button_enabled(platform::WindowButton::Zoom, false);
}

void Window::enable_resize()
{
    auto w = window();
    if (!w)
        return;
    w->set_style_mask(w->style_mask() | platform::StyleMaskResizable);
    w->set_button_enabled(platform::WindowButton::Zoom, true);
}

void Window::title(Text text)
{
    auto w = window();
    // A missing text leaves the title alone, while a present but empty one is still set.
    if (!w || !text.has_value())
        return;
    w->set_title(*text);
}

void Window::log_message(Text text)
{
    // The page's text is the message, never a format.
    log_line(text.has_value() ? *text : std::string("(null)"));
}

void Window::show_inspector()
{
    // Only where the preference made the inspector available.
    if (!m_web_view || !m_window_controller || !m_window_controller->web_preferences().developer_extras_enabled)
        return;
    m_web_view->show_inspector();
}

void Window::register_events()
{
    auto w = window();
    if (!w)
        return;
    // Held weakly, so observing does not prolong the window's life.
    m_observed_window = w;
    // The observer captures this weak handle instead of `this`. It expires with the command, so a
    // notice arriving later finds nothing to call.
    std::weak_ptr<Window*> alive = m_alive;
    m_observer = w->add_observer([alive](WindowNotice notice, platform::Window& window) {
        if (auto self = alive.lock())
            (*self)->window_notice(notice, window);
    });
}

void Window::window_notice(WindowNotice notice, platform::Window& window)
{
    switch (notice) {
    case WindowNotice::DidResize:
        window_resized(window);
        break;
    // The page's "restore" event means the window came back from being minimised; restore() does
    // not send it itself.
    case WindowNotice::DidDeminiaturize:
        trigger_event("restore");
        break;
    case WindowNotice::DidMiniaturize:
        trigger_event("minimized");
        break;
    case WindowNotice::DidEnterFullScreen:
        trigger_event("enter-fullscreen");
        break;
    // Sends no event: the size limit must be lifted before the transition, and the page hears of
    // full screen once it is complete.
    case WindowNotice::WillEnterFullScreen:
        window_will_enter_fullscreen(window);
        break;
    case WindowNotice::DidExitFullScreen:
        window_exit_fullscreen(window);
        break;
    case WindowNotice::WillClose:
        window_closed();
        break;
    default:
        break;
    }
}

void Window::window_resized(platform::Window& window)
{
    auto frame = window.frame();
    Dictionary data {
        { "width", bridge::double_to_int32(frame.width) },
        { "height", bridge::double_to_int32(frame.height) },
        { "fullscreen", (window.style_mask() & platform::StyleMaskFullScreen) != 0 },
    };
    trigger_event_with_args("resize", data);
}

void Window::window_will_enter_fullscreen(platform::Window& window)
{
    // Read before the next line overwrites it; window_exit_fullscreen() puts it back.
    m_old_max_size = window.max_size();
    window.set_max_size({ platform::UnlimitedSize, platform::UnlimitedSize });
}

void Window::window_exit_fullscreen(platform::Window& window)
{
    // A width of 0 counts as no saved limit, so the maximum is then left as it is.
    if (m_old_max_size.width != 0)
        window.set_max_size(m_old_max_size);
    trigger_event("leave-fullscreen");
}

void Window::window_closed()
{
    // Detached for good: no more events, every member does nothing.
    m_web_view.reset();
    // From here window() returns null, so the geometry methods return early and get_x() and
    // get_y() give 0, while x() and y() keep their values from construction.
    m_window_controller.reset();
}

void Window::trigger_event(std::string const& name)
{
    trigger_event_with_args(name, Value {});
}

// Every event raised by a window notice leaves through here, addressed to the page's `window`
// object; trigger_event() is the same call with an empty value as its data.
void Window::trigger_event_with_args(std::string const& name, Value const& args)
{
    Event::trigger_event(name, args, "window", m_web_view);
}

}
