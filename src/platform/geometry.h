#pragma once

// Screen geometry in points: origin at the bottom-left corner of the primary
// screen, y upward; a window frame includes its title bar.

namespace pontis::platform {

struct Point {
    double x { 0 };
    double y { 0 };
    bool operator==(Point const&) const = default;
};

struct Size {
    double width { 0 };
    double height { 0 };
    bool operator==(Size const&) const = default;
};

struct Rect {
    double x { 0 };
    double y { 0 };
    double width { 0 };
    double height { 0 };
    bool operator==(Rect const&) const = default;
    Point origin() const { return { x, y }; }
    Size size() const { return { width, height }; }
};

}
