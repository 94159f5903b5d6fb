#pragma once

// Views that the shell places into a window's content, next to the web view.

#include "platform/geometry.h"

#include <functional>

namespace pontis::platform {

class View {
public:
    virtual ~View() = default;
    // In the coordinates of the window's content, origin bottom-left.
    virtual Rect frame() const = 0;
    virtual void set_frame(Rect) = 0;
    virtual bool is_hidden() const = 0;
    virtual void set_hidden(bool) = 0;
};

// A translucent view that shows what lies behind the window.
class VisualEffectView : public View {
public:
    enum class Material : int { Light = 1, Dark = 2 };
    enum class BlendingMode : int { BehindWindow = 0, WithinWindow = 1 };
    // Autoresizing: the height follows the content's height.
    static constexpr unsigned HeightSizable = 16;

    virtual Material material() const = 0;
    virtual void set_material(Material) = 0;
};

// A strip that reports mouse drags on it: the horizontal delta grows to the
// right and the vertical delta grows downward, as mouse events count them.
class DragStrip : public View {
public:
    using DragHandler = std::function<void(double delta_x, double delta_y)>;
    virtual void set_drag_handler(DragHandler) = 0;
};

}
