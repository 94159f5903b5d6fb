#include "commands/window/window.h"

#include "bridge/convert.h"
#include "commands/page/event.h"
#include "commands/page/page_numbers.h"
#include "foundation/log.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "platform/web_view.h"
#include "commands/page/page_controller.h"

#include <cstdint>

namespace pontis::commands {

using platform::WindowNotice;

bridge::ScriptClass const& Window::exports()
{
    static auto const table = bridge::ExportTable<Window>("Window")
                                  .method<&Window::moveY>("move:y:", "move")
                                  .method<&Window::resizeHeightFromCenter>("resize:height:fromCenter:", "resize")
                                  .method<&Window::minimize>("minimize")
                                  .method<&Window::maximize>("maximize")
                                  .method<&Window::restore>("restore")
                                  .method<&Window::toggleFullscreen>("toggleFullscreen")
                                  .method<&Window::enableResize>("enableResize")
                                  .method<&Window::disableResize>("disableResize")
                                  .method<&Window::title>("title:")
                                  .method<&Window::NSLog>("NSLog:")
                                  .readonly<&Window::x>("x")
                                  .readonly<&Window::y>("y")
                                  .readonly<&Window::isMaximized>("isMaximized")
                                  .method<&Window::showInspector>("showInspector")
                                  .method<&Window::hideSidebar>("hideSidebar")
                                  .method<&Window::showSidebar>("showSidebar")
                                  .method<&Window::setSidebarWidth>("setSidebarWidth:")
                                  .method<&Window::setSidebarColor>("setSidebarColor:")
                                  .method<&Window::print>("print")
                                  .method<&Window::showContextMenuWithLocation>("showContextMenu:withLocation:", "showContextMenu")
                                  .method<&Window::open>("open:")
                                  .method<&Window::close>("close:")
                                  .method<&Window::resizePopupHeight>("resizePopup:height:", "resizePopup")
                                  .build();
    return table;
}

Window::Window(std::shared_ptr<PageController> const& controller, std::shared_ptr<platform::WebView> const& web_view)
{
    // The controller and the web view.
    m_window_controller = controller;
    m_web_view = web_view;
    // Where the window was at this moment; never updated.
    m_x = getX();
    m_y = getY();
    m_is_maximized = false;
    registerEvents();
}

Window::~Window()
{
    if (auto window = m_observed_window.lock())
        window->remove_observer(m_observer);
}

std::shared_ptr<platform::Window> Window::window() const
{
    return m_window_controller ? m_window_controller->window() : nullptr;
}

double Window::getX() const
{
    auto w = window();
    return w ? w->frame().x : 0;
}

double Window::getY() const
{
    auto w = window();
    return w ? w->frame().y : 0;
}

void Window::moveY(Value x, Value y)
{
    auto w = window();
    if (!w)
        return;
    w->set_origin({ static_cast<double>(integer_value(x)), static_cast<double>(integer_value(y)) });
}

void Window::resizeHeightFromCenter(Value width, Value height, bool from_center)
{
    auto w = window();
    if (!w)
        return;
    // The current frame and the requested size.
    auto f = w->frame();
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
    m_is_maximized = false;
}

void Window::minimize()
{
    if (auto w = window())
        w->miniaturize();
}

void Window::toggleFullscreen()
{
    if (auto w = window())
        w->toggle_full_screen();
}

void Window::disableResize()
{
    auto w = window();
    if (!w)
        return;
    w->set_style_mask(w->style_mask() & ~std::uint32_t(platform::StyleMaskResizable));
    w->set_button_enabled(platform::WindowButton::Zoom, false);
}

void Window::enableResize()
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
    if (!w || !text.has_value())
        return;
    w->set_title(*text);
}

void Window::NSLog(Text text)
{
    // The page's text is the message, never a format.
    log_line(text.has_value() ? *text : std::string("(null)"));
}

void Window::showInspector()
{
    // Only where the preference made the inspector available.
    if (!m_web_view || !m_window_controller || !m_window_controller->webPreferences().developer_extras_enabled)
        return;
    m_web_view->show_inspector();
}

void Window::registerEvents()
{
    auto w = window();
    if (!w)
        return;
    m_observed_window = w;
    std::weak_ptr<Window*> alive = m_alive;
    m_observer = w->add_observer([alive](WindowNotice notice, platform::Window& window) {
        if (auto self = alive.lock())
            (*self)->windowNotice(notice, window);
    });
}

void Window::windowNotice(WindowNotice notice, platform::Window& window)
{
    switch (notice) {
    case WindowNotice::DidResize:
        windowResized(window);
        break;
    case WindowNotice::DidDeminiaturize:
        triggerEvent("restore");
        break;
    case WindowNotice::DidMiniaturize:
        triggerEvent("minimized");
        break;
    case WindowNotice::DidEnterFullScreen:
        triggerEvent("enter-fullscreen");
        break;
    case WindowNotice::WillEnterFullScreen:
        windowWillEnterFullscreen(window);
        break;
    case WindowNotice::DidExitFullScreen:
        windowExitFullscreen(window);
        break;
    case WindowNotice::WillClose:
        windowClosed();
        break;
    default:
        break;
    }
}

void Window::windowResized(platform::Window& window)
{
    auto frame = window.frame();
    Dictionary data {
        { "width", bridge::double_to_int32(frame.width) },
        { "height", bridge::double_to_int32(frame.height) },
        { "fullscreen", (window.style_mask() & platform::StyleMaskFullScreen) != 0 },
    };
    triggerEventWithArgs("resize", data);
}

void Window::windowWillEnterFullscreen(platform::Window& window)
{
    m_old_max_size = window.max_size();
    window.set_max_size({ platform::UnlimitedSize, platform::UnlimitedSize });
}

void Window::windowExitFullscreen(platform::Window& window)
{
    if (m_old_max_size.width != 0)
        window.set_max_size(m_old_max_size);
    triggerEvent("leave-fullscreen");
}

void Window::windowClosed()
{
    // Detached for good: no more events, every member does nothing.
    m_web_view.reset();
    m_window_controller.reset();
}

void Window::triggerEvent(std::string const& name)
{
    triggerEventWithArgs(name, Value {});
}

void Window::triggerEventWithArgs(std::string const& name, Value const& args)
{
    Event::triggerEvent(name, args, "window", m_web_view);
}

}
