/*
 * Answers questions about the main screen and the pointer in page coordinates. ScreenWatch keeps a
 * snapshot of the primary monitor, retaken on the main thread when GDK or the root window reports
 * a change and read under a lock from other threads. The pointer comes from a separate X
 * connection and is converted with the same snapshot. ScreenSpace turns GTK's downward y into the
 * page's upward one by measuring from the primary monitor's bottom edge. The snapshot is empty
 * until the first GtkScreen is made.
 */
#include "platform/gtk/gtk_screen.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>

#include <X11/Xlib.h>
#include <gdk/gdkx.h>

namespace pontis::gtk {

namespace {

// Some displays name no primary monitor, so the first one stands in. The result is null without a
// display or without monitors, and callers check for it.
GdkMonitor* primary_monitor()
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display)
        return nullptr;
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    return monitor ? monitor : gdk_display_get_monitor(display, 0);
}

}

// Stays all zeros when there is no monitor, which makes the conversions below a plain flip of y
// about zero.
GdkRectangle ScreenSpace::primary_geometry()
{
    GdkRectangle geometry { 0, 0, 0, 0 };
    if (auto* monitor = primary_monitor())
        gdk_monitor_get_geometry(monitor, &geometry);
    return geometry;
}

// With a 1920x1080 primary at the origin, a 200x300 rectangle at (100, 50) has its lower edge at
// 350, so it becomes (100, 730) with its size kept. The height is added because a page rectangle
// starts at its bottom edge. Monitors left of or below the primary get negative coordinates.
platform::Rect ScreenSpace::to_page(GdkRectangle const& root)
{
    auto primary = primary_geometry();
    double bottom = primary.y + primary.height;
    return { static_cast<double>(root.x - primary.x), bottom - (root.y + root.height), static_cast<double>(root.width),
        static_cast<double>(root.height) };
}

// The inverse of to_page: in the same example (100, 730) with height 300 gives 1080 - 1030 = 50
// again. Position and size are rounded separately, each to the nearest whole number.
GdkRectangle ScreenSpace::to_root(platform::Rect const& page)
{
    auto primary = primary_geometry();
    double bottom = primary.y + primary.height;
    return { static_cast<int>(std::lround(page.x + primary.x)), static_cast<int>(std::lround(bottom - (page.y + page.height))),
        static_cast<int>(std::lround(page.width)), static_cast<int>(std::lround(page.height)) };
}

// The primary's geometry is passed in, so a thread that must not call GDK can use a stored one. A
// point has no height to add: y 50 on a screen 1080 high becomes 1030.
platform::Point ScreenSpace::point_to_page(int root_x, int root_y, GdkRectangle const& primary)
{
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
        // A monitor that reports no area is left out, so the list can be shorter than GDK's count.
        if (geometry.width > 0 && geometry.height > 0)
            out.push_back(to_page(geometry));
    }
    return out;
}

namespace {

// What the page reads of the screens, as GDK last reported it.
struct Geometry {
    // Tells a missing monitor from one whose values happen to be zero.
    bool has_screen { false };
    GdkRectangle primary { 0, 0, 0, 0 };
    platform::Rect frame;
    platform::Rect visible_frame;
    int scale { 1 };
};

class ScreenWatch {
public:
    static ScreenWatch& shared()
    {
        // Lives as long as the process: GDK's signals and the root window's
        // filter point at it.
        static auto* watch = new ScreenWatch;
        return *watch;
    }

    // The main thread.
    void start()
    {
        // Later GtkScreens stop here, so no handler is connected twice. Without a display
        // m_started stays false, and a later call can try again.
        if (m_started)
            return;
        GdkDisplay* display = gdk_display_get_default();
        if (!display)
            return;
        m_started = true;
        // A new monitor needs change handlers of its own as well as a refresh; a removed one only
        // alters what refresh finds.
        g_signal_connect(display, "monitor-added", G_CALLBACK(+[](GdkDisplay*, GdkMonitor* monitor, gpointer self) {
            static_cast<ScreenWatch*>(self)->watch_monitor(monitor);
            static_cast<ScreenWatch*>(self)->refresh();
        }),
            this);
        g_signal_connect(display, "monitor-removed",
            G_CALLBACK(+[](GdkDisplay*, GdkMonitor*, gpointer self) { static_cast<ScreenWatch*>(self)->refresh(); }), this);
        for (int i = 0, count = gdk_display_get_n_monitors(display); i < count; ++i)
            watch_monitor(gdk_display_get_monitor(display, i));
        if (GdkScreen* screen = gdk_display_get_default_screen(display)) {
            auto changed = G_CALLBACK(+[](GdkScreen*, gpointer self) { static_cast<ScreenWatch*>(self)->refresh(); });
            g_signal_connect(screen, "monitors-changed", changed, this);
            g_signal_connect(screen, "size-changed", changed, this);
            // A panel or a window manager changing the work area says so on
            // the root window.
            if (GdkWindow* root = gdk_screen_get_root_window(screen)) {
                // Adds to the mask already selected; setting the new bit alone would switch off
                // the events GDK listens for on the root window.
                gdk_window_set_events(root, static_cast<GdkEventMask>(gdk_window_get_events(root) | GDK_PROPERTY_CHANGE_MASK));
                gdk_window_add_filter(root, &ScreenWatch::root_event, this);
            }
        }
        refresh();
    }

    void refresh()
    {
        // Everything is gathered from GDK into a local first and the lock is held just for the
        // copy, so readers do not wait on the X server. Without a monitor the defaults are stored,
        // and the getters then report no screen.
        Geometry now;
        if (GdkMonitor* monitor = primary_monitor()) {
            now.has_screen = true;
            gdk_monitor_get_geometry(monitor, &now.primary);
            GdkRectangle area;
            gdk_monitor_get_workarea(monitor, &area);
            now.frame = ScreenSpace::to_page(now.primary);
            now.visible_frame = ScreenSpace::to_page(area);
            // mouse_location divides by this, so it must not be zero.
            now.scale = std::max(1, gdk_monitor_get_scale_factor(monitor));
        }
        std::lock_guard lock(m_lock);
        m_geometry = now;
    }

    // Returns a copy, so that a reader gets frame, scale and primary from the same refresh.
    Geometry geometry() const
    {
        std::lock_guard lock(m_lock);
        return m_geometry;
    }

private:
    void watch_monitor(GdkMonitor* monitor)
    {
        // One handler serves all three properties, since refresh takes everything again whichever
        // of them changed.
        auto changed = G_CALLBACK(+[](GdkMonitor*, GParamSpec*, gpointer self) { static_cast<ScreenWatch*>(self)->refresh(); });
        g_signal_connect(monitor, "notify::geometry", changed, this);
        g_signal_connect(monitor, "notify::workarea", changed, this);
        g_signal_connect(monitor, "notify::scale-factor", changed, this);
    }

    // The properties GDK reads the work area from: the desktops' areas, the
    // current desktop's own (_GTK_WORKAREAS_D<n>) and which desktop is current.
    static bool changes_work_area(Atom atom)
    {
        GdkDisplay* display = gdk_display_get_default();
        if (atom == gdk_x11_get_xatom_by_name_for_display(display, "_NET_WORKAREA")
            || atom == gdk_x11_get_xatom_by_name_for_display(display, "_NET_CURRENT_DESKTOP"))
            return true;
        // Names are kept by GDK once asked: no round trip after the first.
        char const* name = gdk_x11_get_xatom_name_for_display(display, atom);
        return name && std::string_view(name).starts_with("_GTK_WORKAREAS_");
    }

    static GdkFilterReturn root_event(GdkXEvent* native, GdkEvent*, gpointer self)
    {
        auto* event = static_cast<XEvent*>(native);
        if (event->type == PropertyNotify && changes_work_area(event->xproperty.atom))
            static_cast<ScreenWatch*>(self)->refresh();
        // The event is only observed; GDK still has to handle it.
        return GDK_FILTER_CONTINUE;
    }

    bool m_started { false };
    mutable std::mutex m_lock;
    Geometry m_geometry;
};

// The pointer over a connection of its own to the server $DISPLAY names.
class PointerQuery {
public:
    static PointerQuery& shared()
    {
        static auto* query = new PointerQuery;
        return *query;
    }

    // Root coordinates in device pixels, if the server answers.
    std::optional<std::pair<int, int>> position()
    {
        // Held through both the opening and the query, so that one thread at a time uses this
        // connection.
        std::lock_guard lock(m_lock);
        if (!m_tried) {
            // Set before the attempt, so a server that cannot be reached is tried once and later
            // calls return empty straight away.
            m_tried = true;
            m_display = XOpenDisplay(nullptr);
        }
        if (!m_display)
            return std::nullopt;
        ::Window root = 0, child = 0;
        int root_x = 0, root_y = 0, x = 0, y = 0;
        unsigned int mask = 0;
        // False only when the pointer is on another screen; its root
        // coordinates are still the server's answer.
        XQueryPointer(m_display, DefaultRootWindow(m_display), &root, &child, &root_x, &root_y, &x, &y, &mask);
        return std::make_pair(root_x, root_y);
    }

private:
    std::mutex m_lock;
    Display* m_display { nullptr };
    bool m_tried { false };
};

}

GtkScreen::GtkScreen()
{
    ScreenWatch::shared().start();
}

std::optional<platform::Rect> GtkScreen::main_visible_frame() const
{
    // Reads the stored snapshot and makes no GDK call, which is what lets other threads ask.
    auto geometry = ScreenWatch::shared().geometry();
    if (!geometry.has_screen)
        return std::nullopt;
    return geometry.visible_frame;
}

std::optional<platform::Rect> GtkScreen::main_frame() const
{
    auto geometry = ScreenWatch::shared().geometry();
    if (!geometry.has_screen)
        return std::nullopt;
    return geometry.frame;
}

// As GDK gives it (root coordinates divided by the scale, in whole
// points), turned into page coordinates against the primary monitor.
platform::Point GtkScreen::mouse_location() const
{
    auto position = PointerQuery::shared().position();
    // No answer from the server gives a default point, as the return type has no way to say
    // "unknown".
    if (!position)
        return {};
    auto geometry = ScreenWatch::shared().geometry();
    // The division is of whole numbers: with scale 2, device pixels (1001, 500) become (500, 250),
    // and on a primary 540 points high that is (500, 290) on the page.
    return ScreenSpace::point_to_page(position->first / geometry.scale, position->second / geometry.scale, geometry.primary);
}

}
