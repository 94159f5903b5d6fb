#pragma once

#include <gio/gio.h>

namespace pontis::gtk {

// The first interface of a D-Bus introspection document, parsed at its
// first use and kept for the rest of the process (objects exported with it
// may live as long). Null when the document does not parse. Main thread.
GDBusInterfaceInfo* first_interface(char const* xml);

}
