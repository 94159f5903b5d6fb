#pragma once

// The platform's services, found by interface type. A backend installs one
// implementation per interface at start-up (or a test installs fakes); the
// core asks for the interface it needs and copes when none is installed.

#include <memory>
#include <typeindex>

namespace pontis::platform {

namespace detail {
void install(std::type_index, std::shared_ptr<void>);
std::shared_ptr<void> find(std::type_index);
void clear_all();
}

template<typename Service>
void install(std::shared_ptr<Service> service)
{
    detail::install(typeid(Service), std::static_pointer_cast<void>(std::move(service)));
}

template<typename Service>
void uninstall()
{
    detail::install(typeid(Service), nullptr);
}

// The installed implementation, or null.
template<typename Service>
Service* get()
{
    return static_cast<Service*>(detail::find(typeid(Service)).get());
}

template<typename Service>
std::shared_ptr<Service> get_shared()
{
    return std::static_pointer_cast<Service>(detail::find(typeid(Service)));
}

// Forgets every service (tests start from a clean slate).
inline void uninstall_all()
{
    detail::clear_all();
}

}
