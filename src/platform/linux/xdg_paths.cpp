#include "platform/linux/xdg_paths.h"

#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <unistd.h>

namespace pontis::linux_platform {

namespace {

std::string env_or(char const* name, std::string fallback)
{
    char const* value = std::getenv(name);
    return value && *value == '/' ? std::string(value) : std::move(fallback);
}

// A folder named in user-dirs.dirs, e.g. XDG_DOCUMENTS_DIR="$HOME/Documents".
std::optional<std::string> user_dir(std::string const& key, std::string const& home)
{
    std::ifstream file(XdgPaths::config_home() + "/user-dirs.dirs");
    std::string line;
    while (std::getline(file, line)) {
        if (line.rfind(key + "=\"", 0) != 0 || line.back() != '"')
            continue;
        std::string value = line.substr(key.size() + 2, line.size() - key.size() - 3);
        if (value.rfind("$HOME", 0) == 0)
            value = home + value.substr(5);
        if (!value.empty() && value.front() == '/')
            return value;
    }
    return std::nullopt;
}

}

std::string XdgPaths::data_home()
{
    XdgPaths paths;
    return env_or("XDG_DATA_HOME", paths.home_directory() + "/.local/share");
}

std::string XdgPaths::config_home()
{
    XdgPaths paths;
    return env_or("XDG_CONFIG_HOME", paths.home_directory() + "/.config");
}

std::optional<std::string> XdgPaths::user_directory(Directory directory) const
{
    std::string home = home_directory();
    switch (directory) {
    case Directory::Documents:
        return user_dir("XDG_DOCUMENTS_DIR", home).value_or(home + "/Documents");
    case Directory::Downloads:
        return user_dir("XDG_DOWNLOAD_DIR", home).value_or(home + "/Downloads");
    case Directory::ApplicationSupport:
        return data_home();
    case Directory::Library:
        return config_home();
    }
    return std::nullopt;
}

std::string XdgPaths::home_directory() const
{
    if (char const* home = std::getenv("HOME"); home && *home == '/')
        return home;
    if (passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return "/";
}

std::string XdgPaths::temporary_directory() const
{
    return env_or("TMPDIR", "/tmp");
}

}
