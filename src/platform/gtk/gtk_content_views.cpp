/*
 * Puts the sidebar panel and the drag strips of a shell window on screen as GTK widgets. Each
 * constructor builds its widget and ends with changed(), which copies the kept frame and
 * visibility onto it and so needs m_widget to be set. The strip's pointer handlers turn a press
 * and the motion after it into drag() steps.
 */
#include "platform/gtk/gtk_content_views.h"

#include "platform/gtk/gtk_window.h"

namespace pontis::gtk {

GtkSidebarView::GtkSidebarView(
    GtkShellWindow& window, GtkWidget* fixed, platform::Rect frame, unsigned autoresizing, Material material, bool hidden)
    : KeptVisualEffectView(frame, autoresizing, BlendingMode::BehindWindow, material, hidden)
    , m_window(window)
    , m_fixed(fixed)
{
    m_widget = gtk_event_box_new();
    gtk_style_context_add_class(gtk_widget_get_style_context(m_widget), "pontis-sidebar");
    gtk_fixed_put(GTK_FIXED(fixed), m_widget, 0, 0);
    changed();
}

void GtkSidebarView::changed()
{
    // GtkFixed counts y down from the top while the frame's y runs up from the bottom, so the
    // position depends on the current content height. The casts cut fractions: a width of 240.7
    // becomes 240.
    gtk_fixed_move(GTK_FIXED(m_fixed), m_widget, static_cast<int>(m_frame.x), static_cast<int>(top_in(m_window.content_height())));
    gtk_widget_set_size_request(m_widget, static_cast<int>(m_frame.width), static_cast<int>(m_frame.height));
    gtk_widget_set_visible(m_widget, !m_hidden);
    auto* style = gtk_widget_get_style_context(m_widget);
    if (material() == Material::Dark)
        gtk_style_context_add_class(style, "dark");
    else
        gtk_style_context_remove_class(style, "dark");
    m_window.update_page_backdrop();
}

GtkDragStripView::GtkDragStripView(GtkShellWindow& window, GtkWidget* overlay, platform::Rect frame)
    : KeptDragStrip(frame)
    , m_window(window)
{
    m_widget = gtk_event_box_new();
    // Without a visible window the box still catches events but paints nothing over the page.
    gtk_event_box_set_visible_window(GTK_EVENT_BOX(m_widget), FALSE);
    gtk_widget_add_events(m_widget, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK);
    // The default alignment would stretch the strip over the whole overlay; from the start corner,
    // the margins set in changed() act as its x and y.
    gtk_widget_set_halign(m_widget, GTK_ALIGN_START);
    gtk_widget_set_valign(m_widget, GTK_ALIGN_START);
    g_signal_connect(m_widget, "button-press-event", G_CALLBACK(on_press), this);
    g_signal_connect(m_widget, "button-release-event", G_CALLBACK(on_release), this);
    g_signal_connect(m_widget, "motion-notify-event", G_CALLBACK(on_motion), this);
    gtk_overlay_add_overlay(GTK_OVERLAY(overlay), m_widget);
    changed();
}

void GtkDragStripView::changed()
{
    gtk_widget_set_margin_start(m_widget, static_cast<int>(m_frame.x));
    gtk_widget_set_margin_top(m_widget, static_cast<int>(top_in(m_window.content_height())));
    gtk_widget_set_size_request(m_widget, static_cast<int>(m_frame.width), static_cast<int>(m_frame.height));
    gtk_widget_set_visible(m_widget, !m_hidden);
}

gboolean GtkDragStripView::on_press(GtkWidget*, GdkEventButton* event, gpointer data)
{
    auto* self = static_cast<GtkDragStripView*>(data);
    if (event->button != 1)
        return FALSE;
    self->m_dragging = true;
    // Root coordinates do not shift when the window itself moves under the pointer, as widget
    // coordinates would.
    self->m_last_x = event->x_root;
    self->m_last_y = event->y_root;
    return TRUE;
}

gboolean GtkDragStripView::on_release(GtkWidget*, GdkEventButton*, gpointer data)
{
    static_cast<GtkDragStripView*>(data)->m_dragging = false;
    return TRUE;
}

gboolean GtkDragStripView::on_motion(GtkWidget*, GdkEventMotion* event, gpointer data)
{
    auto* self = static_cast<GtkDragStripView*>(data);
    if (!self->m_dragging)
        return FALSE;
    double dx = event->x_root - self->m_last_x;
    double dy = event->y_root - self->m_last_y;
    // Moving the reference point along makes each report a step, not a total: x at 100, 104 and
    // 109 gives 4, then 5.
    self->m_last_x = event->x_root;
    self->m_last_y = event->y_root;
    self->drag(dx, dy);
    return TRUE;
}

}
