#pragma once

// The application's tile in the dock or launcher. A GTK backend shows the
// badge through the launcher API (com.canonical.Unity.LauncherEntry "count"
// for numbers) and, where no launcher listens, in the main window's title.

#include <optional>
#include <string>

namespace pontis::platform {

class DockTile {
public:
    virtual ~DockTile() = default;
    // The badge shown now, whoever set it, or nothing.
    virtual std::optional<std::string> badge_label() const = 0;
    // Nothing, or an empty text, removes the badge.
    virtual void set_badge_label(std::optional<std::string> const& label) = 0;
};

// The badge a label asks for: none for nothing or an empty text.
inline std::optional<std::string> badge_for(std::optional<std::string> const& label)
{
    return label && !label->empty() ? label : std::nullopt;
}

}
