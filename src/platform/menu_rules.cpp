/*
 * Decides whether a change to a menu tree is allowed and whether an item shows enabled, only
 * reading the tree. Both attachment checks climb from the receiving menu to rule out cycles.
 */
#include "platform/menu_rules.h"

namespace pontis::platform::menu_rules {

namespace {

// Deeper than any menu a person can use; a walk this long means a broken tree.
constexpr int deepest = 64;

}

bool lies_within(Menu const* menu, Menu const* root)
{
    if (!root)
        return false;
    // Keeps the parent alive while the raw pointer refers to it.
    std::shared_ptr<Menu> parent;
    for (int depth = 0; menu && depth < deepest; ++depth) {
        if (menu == root)
            return true;
        parent = menu->supermenu();
        menu = parent.get();
    }
    return false;
}

bool may_set_submenu(MenuItem const& item, Menu const* submenu, bool submenu_has_parent)
{
    if (!submenu)
        return true;
    // Comes before the parent test, which would refuse a submenu this item already holds.
    if (item.submenu().get() == submenu)
        return true;
    if (item.is_separator() || submenu_has_parent || submenu->supermenu())
        return false;
    auto holder = item.menu();
    // If A contains B, putting A under an item of B climbs from B to A and is refused.
    return !lies_within(holder.get(), submenu);
}

bool may_insert(Menu const& menu, MenuItem const& item, std::size_t index)
{
    if (item.menu() || index > menu.item_count())
        return false;
    auto submenu = item.submenu();
    return !lies_within(&menu, submenu.get());
}

bool shows_enabled(MenuItem const& item)
{
    if (item.is_separator())
        return false;
    auto holder = item.menu();
    if (holder && holder->autoenables_items())
        return item.has_action() || item.submenu();
    return item.is_enabled();
}

}
