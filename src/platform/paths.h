#pragma once

#include <string>

namespace pontis::platform {

// The user's standard folders.
class Paths {
public:
    virtual ~Paths() = default;
    // Where applications keep their data, one folder per application
    // ("Application Support").
    virtual std::string application_support_directory() const = 0;
    // Where the per-user preferences files live.
    virtual std::string preferences_directory() const = 0;
};

}
