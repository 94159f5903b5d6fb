#pragma once

// What a library allocates for itself during one call, kept out of the
// leak check of sanitized builds. For calls whose internal allocations the
// checker cannot follow and whose frames have no names a suppression could
// pick (WebKit's web view keeps a cycle of four blocks it never frees).
// Nothing of ours may run inside such a call. No effect in other builds.

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace pontis::gtk {

class [[maybe_unused]] LibraryAllocations {
public:
#if defined(__SANITIZE_ADDRESS__)
    LibraryAllocations()
    {
        __lsan_disable();
    }
    ~LibraryAllocations()
    {
        __lsan_enable();
    }
#else
    LibraryAllocations() = default;
#endif
    LibraryAllocations(LibraryAllocations const&) = delete;
    LibraryAllocations& operator=(LibraryAllocations const&) = delete;
};

}
