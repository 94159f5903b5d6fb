#pragma once

// The services both processes run in place: the user's folders, the
// preferences store of the bundle (with the shell's own keys read from it)
// and external processes.

#include <string>

namespace pontis::linux_platform {

void install_standard_services(std::string const& bundle_identifier);

}
