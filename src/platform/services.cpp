/*
 * Keeps one shared pointer per interface type in a process-wide map, with lookups and changes made
 * under one mutex. Installing null erases the entry, which is how uninstall() works.
 */
#include "platform/services.h"

#include <mutex>
#include <unordered_map>

namespace pontis::platform::detail {

namespace {
struct Registry {
    std::mutex mutex;
    std::unordered_map<std::type_index, std::shared_ptr<void>> services;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}
}

void install(std::type_index type, std::shared_ptr<void> service)
{
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    if (service)
        r.services[type] = std::move(service);
    else
        r.services.erase(type);
}

std::shared_ptr<void> find(std::type_index type)
{
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.services.find(type);
    return it == r.services.end() ? nullptr : it->second;
}

void clear_all()
{
    auto& r = registry();
    std::unordered_map<std::type_index, std::shared_ptr<void>> old;
    {
        std::lock_guard lock(r.mutex);
        // Swapped out so that the services are destroyed after the lock is released; a destructor
        // that calls find() would otherwise wait on a mutex its own thread holds.
        old.swap(r.services);
    }
}

}
