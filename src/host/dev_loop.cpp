/*
 * Connects file changes and two key combinations to the page of a running window. Both ways to
 * reload end in the same method, which looks the web view up anew through a weak reference, so the
 * loop does not keep the window controller alive. Once the controller is gone, reload and
 * inspector requests do nothing.
 */
#include "host/dev_loop.h"

#include "foundation/log.h"
#include "platform/gtk/gtk_web_view.h"
#include "shell/window_controller.h"

#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

namespace pontis::host {

namespace {

// Null when the controller has ended, has no web view, or has one of another kind than the GTK
// view.
WebKitWebView* main_view(std::weak_ptr<shell::WindowController> const& weak)
{
    auto controller = weak.lock();
    auto view = controller ? std::dynamic_pointer_cast<gtk::GtkShellWebView>(controller->web_view()) : nullptr;
    return view ? view->widget() : nullptr;
}

}

DevLoop::DevLoop(std::shared_ptr<shell::WindowController> controller, std::string const& resources, bool watch, bool keys)
    : m_controller(controller)
{
    if (watch)
        m_watcher = std::make_unique<BundleWatcher>(resources, [this](std::string const& changed) { reload("a change to " + changed); });
    auto* view = main_view(m_controller);
    if (!keys || !view)
        return;
    // The window sees keys before the page, so the page cannot take them.
    GtkWidget* window = gtk_widget_get_toplevel(GTK_WIDGET(view));
    if (!GTK_IS_WINDOW(window))
        return;
    // The reference keeps the window object valid until the destructor has disconnected the
    // handler, which holds a bare pointer to this object.
    m_key_widget = g_object_ref(window);
    m_key_handler = g_signal_connect(window, "key-press-event", G_CALLBACK(+[](GtkWidget*, GdkEventKey* event, gpointer data) -> gboolean {
        auto* self = static_cast<DevLoop*>(data);
        // The mask drops Caps Lock and Num Lock, so the exact comparisons below still match with
        // them on. Lowering the key matters for Ctrl+Shift+I, where Shift makes the key value a
        // capital I.
        auto modifiers = event->state & gtk_accelerator_get_default_mod_mask();
        guint key = gdk_keyval_to_lower(event->keyval);
        if (modifiers == GDK_CONTROL_MASK && key == GDK_KEY_r) {
            self->reload("Ctrl+R");
            return TRUE;
        }
        if (modifiers == (GDK_CONTROL_MASK | GDK_SHIFT_MASK) && key == GDK_KEY_i) {
            self->show_inspector();
            return TRUE;
        }
        return FALSE;
    }),
        this);
}

DevLoop::~DevLoop()
{
    if (m_key_widget) {
        g_signal_handler_disconnect(m_key_widget, m_key_handler);
        g_object_unref(m_key_widget);
    }
}

void DevLoop::reload(std::string const& why)
{
    auto* view = main_view(m_controller);
    if (!view)
        return;
    log_line("Reloading the page after " + why);
    webkit_web_view_reload(view);
}

void DevLoop::show_inspector()
{
    if (auto* view = main_view(m_controller)) {
        log_line("Opening the web inspector");
        webkit_web_inspector_show(webkit_web_view_get_inspector(view));
    }
}

}
