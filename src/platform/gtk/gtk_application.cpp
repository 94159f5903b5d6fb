#include "platform/gtk/gtk_application.h"

#include "foundation/log.h"

#include <gdk/gdkx.h>

#include <algorithm>
#include <filesystem>

namespace pontis::gtk {

namespace {

std::vector<GtkWindow*> shell_windows()
{
    std::vector<GtkWindow*> out;
    GList* windows = gtk_window_list_toplevels();
    for (GList* node = windows; node; node = node->next) {
        auto* window = GTK_WINDOW(node->data);
        if (gtk_window_get_window_type(window) == GTK_WINDOW_TOPLEVEL
            && gtk_style_context_has_class(gtk_widget_get_style_context(GTK_WIDGET(window)), "pontis-window"))
            out.push_back(window);
    }
    g_list_free(windows);
    return out;
}

}

void GtkShellApplication::terminate()
{
    g_application_quit(m_application);
}

void GtkShellApplication::activate_ignoring_other_apps()
{
    for (auto* window : shell_windows()) {
        if (gtk_widget_get_visible(GTK_WIDGET(window)))
            gtk_window_present(window);
    }
}

GtkShellApplication::~GtkShellApplication()
{
    forget_hidden();
}

void GtkShellApplication::forget_hidden()
{
    for (auto*& window : m_hidden) {
        if (window)
            g_object_remove_weak_pointer(G_OBJECT(window), reinterpret_cast<gpointer*>(&window));
    }
    m_hidden.clear();
}

void GtkShellApplication::hide()
{
    // Only what shows now comes back at unhide: a window the user closed, or
    // one a page ordered out, stays away.
    std::vector<GtkWindow*> visible;
    for (auto* window : shell_windows()) {
        if (gtk_widget_get_visible(GTK_WIDGET(window)))
            visible.push_back(window);
    }
    if (visible.empty())
        return;
    forget_hidden();
    // Stable addresses: each slot is cleared by GLib when its window goes.
    m_hidden.reserve(visible.size());
    for (auto* window : visible) {
        m_hidden.push_back(window);
        g_object_add_weak_pointer(G_OBJECT(window), reinterpret_cast<gpointer*>(&m_hidden.back()));
        gtk_widget_hide(GTK_WIDGET(window));
    }
}

void GtkShellApplication::unhide()
{
    for (auto* window : m_hidden) {
        if (window)
            gtk_widget_show(GTK_WIDGET(window));
    }
    forget_hidden();
}

void GtkShellApplication::beep()
{
    if (auto* display = gdk_display_get_default())
        gdk_display_beep(display);
}

namespace {

// The request is answered once the user comes to the window; a hint left
// set would make every later request a no-op for the panel.
void clear_urgency_when_active(GtkWindow* window, GParamSpec*, gpointer)
{
    if (gtk_window_is_active(window))
        gtk_window_set_urgency_hint(window, FALSE);
}

}

void GtkShellApplication::request_user_attention(platform::AttentionRequest)
{
    auto windows = shell_windows();
    // The user is already here: there is nothing to ask for.
    if (std::any_of(windows.begin(), windows.end(), [](GtkWindow* window) { return gtk_window_is_active(window); }))
        return;
    // The urgency hint is what panels show as a bouncing or flashing entry.
    for (auto* window : windows) {
        if (!g_object_get_data(G_OBJECT(window), "pontis-urgency-watch")) {
            g_signal_connect(window, "notify::is-active", G_CALLBACK(clear_urgency_when_active), nullptr);
            g_object_set_data(G_OBJECT(window), "pontis-urgency-watch", GINT_TO_POINTER(1));
        }
        gtk_window_set_urgency_hint(window, TRUE);
    }
}

void GtkShellApplication::open_link(std::string const& link)
{
    if (m_url_handler)
        m_url_handler(link);
}

}
