#pragma once

// The bundle's icon (info.json `icon`: a PNG or SVG inside the bundle) and
// where it goes in the hicolor theme, under the app's identifier.

#include <optional>
#include <string>

namespace pontis::linux_platform {
class DirectoryBundle;
}

namespace pontis::host {

struct AppIcon {
    std::string source;     // the file in the bundle
    std::string theme_file; // e.g. "hicolor/256x256/apps/org.example.notes.png", under an icons folder
};

// Nothing when info.json names no icon, or one outside the bundle, missing,
// or not a PNG or SVG (said in `problem`).
std::optional<AppIcon> bundle_icon(linux_platform::DirectoryBundle const&, std::string* problem = nullptr);
// Copies it under `icons_folder` (".../share/icons"); answers the file written or empty.
std::string install_icon(AppIcon const&, std::string const& icons_folder);

}
