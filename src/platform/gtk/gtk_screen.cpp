#include "platform/gtk/gtk_screen.h"

#include <cmath>

namespace pontis::gtk {

namespace {

GdkMonitor* primary_monitor()
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display)
        return nullptr;
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    return monitor ? monitor : gdk_display_get_monitor(display, 0);
}

}

GdkRectangle ScreenSpace::primary_geometry()
{
    GdkRectangle geometry { 0, 0, 0, 0 };
    if (auto* monitor = primary_monitor())
        gdk_monitor_get_geometry(monitor, &geometry);
    return geometry;
}

platform::Rect ScreenSpace::to_page(GdkRectangle const& root)
{
    auto primary = primary_geometry();
    double bottom = primary.y + primary.height;
    return { static_cast<double>(root.x - primary.x), bottom - (root.y + root.height), static_cast<double>(root.width),
        static_cast<double>(root.height) };
}

GdkRectangle ScreenSpace::to_root(platform::Rect const& page)
{
    auto primary = primary_geometry();
    double bottom = primary.y + primary.height;
    return { static_cast<int>(std::lround(page.x + primary.x)), static_cast<int>(std::lround(bottom - (page.y + page.height))),
        static_cast<int>(std::lround(page.width)), static_cast<int>(std::lround(page.height)) };
}

platform::Point ScreenSpace::point_to_page(int root_x, int root_y)
{
    auto primary = primary_geometry();
    return { static_cast<double>(root_x - primary.x), static_cast<double>(primary.y + primary.height - root_y) };
}

std::vector<platform::Rect> ScreenSpace::monitors()
{
    std::vector<platform::Rect> out;
    GdkDisplay* display = gdk_display_get_default();
    int count = display ? gdk_display_get_n_monitors(display) : 0;
    for (int i = 0; i < count; ++i) {
        GdkRectangle geometry;
        gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &geometry);
        if (geometry.width > 0 && geometry.height > 0)
            out.push_back(to_page(geometry));
    }
    return out;
}

std::optional<platform::Rect> GtkScreen::main_visible_frame() const
{
    auto* monitor = primary_monitor();
    if (!monitor)
        return std::nullopt;
    GdkRectangle area;
    gdk_monitor_get_workarea(monitor, &area);
    return ScreenSpace::to_page(area);
}

std::optional<platform::Rect> GtkScreen::main_frame() const
{
    if (!primary_monitor())
        return std::nullopt;
    return ScreenSpace::to_page(ScreenSpace::primary_geometry());
}

platform::Point GtkScreen::mouse_location() const
{
    GdkDisplay* display = gdk_display_get_default();
    GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!pointer)
        return {};
    int x = 0, y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    return ScreenSpace::point_to_page(x, y);
}

}
