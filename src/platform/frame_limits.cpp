/*
 * Bounds window frames so that they stay within reach on the screens. fit_to_screens() corrects a
 * requested frame against the rectangle enclosing all screens, while fits_screens() only accepts
 * or rejects a saved one and tests its top edge against each screen separately.
 */
#include "platform/frame_limits.h"

#include <algorithm>
#include <cmath>

namespace pontis::platform {

namespace {

// X sizes and positions are 16-bit.
constexpr double ToolkitLimit = 32767;

// Needs at least one screen. The right and top edges are computed before x and y move, since the
// width counts from the old x: screens at 0 (1920 wide) and -1280 (1280 wide) give x -1280, width
// 3200.
Rect bounds_of(std::vector<Rect> const& screens)
{
    Rect bounds = screens.front();
    for (auto const& s : screens) {
        double right = std::max(bounds.x + bounds.width, s.x + s.width);
        double top = std::max(bounds.y + bounds.height, s.y + s.height);
        bounds.x = std::min(bounds.x, s.x);
        bounds.y = std::min(bounds.y, s.y);
        bounds.width = right - bounds.x;
        bounds.height = top - bounds.y;
    }
    return bounds;
}

double finite_or(double value, double fallback)
{
    return std::isfinite(value) ? value : (std::isfinite(fallback) ? fallback : 0);
}

}

Rect fit_to_screens(Rect wanted, Rect current, std::vector<Rect> const& screens)
{
    Rect f { finite_or(wanted.x, current.x), finite_or(wanted.y, current.y), finite_or(wanted.width, current.width),
        finite_or(wanted.height, current.height) };
    if (screens.empty()) {
        f.width = std::clamp(f.width, 1.0, ToolkitLimit);
        f.height = std::clamp(f.height, 1.0, ToolkitLimit);
        f.x = std::clamp(f.x, -ToolkitLimit, ToolkitLimit);
        f.y = std::clamp(f.y, -ToolkitLimit, ToolkitLimit);
        return f;
    }
    Rect b = bounds_of(screens);
    bool shrunk = f.width > b.width || f.height > b.height;
    f.width = std::clamp(f.width, 1.0, std::max(1.0, b.width));
    // The inner max keeps the upper bound from falling below 1, as std::clamp requires.
    f.height = std::clamp(f.height, 1.0, std::max(1.0, b.height));
    // A window cut to the screens' size fills them rather than hanging off.
    double reach_x = shrunk ? f.width : std::min(ReachableEdge, f.width);
    double reach_y = shrunk ? f.height : std::min(ReachableEdge, f.height);
    // On one 1920 by 1080 screen at the origin, an 800 wide window asked to x 5000 lands at 1872,
    // leaving 48 points visible. One asked to be 40000 wide becomes 1920 wide and can only sit at
    // x 0.
    f.x = std::clamp(f.x, b.x - f.width + reach_x, b.x + b.width - reach_x);
    // y is upward: the top edge is y + height.
    f.y = std::clamp(f.y, b.y + reach_y - f.height, b.y + b.height - f.height);
    return f;
}

bool fits_screens(Rect saved, std::vector<Rect> const& screens)
{
    if (!std::isfinite(saved.x) || !std::isfinite(saved.y) || !std::isfinite(saved.width) || !std::isfinite(saved.height))
        return false;
    if (saved.width < SmallestSavedSide || saved.height < SmallestSavedSide)
        return false;
    if (screens.empty())
        return saved.width <= ToolkitLimit && saved.height <= ToolkitLimit;
    Rect b = bounds_of(screens);
    if (saved.width > b.width || saved.height > b.height)
        return false;
    double top = saved.y + saved.height;
    return std::any_of(screens.begin(), screens.end(), [&](Rect const& s) {
        // A window at x 1900, 800 wide, overlaps a 1920 wide screen by just 20 points and is
        // rejected.
        double overlap = std::min(saved.x + saved.width, s.x + s.width) - std::max(saved.x, s.x);
        return overlap >= ReachableEdge && top <= s.y + s.height && top >= s.y + ReachableEdge;
    });
}

Rect centered(Rect frame, Rect visible)
{
    return { visible.x + (visible.width - frame.width) / 2, visible.y + (visible.height - frame.height) / 2, frame.width, frame.height };
}

}
