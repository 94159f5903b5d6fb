/*
 * Works out the user's folders from environment variables, the user-dirs file and the password
 * database. Environment values count only when absolute; otherwise a fixed fallback is used. Apart
 * from the data folder, which is settled at construction, each call looks its answer up again.
 */
#include "platform/linux/xdg_paths.h"

#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace pontis::linux_platform {

namespace {

std::string home()
{
    if (char const* value = std::getenv("HOME"); value && value[0] == '/')
        return value;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf may give -1 for no fixed limit, hence the fallback size. The buffer holds the
    // strings that entry points to, so it must outlive the use of pw_dir.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry {};
    passwd* found = nullptr;
    // A user without an entry is not an error to getpwuid_r: it returns 0 and leaves found null.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return "/tmp";
}

// The variable's folder when it names an absolute one (relative values are
// to be ignored), else the fallback under the home folder.
std::string base_directory(char const* variable, char const* fallback)
{
    char const* value = std::getenv(variable);
    if (value && value[0] == '/')
        return value;
    return home() + "/" + fallback;
}

// A folder of the user-dirs file (XDG_DOCUMENTS_DIR="$HOME/Documents").
std::string user_dir(char const* name, char const* fallback)
{
    std::ifstream file(XdgPaths::config_home() + "/user-dirs.dirs");
    std::string const prefix = std::string(name) + "=\"";
    for (std::string line; std::getline(file, line);) {
        if (!line.starts_with(prefix) || !line.ends_with('"'))
            continue;
        // For XDG_DOCUMENTS_DIR="$HOME/Docs" the line has 30 characters and the prefix 19, so 10
        // are taken: $HOME/Docs. Dropping the first 5 then leaves "/Docs" to append to the home
        // folder.
        std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
        if (value.starts_with("$HOME"))
            return home() + value.substr(5);
        if (value.starts_with('/'))
            return value;
    }
    return home() + "/" + fallback;
}

}

XdgPaths::XdgPaths(std::string data_home)
    : m_data_home(data_home.empty() ? base_directory("XDG_DATA_HOME", ".local/share") : std::move(data_home))
{ }

std::optional<std::string> XdgPaths::user_directory(Directory directory) const
{
    switch (directory) {
    case Directory::Documents:
        return user_dir("XDG_DOCUMENTS_DIR", "Documents");
    case Directory::Downloads:
        return user_dir("XDG_DOWNLOAD_DIR", "Downloads");
    case Directory::Library:
    case Directory::ApplicationSupport:
        return m_data_home;
    }
    return std::nullopt;
}

std::string XdgPaths::home_directory() const
{
    return home();
}

std::string XdgPaths::temporary_directory() const
{
    char const* value = std::getenv("TMPDIR");
    std::string folder = value && value[0] == '/' ? value : "/tmp";
    // The result ends in a slash either way: "/var/tmp" becomes "/var/tmp/", and "/var/tmp/" stays
    // as it is.
    return folder.ends_with('/') ? folder : folder + "/";
}

std::string XdgPaths::config_home()
{
    return base_directory("XDG_CONFIG_HOME", ".config");
}

}
