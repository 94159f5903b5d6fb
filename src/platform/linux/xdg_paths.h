#pragma once

#include "platform/paths.h"

#include <string>

namespace pontis::linux_platform {

// The user's folders by the XDG conventions: data home for "Application
// Support" (and the library), the user-dirs file for Documents and
// Downloads. A data home given to the constructor wins over the environment.
class XdgPaths final : public platform::Paths {
public:
    explicit XdgPaths(std::string data_home = {});

    std::optional<std::string> user_directory(Directory) const override;
    std::string home_directory() const override;
    std::string temporary_directory() const override;

    // XDG config home: where the per-user preferences files live.
    static std::string config_home();

private:
    std::string m_data_home;
};

}
