/* The desktop's accessibility launcher for the end-to-end tests: owns
 * org.a11y.Bus on the session bus, reports its status properties as given
 *   pontis_a11y_launcher IS_ENABLED SCREEN_READER_ENABLED   (each 0 or 1)
 * and answers GetAddress with the session bus's own address, so whoever joins
 * the "accessibility bus" is seen on the session bus. Prints each GetAddress. */
#include <gio/gio.h>
#include <stdio.h>
#include <stdlib.h>

static const char* xml = "<node>"
                         "<interface name='org.a11y.Bus'><method name='GetAddress'><arg type='s' direction='out'/></method></interface>"
                         "<interface name='org.a11y.Status'>"
                         "<property name='IsEnabled' type='b' access='readwrite'/>"
                         "<property name='ScreenReaderEnabled' type='b' access='readwrite'/>"
                         "</interface></node>";

static gboolean enabled, screen_reader;

static void on_method(GDBusConnection* connection, const gchar* sender, const gchar* path, const gchar* interface, const gchar* method,
    GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data)
{
    printf("GETADDRESS %s\n", sender);
    fflush(stdout);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(s)", g_getenv("DBUS_SESSION_BUS_ADDRESS")));
}

static GVariant* on_get(GDBusConnection* connection, const gchar* sender, const gchar* path, const gchar* interface, const gchar* property,
    GError** error, gpointer data)
{
    return g_variant_new_boolean(g_str_equal(property, "IsEnabled") ? enabled : screen_reader);
}

static const GDBusInterfaceVTable bus_vtable = { on_method, NULL, NULL, { 0 } };
static const GDBusInterfaceVTable status_vtable = { NULL, on_get, NULL, { 0 } };

static void on_bus(GDBusConnection* connection, const gchar* name, gpointer data)
{
    GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(xml, NULL);
    g_dbus_connection_register_object(connection, "/org/a11y/bus", info->interfaces[0], &bus_vtable, NULL, NULL, NULL);
    g_dbus_connection_register_object(connection, "/org/a11y/bus", info->interfaces[1], &status_vtable, NULL, NULL, NULL);
}

static void on_name(GDBusConnection* connection, const gchar* name, gpointer data)
{
    printf("LAUNCHER READY\n");
    fflush(stdout);
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: %s IS_ENABLED SCREEN_READER_ENABLED\n", argv[0]);
        return 2;
    }
    enabled = atoi(argv[1]) != 0;
    screen_reader = atoi(argv[2]) != 0;
    g_bus_own_name(G_BUS_TYPE_SESSION, "org.a11y.Bus", G_BUS_NAME_OWNER_FLAGS_NONE, on_bus, on_name, NULL, NULL, NULL);
    g_main_loop_run(g_main_loop_new(NULL, FALSE));
    return 0;
}
