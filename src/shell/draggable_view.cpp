/*
 * Moves a window by the deltas of a drag and forwards frame access to a strip that may be null.
 */
#include "shell/draggable_view.h"

#include "platform/view.h"
#include "platform/window.h"

namespace pontis::shell {

DraggableView::DraggableView(std::shared_ptr<platform::DragStrip> strip)
    : m_strip(std::move(strip))
{ }

platform::Rect DraggableView::frame() const
{
    return m_strip ? m_strip->frame() : platform::Rect {};
}

void DraggableView::set_frame(platform::Rect frame)
{
    if (m_strip)
        m_strip->set_frame(frame);
}

void DraggableView::mouse_dragged(double delta_x, double delta_y)
{
    // The window is held weakly, so a drag after its release does nothing.
    auto window = m_dragging_window.lock();
    if (!window)
        return;
    auto frame = window->frame();
    frame.x += delta_x;
    // Dragging down by 10 takes y from 300 to 290.
    frame.y -= delta_y;
    window->set_frame(frame, false);
}

}
