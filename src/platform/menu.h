#pragma once

// Menus and menu items: the application's main menu, free-standing menus
// (a status item's, a context menu) and their items.
//
// Ownership: a menu holds its items, an item holds its submenu; an item knows
// the menu holding it and a menu its parent menu only weakly. Every menu and
// every item carries one represented-object slot for whoever wraps it; the
// slot holds its content strongly. A backend empties the slot when the
// object is destroyed (a toolkit destroying its widget, the application
// quitting), never at any other time.
//
// A GTK backend maps a Menu to a GtkMenu (or a GMenu model), an item to a
// GtkMenuItem (GtkSeparatorMenuItem, GtkCheckMenuItem for the state), the
// key equivalent to a GtkAccelLabel accelerator, and the action to the
// item's "activate" signal.

#include "platform/geometry.h"

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pontis::platform {

class Window;
class Menu;

// Modifier flags of key equivalents, in the page-facing model's values; a
// backend maps them to its own (GDK_SHIFT_MASK, GDK_CONTROL_MASK, ...).
enum ModifierFlags : std::uint32_t {
    ModifierCapsLock = 1u << 16,
    ModifierShift = 1u << 17,
    ModifierControl = 1u << 18,
    ModifierOption = 1u << 19,
    ModifierCommand = 1u << 20,
};

// The check state of an item.
enum ItemState : int {
    ItemStateOff = 0,
    ItemStateOn = 1,
};

class MenuItem {
public:
    using Action = std::function<void()>;

    virtual ~MenuItem() = default;

    virtual bool is_separator() const = 0;
    virtual std::string title() const = 0;
    virtual void set_title(std::string const&) = 0;
    // One character (UTF-8), or empty for none.
    virtual std::string key_equivalent() const = 0;
    virtual void set_key_equivalent(std::string const&) = 0;
    // A union of ModifierFlags.
    virtual std::uint32_t key_equivalent_modifier_mask() const = 0;
    virtual void set_key_equivalent_modifier_mask(std::uint32_t) = 0;
    // In a menu that enables its items automatically the menu recomputes
    // this itself whenever it opens.
    virtual bool is_enabled() const = 0;
    virtual void set_enabled(bool) = 0;
    virtual int state() const = 0;
    virtual void set_state(int) = 0;
    virtual std::shared_ptr<Menu> submenu() const = 0;
    // Fails (answers false) when the menu already has a parent, or when it
    // would become its own ancestor.
    virtual bool set_submenu(std::shared_ptr<Menu> const&) = 0;
    // The menu holding the item, or null.
    virtual std::shared_ptr<Menu> menu() const = 0;
    // Target and action: what a choice of the item does. An empty action
    // makes the item do nothing.
    virtual void set_action(Action) = 0;
    virtual bool has_action() const = 0;

    std::any const& represented_object() const { return m_represented_object; }
    void set_represented_object(std::any object) { m_represented_object = std::move(object); }

private:
    std::any m_represented_object;
};

class Menu {
public:
    virtual ~Menu() = default;

    virtual std::string title() const = 0;
    virtual void set_title(std::string const&) = 0;
    virtual std::vector<std::shared_ptr<MenuItem>> items() const = 0;
    virtual std::size_t item_count() const = 0;
    // Null when `index` is not below the item count.
    virtual std::shared_ptr<MenuItem> item_at(std::size_t index) const = 0;
    // The first item whose title equals `title` exactly, or null.
    virtual std::shared_ptr<MenuItem> item_with_title(std::string const& title) const = 0;
    // `index` from 0 up to the item count; an item already in a menu, or an
    // index outside that range, is refused (answers false).
    virtual bool insert_item(std::shared_ptr<MenuItem> const&, std::size_t index) = 0;
    bool add_item(std::shared_ptr<MenuItem> const& item) { return insert_item(item, item_count()); }
    virtual void remove_item(std::shared_ptr<MenuItem> const&) = 0;
    // The menu whose item has this menu as its submenu, or null for a
    // top-level menu.
    virtual std::shared_ptr<Menu> supermenu() const = 0;
    virtual bool autoenables_items() const = 0;
    virtual void set_autoenables_items(bool) = 0;
    // The size the menu takes on screen when shown, in points.
    virtual Size size() const = 0;

    std::any const& represented_object() const { return m_represented_object; }
    void set_represented_object(std::any object) { m_represented_object = std::move(object); }

private:
    std::any m_represented_object;
};

// Makes menus and items, holds the application's main menu and shows
// context menus.
class Menus {
public:
    // Told once when a popped-up menu has closed: the chosen item, or null
    // when the user dismissed the menu. The chosen item's action runs right
    // after this.
    using PopUpDone = std::function<void(std::shared_ptr<MenuItem> const& chosen)>;

    virtual ~Menus() = default;

    // A new, empty, unattached menu that enables its items automatically.
    virtual std::shared_ptr<Menu> create_menu(std::string const& title) = 0;
    // A new item with no action, enabled, off, in no menu.
    virtual std::shared_ptr<MenuItem> create_item(std::string const& title, std::string const& key_equivalent) = 0;
    virtual std::shared_ptr<MenuItem> create_separator() = 0;
    // The application's main menu (its items are the top-level menus).
    virtual std::shared_ptr<Menu> main_menu() = 0;
    // Shows `menu` with its top-left corner at `location`, a point on the
    // screen, for `window` (may be null), and returns at once.
    virtual void pop_up(std::shared_ptr<Menu> const& menu, Point location, std::shared_ptr<Window> const& window, PopUpDone done) = 0;
};

}
