/*
 * Wraps dlopen and dlsym so that the first call to symbol() or file() opens the library, through
 * handle().
 */
#include "foundation/shared_library.h"

#include "foundation/log.h"

#include <dlfcn.h>
#include <link.h>

namespace pontis {

SharedLibrary::~SharedLibrary()
{
    // Functions taken from it may still be held (in statics): it stays.
}

void* SharedLibrary::handle()
{
    // Runs once even when threads race. A failed open is final too: m_handle stays null, later
    // calls return null and the failure is not logged again.
    std::call_once(m_opened, [this] {
        m_handle = dlopen(m_soname.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!m_handle) {
            // dlerror may return null, which must not be made into a string_view.
            char const* reason = dlerror();
            log_format("Cannot open %@: %@", m_soname, reason ? reason : "unknown");
        }
    });
    return m_handle;
}

void* SharedLibrary::symbol(char const* name)
{
    void* library = handle();
    if (!library)
        return nullptr;
    void* found = dlsym(library, name);
    if (!found)
        log_format("%@ has no %@", m_soname, name);
    return found;
}

std::optional<std::string> SharedLibrary::file()
{
    void* library = handle();
    link_map* map = nullptr;
    // The path comes from the dynamic linker's own record of the loaded library, so it can be a
    // full path where the soname is a bare name.
    if (!library || dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name || !*map->l_name)
        return std::nullopt;
    return std::string(map->l_name);
}

}
