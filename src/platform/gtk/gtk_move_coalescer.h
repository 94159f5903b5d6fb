#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <vector>

namespace pontis::gtk {

// WebKit's view answers every configure event of its window with synchronous
// X round trips (it looks up the window's monitor, twice). While a page moves
// the window in a burst, the other handlers of the window's configure events
// (the view's) hear only where the window ended, once the moves settle; the
// window's own handler (`owner`'s) and GTK see every event as before.
class GtkMoveCoalescer {
public:
    GtkMoveCoalescer(GtkWindow* window, gpointer owner)
        : m_window(window)
        , m_owner(owner)
    { }
    ~GtkMoveCoalescer();
    GtkMoveCoalescer(GtkMoveCoalescer const&) = delete;
    GtkMoveCoalescer& operator=(GtkMoveCoalescer const&) = delete;

    // Before the window is moved for the page.
    void will_move();
    // Each configure event, from the window's first handler: false for the
    // replay meant for the view alone, which the window must not take again.
    bool observe(GdkEventConfigure const*);

private:
    static gboolean on_settled(gpointer);
    static gboolean on_after_view(GtkWidget*, GdkEventConfigure*, gpointer);
    void release();

    GtkWindow* m_window;
    gpointer m_owner;
    std::vector<gulong> m_held;
    gulong m_stopper { 0 };
    guint m_settle_source { 0 };
    gint64 m_last_move { 0 };
    bool m_blocked { false };
    bool m_replaying { false };
    std::optional<GdkRectangle> m_last;
};

}
