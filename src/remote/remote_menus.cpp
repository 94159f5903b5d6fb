/*
 * Guards the menu operations that take other menus or items, letting through only proxies of the
 * host's own objects.
 */
#include "remote/remote_menus.h"

namespace pontis::remote {

// A null menu passes the check and goes on to the host.
bool RemoteMenuItem::set_submenu(std::shared_ptr<platform::Menu> const& menu)
{
    // Only the host's own menus can hang below its items.
    if (menu && !std::dynamic_pointer_cast<RemoteMenu>(menu))
        return false;
    return m_host.call<&MenuItem::set_submenu>(menu);
}

void RemoteMenuItem::set_action(Action action)
{
    // Must come before the move below, which may leave the action empty.
    m_has_action = static_cast<bool>(action);
    m_host.call<&MenuItem::set_action>(std::move(action));
}

bool RemoteMenu::insert_item(std::shared_ptr<platform::MenuItem> const& item, std::size_t index)
{
    // The cast also fails for a null item, so null is refused as well.
    if (!std::dynamic_pointer_cast<RemoteMenuItem>(item))
        return false;
    return m_host.call<&Menu::insert_item>(item, index);
}

void RemoteMenu::remove_item(std::shared_ptr<platform::MenuItem> const& item)
{
    if (std::dynamic_pointer_cast<RemoteMenuItem>(item))
        m_host.call<&Menu::remove_item>(item);
}

void RemoteMenus::pop_up(
    std::shared_ptr<platform::Menu> const& menu, platform::Point location, std::shared_ptr<platform::Window> const& window, PopUpDone done)
{
    // The completion runs with null before this call returns, so the caller still gets its answer.
    if (!std::dynamic_pointer_cast<RemoteMenu>(menu)) {
        if (done)
            done(nullptr);
        return;
    }
    // The chosen item's action follows as its own call.
    m_host.call<&Menus::pop_up>(menu, location, window, std::move(done));
}

}
