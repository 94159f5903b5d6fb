#pragma once

// The user's standard folders on Linux: XDG data home for "Library" and
// "Application Support", XDG user dirs for Documents and Downloads.

#include "platform/paths.h"

#include <map>
#include <string>

namespace pontis::linux_platform {

class XdgPaths final : public platform::Paths {
public:
    // Reads the environment and the user-dirs file once.
    XdgPaths();

    std::optional<std::string> user_directory(Directory) const override;
    std::string home_directory() const override { return m_home; }
    std::string temporary_directory() const override { return m_temp; }

    // The value of one entry of a user-dirs file text ("$HOME/Documents").
    static std::optional<std::string> user_dir_from(std::string const& file_text, std::string const& key, std::string const& home);

private:
    std::string m_home;
    std::string m_temp;
    std::string m_data_home;
    std::map<Directory, std::string> m_user_dirs;
};

}
