#pragma once

// `pontis --package BUNDLE --format deb`: one .deb holding the shell (the
// running executable and its web-process extension, in the layout the shell
// finds them by), the bundle, a launcher, the desktop entry and the icon.
// Depends lists the Debian packages that own the libraries the two binaries
// load (ldd, then dpkg -S). Built with dpkg-deb; nothing runs through a shell.

#include <string>

namespace pontis::linux_platform {
class DirectoryBundle;
}

namespace pontis::host {

struct DebPackage {
    std::string file;
    std::string package;
    std::string depends;
};

// The package name for an identifier: lower-case letters, digits, "+", "-", ".".
std::string deb_package_name(std::string const& identifier);

// Writes PACKAGE_VERSION_ARCH.deb into `out_dir`; empty `file` and `error` on failure.
DebPackage build_deb(linux_platform::DirectoryBundle const& bundle, std::string const& executable, std::string const& extension_dir,
    std::string const& out_dir, std::string* error);

}
