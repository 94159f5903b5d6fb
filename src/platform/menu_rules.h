#pragma once

// The rules every menu tree keeps, whatever backend draws it: a menu has one
// parent, no menu lies below itself, a separator has no submenu, and an item
// goes at a position from 0 up to the item count. Backends ask these before
// they change a tree, so the in-memory menus and the toolkit's agree.

#include "platform/menu.h"

#include <cstddef>

namespace pontis::platform::menu_rules {

// Whether `menu` is `root` or lies anywhere below it.
bool lies_within(Menu const* menu, Menu const* root);

// Whether `item` may take `submenu` (null takes the submenu off).
// `submenu_has_parent` tells whether some item already holds `submenu`.
bool may_set_submenu(MenuItem const& item, Menu const* submenu, bool submenu_has_parent);

// Whether `item` may go into `menu` at `index`.
bool may_insert(Menu const& menu, MenuItem const& item, std::size_t index);

}
