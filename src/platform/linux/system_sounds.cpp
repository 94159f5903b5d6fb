/*
 * Finds the audio file for a sound name in two steps: sound_event_id maps the name to a theme
 * event id, and sound_theme_file looks for that id on disk. Neither keeps any state, and the disk
 * is searched anew on each call.
 */
#include "platform/linux/system_sounds.h"

#include <sys/stat.h>

#include <array>
#include <utility>

namespace pontis::linux_platform {

namespace {

// Each alert sound and the theme event closest to its use.
constexpr std::array<std::pair<char const*, char const*>, 14> system_sounds { {
    { "Basso", "dialog-error" },
    { "Blow", "dialog-warning" },
    { "Bottle", "message-new-instant" },
    { "Frog", "window-question" },
    { "Funk", "window-attention" },
    { "Glass", "complete" },
    { "Hero", "service-login" },
    { "Morse", "message" },
    { "Ping", "bell" },
    { "Pop", "device-added" },
    { "Purr", "power-plug" },
    { "Sosumi", "dialog-information" },
    { "Submarine", "service-logout" },
    { "Tink", "audio-volume-change" },
} };

// stat follows symbolic links, so a link to a regular file counts, while a folder or a dangling
// link does not.
bool is_file(std::string const& path)
{
    struct stat info { };
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}

std::string sound_event_id(std::string const& name)
{
    for (auto const& [system_name, id] : system_sounds) {
        if (name == system_name)
            return id;
    }
    return name;
}

std::optional<std::string> sound_theme_file(
    std::string const& id, std::vector<std::string> const& themes, std::vector<std::string> const& data_folders)
{
    // A name that could leave the theme folder names no event.
    if (id.empty() || id.find('/') != std::string::npos || id.front() == '.')
        return std::nullopt;
    std::vector<std::string> searched = themes;
    searched.emplace_back("freedesktop");
    // The theme outranks the folder, and the folder the extension. For "bell", theme "ocean" and
    // folder "/usr/share", the first try is "/usr/share/sounds/ocean/stereo/bell.oga";
    // "freedesktop" follows only after "ocean" has failed in every folder.
    for (auto const& theme : searched) {
        for (auto const& folder : data_folders) {
            for (char const* extension : { ".oga", ".ogg", ".wav" }) {
                std::string path = folder + "/sounds/" + theme + "/stereo/" + id + extension;
                if (is_file(path))
                    return path;
            }
        }
    }
    return std::nullopt;
}

}
