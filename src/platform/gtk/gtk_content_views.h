#pragma once

// The content views of a GTK shell window: the sidebar, a translucent panel
// behind the web view, and drag strips on top of everything. Their frames
// are in the page's coordinates (y up from the bottom of the content).

#include "platform/content_views.h"

#include <gtk/gtk.h>

namespace pontis::gtk {

class GtkShellWindow;

// ^platform::VisualEffectView: a panel in the window's back layer.
class GtkSidebarView final : public platform::KeptVisualEffectView {
public:
    GtkSidebarView(GtkShellWindow& window, GtkWidget* fixed, platform::Rect frame, unsigned autoresizing, Material material, bool hidden);

private:
    void changed() override;

    GtkShellWindow& m_window;
    GtkWidget* m_fixed;
    GtkWidget* m_widget;
};

// ^platform::DragStrip: reports drags in mouse-event deltas (y grows downward).
class GtkDragStripView final : public platform::KeptDragStrip {
public:
    GtkDragStripView(GtkShellWindow& window, GtkWidget* overlay, platform::Rect frame);
    GtkWidget* widget() const { return m_widget; }

private:
    void changed() override;
    static gboolean on_press(GtkWidget*, GdkEventButton*, gpointer);
    static gboolean on_release(GtkWidget*, GdkEventButton*, gpointer);
    static gboolean on_motion(GtkWidget*, GdkEventMotion*, gpointer);

    GtkShellWindow& m_window;
    GtkWidget* m_widget;
    bool m_dragging { false };
    double m_last_x { 0 }, m_last_y { 0 };
};

}
