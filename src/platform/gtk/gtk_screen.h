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
    static platform::Point point_to_page(int root_x, int root_y);
    // Every monitor's rectangle in page coordinates.
    static std::vector<platform::Rect> monitors();
};

class GtkScreen final : public platform::Screen {
public:
    std::optional<platform::Rect> main_visible_frame() const override;
    std::optional<platform::Rect> main_frame() const override;
    platform::Point mouse_location() const override;
};

}
