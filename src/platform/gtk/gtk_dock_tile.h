#pragma once

// The dock badge as the launcher entry's count (numbers) and a "(badge) "
// prefix of the windows' titles, kept apart from the title the page sets.

#include "platform/dock_tile.h"

#include <optional>
#include <string>

namespace pontis::gtk {

// `title` as a window shows it: after the badge, while there is one.
std::string badged_title(std::string const& title);

class GtkDockTile final : public platform::DockTile {
public:
    explicit GtkDockTile(std::string desktop_id)
        : m_desktop_id(std::move(desktop_id))
    { }
    std::optional<std::string> badge_label() const override { return m_badge; }
    void set_badge_label(std::optional<std::string> const& label) override;

private:
    void tell_launcher() const;
    std::string m_desktop_id;
    std::optional<std::string> m_badge;
};

}
