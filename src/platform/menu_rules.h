#pragma once

// The rules every menu tree keeps, whatever backend draws it: a menu has one
// parent, no menu lies below itself, a separator has no submenu, and an item
// goes at a position from 0 up to the item count. Backends ask these before
// they change a tree, so the in-memory menus and the toolkit's agree.

#include "platform/menu.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pontis::platform::menu_rules {

// Whether `menu` is `root` or lies anywhere below it.
bool lies_within(Menu const* menu, Menu const* root);

// Whether `item` may take `submenu` (null takes the submenu off).
// `submenu_has_parent` tells whether some item already holds `submenu`.
bool may_set_submenu(MenuItem const& item, Menu const* submenu, bool submenu_has_parent);

// Whether `item` may go into `menu` at `index`.
bool may_insert(Menu const& menu, MenuItem const& item, std::size_t index);

// Whether `item` shows enabled: in a menu that enables its items
// automatically when it can do something (an action or a submenu), elsewhere
// as set on the item; a separator never.
bool shows_enabled(MenuItem const& item);

enum class SubmenuChange { Refused, Unchanged, Change };
// What item.set_submenu(menu) does; for a change, `own` is `menu` as the
// backend's own kind (`OwnMenu` tells whether some item holds it already
// through has_parent()), null to take the submenu off.
template<typename OwnMenu>
SubmenuChange submenu_change(MenuItem const& item, std::shared_ptr<Menu> const& menu, std::shared_ptr<OwnMenu>& own)
{
    own = std::dynamic_pointer_cast<OwnMenu>(menu);
    if (menu && !own)
        return SubmenuChange::Refused;
    if (own == item.submenu())
        return SubmenuChange::Unchanged;
    if (!may_set_submenu(item, own.get(), own && own->has_parent()))
        return SubmenuChange::Refused;
    return SubmenuChange::Change;
}

// The items of one menu, in order, as a backend keeps them (`Item` is its
// own kind of item): the lookups of platform::Menu and its insertion rule,
// the same for every backend.
template<typename Item>
class Items {
public:
    std::vector<std::shared_ptr<MenuItem>> all() const { return { m_items.begin(), m_items.end() }; }
    std::size_t size() const { return m_items.size(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }
    // Null when `index` is not below the count.
    std::shared_ptr<Item> at(std::size_t index) const { return index < m_items.size() ? m_items[index] : nullptr; }
    // The first item whose title is exactly `title`; separators have none.
    std::shared_ptr<Item> with_title(std::string const& title) const
    {
        auto it = std::find_if(
            m_items.begin(), m_items.end(), [&](auto const& item) { return !item->is_separator() && item->title() == title; });
        return it == m_items.end() ? nullptr : *it;
    }
    // Puts `item` into `menu` at `index` when the rules let it (an item of
    // another backend never goes in): the item as this backend's, or null
    // when refused. The caller then attaches it to the menu.
    std::shared_ptr<Item> insert(Menu const& menu, std::shared_ptr<MenuItem> const& item, std::size_t index)
    {
        auto own = std::dynamic_pointer_cast<Item>(item);
        if (!own || !may_insert(menu, *own, index))
            return nullptr;
        m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(index), own);
        return own;
    }
    // Takes `item` out: the item as this backend's, or null when the menu
    // does not hold it. The caller then detaches it.
    std::shared_ptr<Item> remove(std::shared_ptr<MenuItem> const& item)
    {
        auto it = std::find(m_items.begin(), m_items.end(), item);
        if (it == m_items.end())
            return nullptr;
        auto removed = *it;
        m_items.erase(it);
        return removed;
    }
    void clear() { m_items.clear(); }

private:
    std::vector<std::shared_ptr<Item>> m_items;
};

// A backend's menu item whose state is kept here: each setter keeps the
// value, then tells the backend what changed (item_changed), which shows it.
class KeptMenuItem : public MenuItem {
public:
    KeptMenuItem(std::string title, std::string key, bool separator)
        : m_title(std::move(title))
        , m_key(std::move(key))
        , m_separator(separator)
    { }

    bool is_separator() const final { return m_separator; }
    std::string title() const final { return m_title; }
    void set_title(std::string const& title) final
    {
        m_title = title;
        item_changed(Change::Title);
    }
    std::string key_equivalent() const final { return m_key; }
    void set_key_equivalent(std::string const& key) final
    {
        m_key = key;
        item_changed(Change::KeyEquivalent);
    }
    std::uint32_t key_equivalent_modifier_mask() const final { return m_mask; }
    void set_key_equivalent_modifier_mask(std::uint32_t mask) final
    {
        m_mask = mask;
        item_changed(Change::KeyEquivalent);
    }
    bool is_enabled() const final { return m_enabled; }
    void set_enabled(bool enabled) final
    {
        m_enabled = enabled;
        item_changed(Change::Enabled);
    }
    int state() const final { return m_state; }
    void set_state(int state) final
    {
        m_state = state;
        item_changed(Change::State);
    }
    void set_action(Action action) final
    {
        m_action = std::move(action);
        item_changed(Change::Action);
    }
    bool has_action() const final { return static_cast<bool>(m_action); }

protected:
    enum class Change { Title, KeyEquivalent, Enabled, State, Action };
    virtual void item_changed(Change) { }

    std::string m_title;
    std::string m_key;
    bool m_separator;
    std::uint32_t m_mask { 0 };
    bool m_enabled { true };
    int m_state { ItemStateOff };
    Action m_action;
};

// A backend's menu whose items are `Item`s: the lookups of platform::Menu
// answered from them, the same for every backend.
template<typename Item>
class MenuOf : public Menu {
public:
    std::vector<std::shared_ptr<MenuItem>> items() const final { return m_items.all(); }
    std::size_t item_count() const final { return m_items.size(); }
    std::shared_ptr<MenuItem> item_at(std::size_t index) const final { return m_items.at(index); }
    std::shared_ptr<MenuItem> item_with_title(std::string const& title) const final { return m_items.with_title(title); }

protected:
    Items<Item> m_items;
};

}
