#pragma once

#include "platform/dock_tile.h"

namespace pontis::fake {

// The application's dock tile in memory; a test may set the badge as the
// system or another part of the application would.
class FakeDockTile final : public platform::DockTile {
public:
    std::optional<std::string> badge_label() const override { return m_badge; }
    void set_badge_label(std::optional<std::string> const& label) override
    {
        ++m_changes;
        m_badge = platform::badge_for(label);
    }
    int changes() const { return m_changes; }

private:
    std::optional<std::string> m_badge;
    int m_changes { 0 };
};

}
