#pragma once

#include <vector>

// The display's geometry in page coordinates: points, origin at the
// bottom-left of the primary monitor, y upward.

#include "platform/screen.h"

#include <gtk/gtk.h>

namespace pontis::gtk {

// Converts between GTK's top-left, y-down root coordinates and page ones.
struct ScreenSpace {
    static GdkRectangle primary_geometry();
    // A rectangle of root coordinates (top-left origin) in page coordinates.
    static platform::Rect to_page(GdkRectangle const& root);
    static GdkRectangle to_root(platform::Rect const& page);
    // A point of root coordinates, against the given primary monitor's geometry.
    static platform::Point point_to_page(int root_x, int root_y, GdkRectangle const& primary);
    // Every monitor's rectangle in page coordinates.
    static std::vector<platform::Rect> monitors();
};

// The main screen's frame and work area are kept as GDK last reported them:
// taken again when a monitor comes, goes or changes and when the root
// window's work area property changes, never at a question (the work area
// is a round trip to the X server each time GDK is asked). Any thread may
// ask for them and for the pointer; the pointer is asked of the X server
// over a connection of its own (opened at the first question), since the
// toolkit's connection is the main thread's.
//
// Made on the main thread (the first one made starts watching GDK).
class GtkScreen final : public platform::Screen {
public:
    GtkScreen();
    std::optional<platform::Rect> main_visible_frame() const override;
    std::optional<platform::Rect> main_frame() const override;
    platform::Point mouse_location() const override;
};

}
