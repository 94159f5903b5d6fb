#pragma once

// The user's preferences as the shell itself reads them: plain keys, without
// the prefix of the page's own keys, and the per-user preferences file.

#include <optional>
#include <string>

namespace pontis::platform {

class ShellPreferences {
public:
    virtual ~ShellPreferences() = default;
    virtual std::optional<bool> bool_value(std::string const& key) const = 0;
    // Where the per-user preferences file lives.
    virtual std::string file_path() const = 0;
    // Forgets what was read, so the next read sees the file.
    virtual void reset() = 0;
    // Writes pending changes out.
    virtual void synchronize() = 0;
};

}
