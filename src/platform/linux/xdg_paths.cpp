#include "platform/linux/xdg_paths.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace pontis::linux_platform {

namespace {

std::string environment(char const* name)
{
    char const* value = std::getenv(name);
    return value ? value : "";
}

std::string read_text(std::string const& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

}

XdgPaths::XdgPaths()
{
    m_home = environment("HOME");
    std::string temp = environment("TMPDIR");
    if (temp.empty())
        temp = "/tmp";
    // Ends with a slash, as a temporary folder path is given by the platform.
    m_temp = temp.back() == '/' ? temp : temp + "/";
    m_data_home = environment("XDG_DATA_HOME");
    if (m_data_home.empty())
        m_data_home = m_home + "/.local/share";
    std::string config_home = environment("XDG_CONFIG_HOME");
    if (config_home.empty())
        config_home = m_home + "/.config";
    std::string dirs = read_text(config_home + "/user-dirs.dirs");
    m_user_dirs[Directory::Documents] = user_dir_from(dirs, "XDG_DOCUMENTS_DIR", m_home).value_or(m_home + "/Documents");
    m_user_dirs[Directory::Downloads] = user_dir_from(dirs, "XDG_DOWNLOAD_DIR", m_home).value_or(m_home + "/Downloads");
}

std::optional<std::string> XdgPaths::user_directory(Directory directory) const
{
    if (m_home.empty())
        return std::nullopt;
    if (directory == Directory::Library || directory == Directory::ApplicationSupport)
        return m_data_home;
    auto it = m_user_dirs.find(directory);
    if (it == m_user_dirs.end())
        return std::nullopt;
    return it->second;
}

std::optional<std::string> XdgPaths::user_dir_from(std::string const& file_text, std::string const& key, std::string const& home)
{
    std::istringstream lines(file_text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind(key + "=", 0) != 0)
            continue;
        std::string value = line.substr(key.size() + 1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (value.rfind("$HOME", 0) == 0)
            value = home + value.substr(5);
        // Only absolute folders count; anything else falls back.
        if (value.empty() || value.front() != '/')
            return std::nullopt;
        return value;
    }
    return std::nullopt;
}

}
