#pragma once

#include "platform/paths.h"

#include <string>

namespace pontis::linux_platform {

// The XDG base directories: data home for "Application Support", config
// home for preferences. A folder given to the constructor wins over the
// environment.
class XdgPaths final : public platform::Paths {
public:
    explicit XdgPaths(std::string data_home = {}, std::string config_home = {});

    std::string application_support_directory() const override { return m_data_home; }
    std::string preferences_directory() const override { return m_config_home; }

    static std::string home_directory();

private:
    std::string m_data_home;
    std::string m_config_home;
};

}
