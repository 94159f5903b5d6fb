#pragma once

#include <gio/gio.h>

namespace pontis::linux_platform {

// Whether some peer owns `name` on `bus`. Asking the bus itself, unlike a
// call to the name, never starts the name's service. False when the bus does
// not answer within `timeout_ms`.
bool bus_name_has_owner(GDBusConnection* bus, char const* name, int timeout_ms = 1000);

}
