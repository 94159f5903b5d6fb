#pragma once

// What each program installs of this backend at its start: the services that
// need no display, one per interface of platform/. The preferences store,
// paths and processes follow through PendingStandardServices
// (standard_services.h), which opens the store meanwhile.

#include <memory>

namespace pontis::linux_platform {

class DirectoryBundle;

// The host's: the bundle and the background pool.
void install_host_services(std::shared_ptr<DirectoryBundle> bundle);

// A web process's, next to its pages: the background pool and fonts and,
// given the bundle (null when it did not open), notifications and sounds.
void install_web_process_services(std::shared_ptr<DirectoryBundle> bundle);

}
