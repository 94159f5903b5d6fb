/*
 * Puts the badge into the titles of the application's open windows and sends it to launchers as a
 * signal on the session bus. The badge is kept twice: in the tile, for its getter and the signal,
 * and in one process-wide value that badged_title reads. Setting it stores both, signals the
 * launcher and then retitles the windows, so a title built later through badged_title carries the
 * same badge.
 */
#include "platform/gtk/gtk_dock_tile.h"

#include <gtk/gtk.h>

#include <cstdlib>

namespace pontis::gtk {

namespace {

// The badge every window title shows, whichever window set its title last.
std::optional<std::string>& shown_badge()
{
    static std::optional<std::string> badge;
    return badge;
}

// GTK takes titles as C strings: a NUL would end the whole title there, so
// it shows as the replacement character instead.
std::string shown_text(std::string text)
{
    // The replacement is three bytes long, so the search goes on behind it.
    for (std::size_t at = text.find('\0'); at != std::string::npos; at = text.find('\0', at + 3))
        text.replace(at, 1, "\xEF\xBF\xBD");
    return text;
}

}

std::string badged_title(std::string const& title)
{
    return shown_text(shown_badge() ? "(" + *shown_badge() + ") " + title : title);
}

void GtkDockTile::set_badge_label(std::optional<std::string> const& label)
{
    // Read before it is overwritten: the old prefix is needed to strip the titles below.
    auto earlier = shown_badge();
    m_badge = platform::badge_for(label);
    shown_badge() = m_badge;
    tell_launcher();
    // Where no launcher listens, the window list still shows the badge.
    std::string earlier_prefix = earlier ? "(" + *earlier + ") " : "";
    GList* windows = gtk_window_list_toplevels();
    for (GList* node = windows; node; node = node->next) {
        auto* window = GTK_WINDOW(node->data);
        if (!gtk_style_context_has_class(gtk_widget_get_style_context(GTK_WIDGET(window)), "pontis-window"))
            continue;
        std::string title = gtk_window_get_title(window) ? gtk_window_get_title(window) : "";
        // From badge "3" to "4", "(3) Inbox" becomes "Inbox" and then "(4) Inbox"; without the
        // strip the prefixes would pile up.
        if (!earlier_prefix.empty() && title.starts_with(earlier_prefix))
            title.erase(0, earlier_prefix.size());
        gtk_window_set_title(window, badged_title(title).c_str());
    }
    g_list_free(windows);
}

void GtkDockTile::tell_launcher() const
{
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus)
        return;
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
    char* end = nullptr;
    long long count = m_badge ? std::strtoll(m_badge->c_str(), &end, 10) : 0;
    // The number must reach to the badge's last character: "12" sends 12, while "3 new" stops at
    // the space and sends 0, not visible.
    bool numeric = m_badge && end && *end == '\0';
    g_variant_builder_add(&properties, "{sv}", "count", g_variant_new_int64(numeric ? count : 0));
    g_variant_builder_add(&properties, "{sv}", "count-visible", g_variant_new_boolean(numeric));
    std::string uri = "application://" + m_desktop_id + ".desktop";
    g_dbus_connection_emit_signal(bus, nullptr, "/org/pontis/LauncherEntry", "com.canonical.Unity.LauncherEntry", "Update",
        g_variant_new("(sa{sv})", uri.c_str(), &properties), nullptr);
    g_object_unref(bus);
}

}
