#include "platform/gtk/gtk_dbus_interface.h"

#include <map>

namespace pontis::gtk {

GDBusInterfaceInfo* first_interface(char const* xml)
{
    static std::map<char const*, GDBusNodeInfo*> parsed;
    auto [it, added] = parsed.try_emplace(xml, nullptr);
    if (added)
        it->second = g_dbus_node_info_new_for_xml(xml, nullptr);
    GDBusNodeInfo* node = it->second;
    return node && node->interfaces ? node->interfaces[0] : nullptr;
}

}
