/*
 * Holds back the configure handlers of a window while it is being moved, and gives them one event
 * with the final geometry once the moves stop. will_move blocks the handlers and starts a timer,
 * observe records the geometry of each real event, and release unblocks and replays. The window's
 * own handler must call observe and skip the event when it returns false.
 */
#include "platform/gtk/gtk_move_coalescer.h"

namespace pontis::gtk {

namespace {

// How long the window must stay put before the view hears of it, in ms.
constexpr guint SettleDelayMs = 100;

guint configure_signal()
{
    // Looked up at the first call, when a window exists and GtkWidget's signals are therefore
    // registered.
    static guint signal = g_signal_lookup("configure-event", GTK_TYPE_WIDGET);
    return signal;
}

}

// The timer and the stopper carry a bare pointer to this object, so both must go with it. The
// window must still be alive here.
GtkMoveCoalescer::~GtkMoveCoalescer()
{
    if (m_settle_source)
        g_source_remove(m_settle_source);
    for (gulong id : m_held)
        g_signal_handler_unblock(m_window, id);
    if (m_stopper)
        g_signal_handler_disconnect(m_window, m_stopper);
}

void GtkMoveCoalescer::will_move()
{
    if (!gtk_widget_get_mapped(GTK_WIDGET(m_window)))
        return;
    if (!m_blocked) {
        // Every handler but the owner's is held, and the stopper comes
        // after all of them, so that a replay reaches those and no more.
        if (m_stopper)
            g_signal_handler_disconnect(m_window, m_stopper);
        // Handlers run in the order they were connected; connecting the stopper anew puts it
        // behind those added since the last burst.
        m_stopper = g_signal_connect(m_window, "configure-event", G_CALLBACK(on_after_view), this);
        std::vector<gulong> owned;
        auto unblocked = static_cast<GSignalMatchType>(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_UNBLOCKED);
        // Blocking a handler hides it from the next search, so the loop ends when none is left.
        // The owner's and the stopper must be blocked for that too, and are released afterwards.
        while (gulong id = g_signal_handler_find(m_window, unblocked, configure_signal(), 0, nullptr, nullptr, nullptr)) {
            g_signal_handler_block(m_window, id);
            bool ours = id == m_stopper
                || g_signal_handler_find(m_window, static_cast<GSignalMatchType>(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_DATA),
                       configure_signal(), 0, nullptr, nullptr, m_owner)
                    == id;
            (ours ? owned : m_held).push_back(id);
        }
        for (gulong id : owned)
            g_signal_handler_unblock(m_window, id);
        m_blocked = true;
    }
    m_last_move = g_get_monotonic_time();
    if (!m_settle_source)
        m_settle_source = g_timeout_add(SettleDelayMs, on_settled, this);
}

bool GtkMoveCoalescer::observe(GdkEventConfigure const* event)
{
    if (m_replaying)
        return false;
    m_last = GdkRectangle { event->x, event->y, event->width, event->height };
    return true;
}

gboolean GtkMoveCoalescer::on_settled(gpointer data)
{
    auto* self = static_cast<GtkMoveCoalescer*>(data);
    // Moves since the timer started push the release on, without a new
    // timer for every move.
    gint64 quiet_ms = (g_get_monotonic_time() - self->m_last_move) / 1000;
    // If the last move was 30 ms ago when the timer fires, a new one waits the remaining 70 ms.
    if (quiet_ms < SettleDelayMs) {
        self->m_settle_source = g_timeout_add(SettleDelayMs - static_cast<guint>(quiet_ms), on_settled, self);
        return G_SOURCE_REMOVE;
    }
    // This source ends by its return value; the cleared id lets a move made during the replay
    // start a new timer.
    self->m_settle_source = 0;
    self->release();
    return G_SOURCE_REMOVE;
}

void GtkMoveCoalescer::release()
{
    if (!m_blocked)
        return;
    for (gulong id : m_held)
        g_signal_handler_unblock(m_window, id);
    bool held_any = !m_held.empty();
    // Reset before the replay, so that a handler which moves the window again begins a fresh
    // burst.
    m_held.clear();
    m_blocked = false;
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(m_window));
    if (!held_any || !m_last || !window)
        return;
    GdkEvent* event = gdk_event_new(GDK_CONFIGURE);
    // gdk_event_free drops a reference to the window, so the event needs one of its own.
    event->configure.window = GDK_WINDOW(g_object_ref(window));
    event->configure.send_event = TRUE;
    event->configure.x = m_last->x;
    event->configure.y = m_last->y;
    event->configure.width = m_last->width;
    event->configure.height = m_last->height;
    m_replaying = true;
    gboolean handled = FALSE;
    g_signal_emit_by_name(m_window, "configure-event", event, &handled);
    m_replaying = false;
    gdk_event_free(event);
}

gboolean GtkMoveCoalescer::on_after_view(GtkWidget*, GdkEventConfigure*, gpointer data)
{
    // True during a replay ends the emission before GTK's own handler, which has already seen the
    // real event; otherwise events pass.
    return static_cast<GtkMoveCoalescer*>(data)->m_replaying;
}

}
