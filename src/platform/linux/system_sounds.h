#pragma once

// The system sounds pages know by name (the alert sounds of the platform the
// page model comes from: Basso, Glass, Ping, ...) exist nowhere on Linux.
// Each is played as the freedesktop sound-theme event that means the same
// thing; any other name is taken as a theme event id itself.

#include <optional>
#include <string>
#include <vector>

namespace pontis::linux_platform {

// The freedesktop sound-theme event id for `name`.
std::string sound_event_id(std::string const& name);

// The file of the theme event `id`: in the themes named (then "freedesktop")
// under each data folder's sounds/THEME/stereo, as .oga, .ogg or .wav.
std::optional<std::string> sound_theme_file(
    std::string const& id, std::vector<std::string> const& themes, std::vector<std::string> const& data_folders);

}
