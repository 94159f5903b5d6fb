#pragma once

// The strip along the top edge of the main window that moves the window
// when the user drags on it.

#include "platform/geometry.h"

#include <memory>

namespace pontis::platform {
class DragStrip;
class Window;
}

namespace pontis::shell {

class DraggableView {
public:
    explicit DraggableView(std::shared_ptr<platform::DragStrip> strip);

    std::shared_ptr<platform::Window> dragging_window() const { return m_dragging_window.lock(); }
    void set_dragging_window(std::shared_ptr<platform::Window> const& window) { m_dragging_window = window; }
    std::shared_ptr<platform::DragStrip> strip() const { return m_strip; }
    platform::Rect frame() const;
    void set_frame(platform::Rect);

    // Screen y grows upward while the event's delta grows downward.
    void mouse_dragged(double delta_x, double delta_y);

private:
    std::shared_ptr<platform::DragStrip> m_strip;
    std::weak_ptr<platform::Window> m_dragging_window;
};

}
