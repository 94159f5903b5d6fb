/*
 * Keeps menus and items in memory and plays the user's part on them. Menus hold their items, items
 * hold their submenus, and the links back up are weak, so a tree does not keep itself alive.
 * Opening a menu refreshes its items' enabled state, which is why click() and pop_up() open before
 * anything is chosen. FakeMenus remembers what it made through weak pointers, so that tear_down()
 * can empty whatever is still alive.
 */
#include "platform/fake/fake_menus.h"

#include "foundation/utf.h"
#include "platform/menu_rules.h"

#include <algorithm>

namespace pontis::fake {

namespace {

// Rough metrics of a standard menu, enough for placement arithmetic.
constexpr double item_height = 22;
// Separators are lower than items, so size() has to tell the two apart.
constexpr double separator_height = 12;
constexpr double padding = 8;
constexpr double character_width = 7;
constexpr double minimum_width = 60;

}

std::shared_ptr<platform::Menu> FakeMenuItem::submenu() const
{
    return m_submenu;
}

std::shared_ptr<platform::Menu> FakeMenuItem::menu() const
{
    return m_menu.lock();
}

bool FakeMenuItem::set_submenu(std::shared_ptr<platform::Menu> const& menu)
{
    std::shared_ptr<FakeMenu> submenu;
    auto change = platform::menu_rules::submenu_change(*this, menu, submenu);
    // Setting the submenu the item already has counts as success but touches nothing; any other
    // outcome short of a change answers false.
    if (change != platform::menu_rules::SubmenuChange::Change)
        return change == platform::menu_rules::SubmenuChange::Unchanged;
    // The old submenu must forget this item first, or it would still report a parent and pass its
    // title changes on to it.
    if (m_submenu)
        m_submenu->m_parent_item.reset();
    m_submenu = submenu;
    if (m_submenu)
        m_submenu->m_parent_item = weak_from_this();
    return true;
}

bool FakeMenuItem::click()
{
    if (auto holder = m_menu.lock())
        holder->open();
    // Comes after open(), which may just have enabled or disabled this item. An item in no menu
    // keeps the state it has.
    return perform_action();
}

bool FakeMenuItem::perform_action()
{
    if (m_separator || !m_enabled || !m_action)
        return false;
    // The action may replace itself while it runs.
    auto action = m_action;
    action();
    return true;
}

bool FakeMenuItem::shows_enabled() const
{
    return platform::menu_rules::shows_enabled(*this);
}

bool FakeMenu::insert_item(std::shared_ptr<platform::MenuItem> const& item, std::size_t index)
{
    auto fake = m_items.insert(*this, item, index);
    if (!fake)
        return false;
    // Set only once the insertion succeeded, so a refused item keeps whatever menu it had.
    fake->m_menu = weak_from_this();
    return true;
}

void FakeMenu::remove_item(std::shared_ptr<platform::MenuItem> const& item)
{
    // Only an item that was really removed loses its link; a menu that does not hold the item
    // changes nothing.
    if (auto removed = m_items.remove(item))
        removed->m_menu.reset();
}

std::shared_ptr<platform::Menu> FakeMenu::supermenu() const
{
    auto parent = m_parent_item.lock();
    return parent ? parent->menu() : nullptr;
}

platform::Size FakeMenu::size() const
{
    // Starts with the padding above and below, so an empty menu is 60 wide and 16 high.
    platform::Size size { minimum_width, 2 * padding };
    for (auto const& item : m_items) {
        size.height += item->m_separator ? separator_height : item_height;
        // Counts UTF-16 units, so a character outside the basic plane counts twice. "Paste" gives
        // 5 * 7 + 32 = 67, while "Edit" gives just the minimum of 60.
        double width = static_cast<double>(utf8_to_utf16(item->m_title).size()) * character_width + 4 * padding;
        size.width = std::max(size.width, width);
    }
    return size;
}

void FakeMenu::open()
{
    ++m_opens;
    if (!m_autoenables)
        return;
    for (auto const& item : m_items) {
        // Overwrites any state set by hand, in both directions; turn automatic enabling off to
        // keep it.
        if (!item->m_separator)
            item->m_enabled = item->has_action() || item->m_submenu;
    }
}

std::shared_ptr<platform::Menu> FakeMenus::create_menu(std::string const& title)
{
    auto menu = std::make_shared<FakeMenu>(title);
    m_menus.push_back(menu);
    return menu;
}

std::shared_ptr<platform::MenuItem> FakeMenus::create_item(std::string const& title, std::string const& key_equivalent)
{
    auto item = std::make_shared<FakeMenuItem>(title, key_equivalent, false);
    m_items.push_back(item);
    return item;
}

std::shared_ptr<platform::MenuItem> FakeMenus::create_separator()
{
    auto item = std::make_shared<FakeMenuItem>("", "", true);
    m_items.push_back(item);
    return item;
}

std::shared_ptr<platform::Menu> FakeMenus::main_menu()
{
    return fake_main_menu();
}

std::shared_ptr<FakeMenu> FakeMenus::fake_main_menu()
{
    // Made on first request, and again on the first request after a tear_down(). It joins m_menus
    // like any other menu, so its represented object is let go too.
    if (!m_main_menu) {
        m_main_menu = std::make_shared<FakeMenu>("Main Menu");
        m_menus.push_back(m_main_menu);
    }
    return m_main_menu;
}

void FakeMenus::pop_up(
    std::shared_ptr<platform::Menu> const& menu, platform::Point location, std::shared_ptr<platform::Window> const& window, PopUpDone done)
{
    if (auto fake = std::dynamic_pointer_cast<FakeMenu>(menu))
        fake->open();
    // Nothing is answered here: the completion waits in the queue until answer_pop_up() reaches
    // it, oldest first.
    m_pop_ups.push_back({ menu, location, window, std::move(done) });
}

void FakeMenus::answer_pop_up(std::shared_ptr<platform::MenuItem> const& item)
{
    if (m_pop_ups.empty())
        return;
    // Taken off the queue before the callbacks run, so a completion may pop up another menu or
    // answer the next one.
    auto pop_up = std::move(m_pop_ups.front());
    m_pop_ups.pop_front();
    auto chosen = std::dynamic_pointer_cast<FakeMenuItem>(item);
    // A disabled item cannot be chosen: the menu closes without a choice.
    if (chosen && (chosen->is_separator() || !chosen->is_enabled()))
        chosen = nullptr;
    if (pop_up.done)
        pop_up.done(chosen);
    if (chosen)
        chosen->perform_action();
}

bool FakeMenus::press_key(std::string const& key, std::uint32_t modifiers)
{
    if (!m_main_menu || key.empty())
        return false;
    auto item = find_key(*m_main_menu, key, modifiers);
    // An item can match and still answer false, for instance when it has a submenu but no action.
    return item && item->click();
}

std::shared_ptr<FakeMenuItem> FakeMenus::find_key(FakeMenu const& menu, std::string const& key, std::uint32_t modifiers)
{
    for (std::size_t i = 0; i < menu.item_count(); ++i) {
        auto item = menu.fake_item(i);
        // An item is tried before its own submenu, and that submenu before the next item, so with
        // duplicate keys the first in this order wins. A disabled match is passed over and the
        // search goes on.
        if (item->key_equivalent() == key && item->key_equivalent_modifier_mask() == modifiers && item->shows_enabled())
            return item;
        if (auto submenu = item->fake_submenu()) {
            if (auto found = find_key(*submenu, key, modifiers))
                return found;
        }
    }
    return nullptr;
}

void FakeMenus::tear_down()
{
    // Take every slot's content out first: letting go of it may release
    // wrappers, which release menus and items in turn.
    std::vector<std::shared_ptr<void>> alive;
    // Contents move here and menus and items into `alive`, so nothing is destroyed while the loops
    // walk the lists.
    std::vector<std::any> dropped;
    for (auto const& weak : m_menus) {
        if (auto menu = weak.lock()) {
            dropped.push_back(menu->represented_object());
            menu->set_represented_object({});
            alive.push_back(std::move(menu));
        }
    }
    for (auto const& weak : m_items) {
        if (auto item = weak.lock()) {
            dropped.push_back(item->represented_object());
            item->set_represented_object({});
            alive.push_back(std::move(item));
        }
    }
    // Waiting completions are dropped without being called.
    m_pop_ups.clear();
    // The contents go first, while `alive` still holds every menu and item they may refer to.
    dropped.clear();
    alive.clear();
    m_menus.clear();
    m_items.clear();
    m_main_menu.reset();
}

}
