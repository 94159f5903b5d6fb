/*
 * Answers screen queries from public fields that a test can change.
 */
#pragma once

#include "platform/screen.h"

namespace pontis::fake {

// One screen 1440 by 900 points with a 23-point menu bar, and the pointer.
class FakeScreen final : public platform::Screen {
public:
    std::optional<platform::Rect> main_visible_frame() const override
    {
        if (!has_screen)
            return std::nullopt;
        return visible_frame;
    }
    std::optional<platform::Rect> main_frame() const override
    {
        if (!has_screen)
            return std::nullopt;
        return frame;
    }
    platform::Point mouse_location() const override { return mouse; }

    // When false, both frame queries answer empty, which plays a machine without a display; the
    // mouse location is still answered.
    bool has_screen { true };
    platform::Rect frame { 0, 0, 1440, 900 };
    // The menu bar takes its 23 points from the top: 900 - 23 = 877, with y still 0 because y
    // grows upwards.
    platform::Rect visible_frame { 0, 0, 1440, 877 };
    platform::Point mouse { 300, 400 };
};

}
