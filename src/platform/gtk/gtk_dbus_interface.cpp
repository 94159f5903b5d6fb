/*
 * Parses introspection XML and takes a reference on the first interface before dropping the node,
 * which would otherwise free it; a node without interfaces gives null.
 */
#include "platform/gtk/gtk_dbus_interface.h"

namespace pontis::gtk {

GDBusInterfaceInfo* first_interface(char const* xml)
{
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(xml, nullptr);
    if (!node)
        return nullptr;
    GDBusInterfaceInfo* interface = node->interfaces && node->interfaces[0] ? g_dbus_interface_info_ref(node->interfaces[0]) : nullptr;
    g_dbus_node_info_unref(node);
    return interface;
}

}
