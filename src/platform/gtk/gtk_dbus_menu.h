#pragma once

// A menu tree over com.canonical.dbusmenu, the protocol panels use to draw a
// status item's menu themselves (KDE Plasma, GNOME's AppIndicator extension,
// Xfce, Cinnamon): GetLayout, the item properties, AboutToShow, Event
// "clicked" and LayoutUpdated when the tree changes. A "clicked" runs the
// item's action as a choice in the menu would.

#include <gio/gio.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace pontis::gtk {

class GtkShellMenu;
class GtkShellMenuItem;

class DbusMenu {
public:
    // Exports an empty menu at `path` on `bus`; a failure is logged and the
    // menu stays unexported.
    DbusMenu(GDBusConnection* bus, std::string path);
    ~DbusMenu();
    DbusMenu(DbusMenu const&) = delete;
    DbusMenu& operator=(DbusMenu const&) = delete;

    std::string const& path() const { return m_path; }
    bool exported() const { return m_object != 0; }
    void set_menu(std::shared_ptr<GtkShellMenu> menu);
    std::shared_ptr<GtkShellMenu> const& menu() const { return m_menu; }
    // Told when the panel opens (true) and closes (false) the whole menu.
    void on_open(std::function<void(bool)> listener) { m_on_open = std::move(listener); }

private:
    static void on_method(
        GDBusConnection*, gchar const*, gchar const*, gchar const*, gchar const*, GVariant*, GDBusMethodInvocation*, gpointer);
    static GVariant* on_property(GDBusConnection*, gchar const*, gchar const*, gchar const*, gchar const*, GError**, gpointer);
    // The methods of the interface.
    void get_layout(GVariant* parameters, GDBusMethodInvocation*);
    void get_group_properties(GVariant* parameters, GDBusMethodInvocation*);
    void get_property(GVariant* parameters, GDBusMethodInvocation*);
    void event_method(GVariant* parameters, GDBusMethodInvocation*);
    void event_group(GVariant* parameters, GDBusMethodInvocation*);
    void about_to_show(GVariant* parameters, GDBusMethodInvocation*);
    void about_to_show_group(GVariant* parameters, GDBusMethodInvocation*);

    int id_of(GtkShellMenuItem const* item);
    std::shared_ptr<GtkShellMenuItem> item_of(int id) const;
    // The menu below `id`: the whole menu for 0, an item's submenu otherwise.
    std::shared_ptr<GtkShellMenu> menu_of(int id) const;
    GVariant* layout(int id, int depth);
    GVariant* properties(int id);
    bool event(int id, std::string const& name);
    void tree_changed();

    GDBusConnection* m_bus;
    std::string m_path;
    guint m_object { 0 };
    std::shared_ptr<GtkShellMenu> m_menu;
    int m_listener { 0 };
    std::uint32_t m_revision { 1 };
    guint m_pending_update { 0 };
    std::map<GtkShellMenuItem const*, int> m_ids;
    std::map<int, std::weak_ptr<GtkShellMenuItem>> m_items;
    int m_next_id { 1 };
    std::function<void(bool)> m_on_open;
    // Gone with this object: an action may end the menu that ran it.
    std::shared_ptr<int> m_alive { std::make_shared<int>(0) };
};

}
