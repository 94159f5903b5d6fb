#pragma once

#include <gio/gio.h>

namespace pontis::gtk {

// The first interface of a D-Bus introspection document (a new reference),
// or null when the document does not parse. Whoever exports objects with it
// keeps it as long as they may live.
GDBusInterfaceInfo* first_interface(char const* xml);

}
