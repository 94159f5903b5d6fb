#pragma once

// The user's folders on Linux: XDG user dirs for Documents and Downloads,
// the XDG data home for Application Support, the XDG config home for the
// Library (where preferences live).

#include "platform/paths.h"

namespace pontis::linux_platform {

class XdgPaths final : public platform::Paths {
public:
    std::optional<std::string> user_directory(Directory) const override;
    std::string home_directory() const override;
    std::string temporary_directory() const override;

    static std::string data_home();
    static std::string config_home();
};

}
