/*
 * Hands out the application's status item: a StatusNotifierItem when one can be created, otherwise
 * a GtkStatusIcon wrapped in GtkTrayItem. The tray item stores its menu and action, and both of
 * its click signals end in on_activate, which prefers the menu over the action.
 */
#include "platform/gtk/gtk_status_bar.h"

#include "foundation/log.h"
#include "platform/gtk/gtk_menus.h"
#include "platform/gtk/gtk_sni_item.h"

namespace pontis::gtk {

namespace {

// GtkStatusIcon is deprecated in GTK 3, so its use here would otherwise raise a warning at each
// call.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

class GtkTrayItem final : public platform::StatusItem {
public:
    GtkTrayItem()
        : m_icon(gtk_status_icon_new())
    {
        gtk_status_icon_set_from_icon_name(m_icon, "application-x-executable");
        g_signal_connect(m_icon, "activate", G_CALLBACK(on_activate), this);
        g_signal_connect(m_icon, "popup-menu", G_CALLBACK(on_popup), this);
        gtk_status_icon_set_visible(m_icon, TRUE);
    }
    ~GtkTrayItem() override
    {
        // The handlers carry a raw pointer to this object, so they go before it does, even if
        // something else still holds the icon.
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
        // No path brings back the generic icon set in the constructor. A file that cannot be
        // loaded returns false and leaves the current icon in place.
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
    // The cast yields null for a null menu or one that is not a GtkShellMenu; clicks then go to
    // the action.
    void set_menu(std::shared_ptr<platform::Menu> const& menu) override { m_menu = std::dynamic_pointer_cast<GtkShellMenu>(menu); }
    void set_action(Action action) override { m_action = std::move(action); }
    void set_highlight_mode(bool) override { }

private:
    static void on_activate(GtkStatusIcon*, gpointer data)
    {
        auto* self = static_cast<GtkTrayItem*>(data);
        if (self->m_menu) {
            // Items are validated on each click, before the menu is shown. The null event below
            // tells GTK to use the event being handled.
            self->m_menu->validate_items();
            gtk_menu_popup_at_pointer(GTK_MENU(self->m_menu->widget()), nullptr);
        } else if (self->m_action) {
            self->m_action();
        }
    }
    // Both signals share one behaviour, so the secondary button also runs the action when there is
    // no menu.
    static void on_popup(GtkStatusIcon* icon, guint, guint, gpointer data) { on_activate(icon, data); }
    GtkStatusIcon* m_icon;
    std::optional<std::string> m_title;
    std::shared_ptr<GtkShellMenu> m_menu;
    Action m_action;
};

G_GNUC_END_IGNORE_DEPRECATIONS

}

// A null result from SniItem::create selects the tray. The id is used only by the notifier item;
// the tray icon gets none.
std::shared_ptr<platform::StatusItem> GtkStatusBar::status_item_with_variable_length()
{
    // The panel's StatusNotifier host where there is one, the old tray otherwise.
    if (auto item = SniItem::create(m_id))
        return item;
    return std::make_shared<GtkTrayItem>();
}

}
