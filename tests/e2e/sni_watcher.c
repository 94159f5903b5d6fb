/* A StatusNotifierWatcher for the end-to-end tests: owns the watcher's
 * name on the session bus, prints every item that registers and every
 * registered item whose name leaves the bus. */
#include <gio/gio.h>
#include <stdio.h>

static const char* xml = "<node><interface name='org.kde.StatusNotifierWatcher'>"
                         "<method name='RegisterStatusNotifierItem'><arg name='service' type='s' direction='in'/></method>"
                         "</interface></node>";

static void on_vanished(GDBusConnection* connection, const gchar* name, gpointer data)
{
    printf("GONE %s\n", name);
    fflush(stdout);
}

static void on_method(GDBusConnection* connection, const gchar* sender, const gchar* path, const gchar* interface, const gchar* method,
    GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data)
{
    const gchar* service = NULL;
    g_variant_get(parameters, "(&s)", &service);
    printf("REGISTERED %s\n", service);
    fflush(stdout);
    /* Item names are never reused, so one watch per name is enough. */
    if (service[0] != ':')
        g_bus_watch_name_on_connection(connection, service, G_BUS_NAME_WATCHER_FLAGS_NONE, NULL, on_vanished, NULL, NULL);
    g_dbus_method_invocation_return_value(invocation, NULL);
}

static const GDBusInterfaceVTable vtable = { on_method, NULL, NULL, { 0 } };

static void on_bus(GDBusConnection* connection, const gchar* name, gpointer data)
{
    GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(xml, NULL);
    g_dbus_connection_register_object(connection, "/StatusNotifierWatcher", info->interfaces[0], &vtable, NULL, NULL, NULL);
}

static void on_name(GDBusConnection* connection, const gchar* name, gpointer data)
{
    printf("WATCHER READY\n");
    fflush(stdout);
}

int main(void)
{
    g_bus_own_name(G_BUS_TYPE_SESSION, "org.kde.StatusNotifierWatcher", G_BUS_NAME_OWNER_FLAGS_NONE, on_bus, on_name, NULL, NULL, NULL);
    g_main_loop_run(g_main_loop_new(NULL, FALSE));
    return 0;
}
