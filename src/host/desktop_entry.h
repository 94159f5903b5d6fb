#pragma once

// A desktop entry for a bundle, so the desktop opens the bundle's URL
// schemes (x-scheme-handler) with this shell.

#include <string>

namespace pontis::linux_platform {
class DirectoryBundle;
}

namespace pontis::host {

// The entry's text for `executable` running `bundle`.
std::string desktop_entry_text(linux_platform::DirectoryBundle const& bundle, std::string const& executable);
// The same with the Exec line's command given whole (already quoted; the link's %u follows).
std::string desktop_entry_for_command(linux_platform::DirectoryBundle const& bundle, std::string const& command);
// Writes it to the user's applications folder and makes it the handler of
// the schemes; answers the file written, or nothing (with `error`).
std::string register_desktop_entry(linux_platform::DirectoryBundle const& bundle, std::string const& executable, std::string* error);

}
