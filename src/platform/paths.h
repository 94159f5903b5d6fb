#pragma once

#include <optional>
#include <string>

namespace pontis::platform {

// The user's standard folders, as the platform gives them.
class Paths {
public:
    enum class Directory { Documents, Library, Downloads, ApplicationSupport };
    virtual ~Paths() = default;
    virtual std::optional<std::string> user_directory(Directory) const = 0;
    virtual std::string home_directory() const = 0;
    virtual std::string temporary_directory() const = 0;
};

}
