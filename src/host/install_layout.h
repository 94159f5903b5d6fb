#pragma once

// Where the shell finds its parts, relative to its own executable, so the
// same binary runs from the build tree, from `cmake --install` and from a
// package: PONTIS_EXTENSION_DIR and PONTIS_DEMO_BUNDLE override.

#include <string>

namespace pontis::host {

// The running executable; `fallback` where /proc cannot tell.
std::string executable_path(std::string const& fallback = "pontis");
std::string extension_directory();
std::string demo_bundle_directory();

}
