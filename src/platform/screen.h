#pragma once

#include "platform/geometry.h"

#include <optional>

namespace pontis::platform {

// The screens and the pointer, in screen coordinates.
class Screen {
public:
    virtual ~Screen() = default;
    // The main screen's area without menu bar and dock, if there is a screen.
    virtual std::optional<Rect> main_visible_frame() const = 0;
    virtual std::optional<Rect> main_frame() const = 0;
    virtual Point mouse_location() const = 0;
};

}
