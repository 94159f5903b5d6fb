#include "platform/gtk/gtk_status_bar.h"

#include "foundation/log.h"
#include "platform/gtk/gtk_menus.h"
#include "platform/gtk/gtk_sni_item.h"

#include <cstdlib>

namespace pontis::gtk {

namespace {

G_GNUC_BEGIN_IGNORE_DEPRECATIONS

class GtkTrayItem final : public platform::StatusItem {
public:
    GtkTrayItem() : m_icon(gtk_status_icon_new())
    {
        gtk_status_icon_set_from_icon_name(m_icon, "application-x-executable");
        g_signal_connect(m_icon, "activate", G_CALLBACK(on_activate), this);
        g_signal_connect(m_icon, "popup-menu", G_CALLBACK(on_popup), this);
        gtk_status_icon_set_visible(m_icon, TRUE);
    }
    ~GtkTrayItem() override
    {
        g_signal_handlers_disconnect_by_data(m_icon, this);
        gtk_status_icon_set_visible(m_icon, FALSE);
        g_object_unref(m_icon);
    }
    void set_title(std::string const& title, double) override
    {
        // A tray shows icons only: the title is the icon's tooltip and name.
        m_title = title;
        gtk_status_icon_set_tooltip_text(m_icon, title.c_str());
        gtk_status_icon_set_title(m_icon, title.c_str());
    }
    std::optional<std::string> title() const override { return m_title; }
    bool set_image(std::optional<std::string> const& path) override
    {
        if (!path) {
            gtk_status_icon_set_from_icon_name(m_icon, "application-x-executable");
            return true;
        }
        GError* error = nullptr;
        GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path->c_str(), &error);
        if (!pixbuf) {
            g_clear_error(&error);
            return false;
        }
        gtk_status_icon_set_from_pixbuf(m_icon, pixbuf);
        g_object_unref(pixbuf);
        return true;
    }
    bool set_alternate_image(std::optional<std::string> const& path) override
    {
        // Trays draw no pressed state; the image is only checked.
        if (!path)
            return true;
        GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path->c_str(), nullptr);
        if (pixbuf)
            g_object_unref(pixbuf);
        return pixbuf != nullptr;
    }
    void set_menu(std::shared_ptr<platform::Menu> const& menu) override { m_menu = std::dynamic_pointer_cast<GtkShellMenu>(menu); }
    void set_action(Action action) override { m_action = std::move(action); }
    void set_highlight_mode(bool) override { }

private:
    static void on_activate(GtkStatusIcon*, gpointer data)
    {
        auto* self = static_cast<GtkTrayItem*>(data);
        if (self->m_menu) {
            self->m_menu->validate_items();
            gtk_menu_popup_at_pointer(GTK_MENU(self->m_menu->widget()), nullptr);
        } else if (self->m_action) {
            self->m_action();
        }
    }
    static void on_popup(GtkStatusIcon* icon, guint, guint, gpointer data)
    {
        on_activate(icon, data);
    }
    GtkStatusIcon* m_icon;
    std::optional<std::string> m_title;
    std::shared_ptr<GtkShellMenu> m_menu;
    Action m_action;
};

G_GNUC_END_IGNORE_DEPRECATIONS

}

std::shared_ptr<platform::StatusItem> GtkStatusBar::status_item_with_variable_length()
{
    // The panel's StatusNotifier host where there is one, the old tray otherwise.
    if (auto item = SniItem::create(m_id))
        return item;
    return std::make_shared<GtkTrayItem>();
}

namespace {

// The badge every window title shows, whichever window set its title last.
std::optional<std::string>& shown_badge()
{
    static std::optional<std::string> badge;
    return badge;
}

}

std::string badged_title(std::string const& title)
{
    return shown_badge() ? "(" + *shown_badge() + ") " + title : title;
}

void GtkDockTile::set_badge_label(std::optional<std::string> const& label)
{
    auto earlier = shown_badge();
    m_badge = label && !label->empty() ? label : std::nullopt;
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
    bool numeric = m_badge && end && *end == '\0';
    g_variant_builder_add(&properties, "{sv}", "count", g_variant_new_int64(numeric ? count : 0));
    g_variant_builder_add(&properties, "{sv}", "count-visible", g_variant_new_boolean(numeric));
    std::string uri = "application://" + m_desktop_id + ".desktop";
    g_dbus_connection_emit_signal(bus, nullptr, "/org/pontis/LauncherEntry", "com.canonical.Unity.LauncherEntry", "Update",
        g_variant_new("(sa{sv})", uri.c_str(), &properties), nullptr);
    g_object_unref(bus);
}

}
