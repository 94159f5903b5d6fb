/*
 * Ties the host item's lifetime to this proxy and filters the menus it accepts.
 */
#include "remote/remote_status_bar.h"

#include "remote/remote_menus.h"

namespace pontis::remote {

RemoteStatusItem::~RemoteStatusItem()
{
    m_session.call<&HostSession::release_status_item>(id());
}

void RemoteStatusItem::set_menu(std::shared_ptr<platform::Menu> const& menu)
{
    // Null is sent for any menu that is not a RemoteMenu.
    m_host.call<&StatusItem::set_menu>(std::dynamic_pointer_cast<RemoteMenu>(menu) ? menu : nullptr);
}

}
