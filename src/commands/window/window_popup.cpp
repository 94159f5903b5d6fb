// The Window command's pop-up window.

#include "commands/page/page_args.h"
#include "commands/page/page_controller.h"
#include "commands/window/window.h"
#include "foundation/log.h"
#include "platform/window.h"

namespace pontis::commands {

void Window::open(Value options)
{
    if (m_popup_visible) {
        // Only brought forward; its page, place and size stay.
        if (m_popup) {
            m_popup->show_window();
            if (auto w = m_popup->window())
                w->make_key();
        }
        return;
    }
    Value url = options.member("url");
    if (!url.is_string() || url.as_string().empty()) {
        log_line("Window.open: no url given, no pop-up opened");
        return;
    }
    auto popup = PageController::open(url.as_string());
    auto w = popup ? popup->window() : nullptr;
    if (!w) {
        log_format("Window.open: could not open a window for %@", url.as_string());
        return;
    }
    m_popup_visible = true;
    m_popup = popup;
    // Shown first with the resource's frame.
    popup->show_window();
    w->make_key();
    w->set_released_when_closed(true);
    // Neither resizable, nor minimisable, nor zoomable; it can be closed.
    w->set_style_mask(w->style_mask() & ~std::uint32_t(platform::StyleMaskResizable));
    w->set_button_enabled(platform::WindowButton::Miniaturize, false);
    w->set_button_enabled(platform::WindowButton::Zoom, false);
    // A missing or empty size keeps the resource's size.
    auto frame = w->frame();
    int width = integer_value(options.member("width"));
    int height = integer_value(options.member("height"));
    platform::Rect requested { double(integer_value(options.member("left"))), double(integer_value(options.member("bottom"))),
        width > 0 ? double(width) : frame.width, height > 0 ? double(height) : frame.height };
    w->set_frame(requested, false);
    // Told when it closes, whoever closes it.
    std::weak_ptr<Window*> alive = m_alive;
    std::weak_ptr<PageController> weak_popup = popup;
    w->add_observer([alive, weak_popup](platform::WindowNotice notice, platform::Window&) {
        auto self = alive.lock();
        if (!self || notice != platform::WindowNotice::WillClose)
            return;
        // A closing pop-up that has since been replaced says nothing.
        if ((*self)->m_popup == weak_popup.lock())
            (*self)->popup_will_close();
    });
}

void Window::popup_will_close()
{
    m_popup_visible = false;
}

void Window::close(Value)
{
    m_popup_visible = false;
    if (m_popup)
        m_popup->close();
}

void Window::resize_popup(Value width, Value height)
{
    // Resizes the open pop-up, keeping its top edge.
    if (!m_popup_visible || !m_popup)
        return;
    auto w = m_popup->window();
    if (!w)
        return;
    auto f = w->frame();
    int new_width = integer_value(width);
    int new_height = integer_value(height);
    if (new_width <= 0 || new_height <= 0)
        return;
    w->set_frame({ f.x, f.y + f.height - new_height, double(new_width), double(new_height) }, false);
}

}
