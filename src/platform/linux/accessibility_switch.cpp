/*
 * Decides whether this process joins the desktop's accessibility bus, and records a refusal in the
 * environment. Facts are collected first, the environment before the session bus, then judged by a
 * function that reads nothing itself, and only a negative answer changes variables. Anything that
 * cannot be learned stays false, so a missing bus or a silent launcher counts as not asking.
 */
#include "platform/linux/accessibility_switch.h"

#include "platform/launch_environment.h"
#include "platform/linux/session_bus.h"

#include <gio/gio.h>

#include <cstdlib>
#include <cstring>

namespace pontis::linux_platform {

namespace {

// The engine's own override of the accessibility bus address; set and empty,
// its web processes join no bus and the host asks the desktop for none.
constexpr char const* EngineBusVariable = "WEBKIT_A11Y_BUS_ADDRESS";

bool set_and_not_empty(char const* name)
{
    char const* value = std::getenv(name);
    return value && *value;
}

// GetAll brings both flags in one round trip. A failed call, or one that takes over 1000
// milliseconds, leaves them false.
void read_status(GDBusConnection* bus, AccessibilitySwitch::Desktop& desktop)
{
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "GetAll",
        g_variant_new("(s)", "org.a11y.Status"), G_VARIANT_TYPE("(a{sv})"), G_DBUS_CALL_FLAGS_NO_AUTO_START, 1000, nullptr, nullptr);
    if (!reply)
        return;
    GVariant* properties = g_variant_get_child_value(reply, 0);
    gboolean value = FALSE;
    // The lookup fails on a missing key or another type, and the field then keeps its default.
    if (g_variant_lookup(properties, "IsEnabled", "b", &value))
        desktop.enabled = value;
    if (g_variant_lookup(properties, "ScreenReaderEnabled", "b", &value))
        desktop.screen_reader_enabled = value;
    g_variant_unref(properties);
    g_variant_unref(reply);
}

}

bool AccessibilitySwitch::wanted(Desktop const& desktop)
{
    // Refusal comes first: NO_AT_BRIDGE=1 wins even over an address that was given.
    if (desktop.bridge_refused)
        return false;
    if (desktop.bus_address_given)
        return true;
    return desktop.launcher_running && (desktop.enabled || desktop.screen_reader_enabled);
}

AccessibilitySwitch::Desktop AccessibilitySwitch::read_desktop(bool session_bus)
{
    Desktop desktop;
    char const* refused = std::getenv("NO_AT_BRIDGE");
    // Just the exact text "1" refuses; "0" or "true" does not.
    desktop.bridge_refused = refused && std::strcmp(refused, "1") == 0;
    desktop.bus_address_given = set_and_not_empty("AT_SPI_BUS_ADDRESS") || set_and_not_empty(EngineBusVariable);
    // Either variable already settles wanted(), so the bus is not asked and the remaining fields
    // stay false.
    if (desktop.bridge_refused || desktop.bus_address_given || !session_bus)
        return desktop;
    // The shared connection: the application registers its name on it later.
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus)
        return desktop;
    desktop.launcher_running = bus_name_has_owner(bus, "org.a11y.Bus");
    if (desktop.launcher_running)
        read_status(bus, desktop);
    g_object_unref(bus);
    return desktop;
}

bool AccessibilitySwitch::apply(bool session_bus)
{
    Desktop desktop = read_desktop(session_bus);
    bool on = wanted(desktop);
    if (!on) {
        // With an address given, this point is reached only through a refused bridge; the address
        // is then left as the user set it.
        if (!desktop.bus_address_given)
            platform::LaunchEnvironment::change(EngineBusVariable, "");
        platform::LaunchEnvironment::change("NO_AT_BRIDGE", "1");
    }
    return on;
}

}
