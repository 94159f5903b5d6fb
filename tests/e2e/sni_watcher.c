/* A StatusNotifierWatcher for the end-to-end tests: owns the watcher's
 * name on the session bus, prints every item that registers and every
 * registered item whose bus name goes away, as panels drop them. */
#include <gio/gio.h>
#include <stdio.h>
#include <string.h>

static const char* xml = "<node><interface name='org.kde.StatusNotifierWatcher'>"
                         "<method name='RegisterStatusNotifierItem'><arg name='service' type='s' direction='in'/></method>"
                         "</interface></node>";

/* A set of bus names shared by the method and signal handlers, which use it unchecked, so main
   creates it before it asks for the bus name. */
static GHashTable* items;

static void on_method(GDBusConnection* connection, const gchar* sender, const gchar* path, const gchar* interface, const gchar* method,
    GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data)
{
    const gchar* service = NULL;
    /* The & borrows the text from the call's parameters instead of copying it, which is why the
       set below stores a duplicate. */
    g_variant_get(parameters, "(&s)", &service);
    /* A path registers the sender's item at that path, as panels take it. */
    const gchar* name = service[0] == '/' ? sender : service;
    /* Sender :1.42 registering /Item is stored as :1.42 but printed as /Item. A repeated name
       leaves one entry, so its loss prints one line. */
    g_hash_table_add(items, g_strdup(name));
    printf("REGISTERED %s\n", service);
    fflush(stdout);
    g_dbus_method_invocation_return_value(invocation, NULL);
}

static void on_owner_changed(GDBusConnection* connection, const gchar* sender, const gchar* path, const gchar* interface,
    const gchar* signal, GVariant* parameters, gpointer data)
{
    const gchar *name = NULL, *old_owner = NULL, *new_owner = NULL;
    g_variant_get(parameters, "(&s&s&s)", &name, &old_owner, &new_owner);
    /* An empty new owner means the name is gone; a handover to another owner keeps the entry. The
       remove succeeds just for names in the set, which silences the rest of the bus. */
    if (new_owner[0] == '\0' && g_hash_table_remove(items, name)) {
        printf("UNREGISTERED %s\n", name);
        fflush(stdout);
    }
}

static const GDBusInterfaceVTable vtable = { on_method, NULL, NULL, { 0 } };

static void on_bus(GDBusConnection* connection, const gchar* name, gpointer data)
{
    GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(xml, NULL);
    g_dbus_connection_register_object(connection, "/StatusNotifierWatcher", info->interfaces[0], &vtable, NULL, NULL, NULL);
    /* No argument filter is given, so name changes of unrelated programs arrive too. */
    g_dbus_connection_signal_subscribe(connection, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged",
        "/org/freedesktop/DBus", NULL, G_DBUS_SIGNAL_FLAGS_NONE, on_owner_changed, NULL, NULL);
}

/* GLib exports the object in on_bus before it requests the name, so a reader of this line can
   register at once. */
static void on_name(GDBusConnection* connection, const gchar* name, gpointer data)
{
    printf("WATCHER READY\n");
    fflush(stdout);
}

int main(void)
{
    items = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, NULL);
    g_bus_own_name(G_BUS_TYPE_SESSION, "org.kde.StatusNotifierWatcher", G_BUS_NAME_OWNER_FLAGS_NONE, on_bus, on_name, NULL, NULL, NULL);
    g_main_loop_run(g_main_loop_new(NULL, FALSE));
    return 0;
}
