#include "platform/linux/xdg_paths.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace pontis::linux_platform {

namespace {

// The variable's folder when it names an absolute one (relative values are
// to be ignored), else the fallback under the home folder.
std::string base_directory(char const* variable, char const* fallback)
{
    char const* value = std::getenv(variable);
    if (value && value[0] == '/')
        return value;
    return XdgPaths::home_directory() + "/" + fallback;
}

}

XdgPaths::XdgPaths(std::string data_home, std::string config_home)
    : m_data_home(data_home.empty() ? base_directory("XDG_DATA_HOME", ".local/share") : std::move(data_home))
    , m_config_home(config_home.empty() ? base_directory("XDG_CONFIG_HOME", ".config") : std::move(config_home))
{
}

std::string XdgPaths::home_directory()
{
    if (char const* home = std::getenv("HOME"); home && home[0] == '/')
        return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry {};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return "/tmp";
}

}
