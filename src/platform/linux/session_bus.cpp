/*
 * Asks the bus daemon whether a name is owned and blocks the calling thread for the answer; an
 * error or a timeout counts as not owned.
 */
#include "platform/linux/session_bus.h"

namespace pontis::linux_platform {

bool bus_name_has_owner(GDBusConnection* bus, char const* name, int timeout_ms)
{
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "NameHasOwner", g_variant_new("(s)", name), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, timeout_ms, nullptr, nullptr);
    if (!reply)
        return false;
    gboolean owned = FALSE;
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
    return owned;
}

}
