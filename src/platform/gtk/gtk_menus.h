#pragma once

// Menus on GTK: a Menu is a GtkMenu, an item a GtkMenuItem whose label
// carries the key equivalent as an accelerator. The main menu is shown from
// the window's menu button and F10; its key equivalents work through the
// window's accelerator group (Command is Control here). The keys of other
// menus, such as a status item's, work only while that menu is open.

#include "platform/menu.h"
#include "platform/menu_rules.h"

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace pontis::gtk {

class GtkShellMenu;

class GtkShellMenuItem final : public platform::menu_rules::KeptMenuItem, public std::enable_shared_from_this<GtkShellMenuItem> {
public:
    GtkShellMenuItem(std::string title, std::string key, bool separator);
    ~GtkShellMenuItem() override;
    GtkWidget* widget() const { return m_widget; }

    std::shared_ptr<platform::Menu> submenu() const override;
    bool set_submenu(std::shared_ptr<platform::Menu> const&) override;
    std::shared_ptr<platform::Menu> menu() const override;

    void attach_to(std::shared_ptr<GtkShellMenu> const& menu);
    void detach() { m_menu.reset(); }
    // Whether the item shows enabled: in a menu that enables its items
    // automatically the menu decides, elsewhere the state set on the item.
    bool shows_enabled() const;
    void update_sensitivity();
    // Whether the item's state was ever set: such an item shows a check box.
    bool is_checkable() const { return m_checkable; }
    // The key equivalent as GTK knows it: no key (0) when there is none.
    guint accel_key() const { return m_accel_key; }
    GdkModifierType accel_mods() const { return m_accel_mods; }
    // Runs the action as a choice of the item does, when it shows enabled.
    void run_action();
    // Accelerators need the window's group; items made before it get it later.
    void update_accelerator();

private:
    static void on_activate(GtkMenuItem*, gpointer);
    static gboolean on_can_activate_accel(GtkWidget*, guint, gpointer);
    void update_label();
    void item_changed(Change) override;
    void changed() const;

    GtkWidget* m_widget;
    bool m_checkable { false };
    std::shared_ptr<GtkShellMenu> m_submenu;
    std::weak_ptr<GtkShellMenu> m_menu;
    guint m_accel_key { 0 };
    GdkModifierType m_accel_mods {};
};

class GtkShellMenu final : public platform::menu_rules::MenuOf<GtkShellMenuItem>, public std::enable_shared_from_this<GtkShellMenu> {
public:
    explicit GtkShellMenu(std::string title);
    ~GtkShellMenu() override;
    GtkWidget* widget() const { return m_widget; }

    std::string title() const override { return m_title; }
    void set_title(std::string const& title) override;
    bool insert_item(std::shared_ptr<platform::MenuItem> const&, std::size_t index) override;
    void remove_item(std::shared_ptr<platform::MenuItem> const&) override;
    std::shared_ptr<platform::Menu> supermenu() const override;
    bool autoenables_items() const override { return m_autoenables; }
    void set_autoenables_items(bool on) override;
    platform::Size size() const override;

    void set_parent_item(std::weak_ptr<GtkShellMenuItem> item);
    bool has_parent() const { return !m_parent_item.expired(); }
    std::shared_ptr<GtkShellMenuItem> parent_item() const { return m_parent_item.lock(); }
    platform::menu_rules::Items<GtkShellMenuItem> const& shell_items() const { return m_items; }
    // Runs the automatic enabling, as opening the menu does.
    void validate_items();

    // Whoever shows the tree elsewhere (a panel's copy of a status item's
    // menu) hears of every change in this menu or below it.
    using Listener = std::function<void()>;
    int add_listener(Listener);
    void remove_listener(int token);
    void changed() const;

private:
    static void on_show(GtkWidget*, gpointer);
    GtkWidget* m_widget;
    std::string m_title;
    std::weak_ptr<GtkShellMenuItem> m_parent_item;
    bool m_autoenables { true };
    std::vector<std::pair<int, Listener>> m_listeners;
    int m_next_listener { 1 };
};

class GtkMenus final : public platform::Menus {
public:
    GtkMenus();
    std::shared_ptr<platform::Menu> create_menu(std::string const& title) override;
    std::shared_ptr<platform::MenuItem> create_item(std::string const& title, std::string const& key_equivalent) override;
    std::shared_ptr<platform::MenuItem> create_separator() override;
    std::shared_ptr<platform::Menu> main_menu() override;
    void pop_up(std::shared_ptr<platform::Menu> const& menu, platform::Point location, std::shared_ptr<platform::Window> const& window,
        PopUpDone done) override;

    // The accelerator group of the main window: the main menu's key equivalents.
    static GtkAccelGroup* accelerators();
    // Shows the main menu below `anchor` (the window's menu button).
    void show_main_menu(GtkWidget* anchor, GdkEvent const* event);
    // The standard menus every application has.
    void add_standard_menus(std::string const& application_name, std::function<void()> quit);

private:
    std::shared_ptr<GtkShellMenu> m_main_menu;
};

}
