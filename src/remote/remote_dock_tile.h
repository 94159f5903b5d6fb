/*
 * Reads and sets the badge of the host's dock tile through a typed proxy. No copy is kept here, so
 * each read asks the host again, and an unset label passes through as an unset optional.
 */
#pragma once

// The host's dock tile (the badge), from the web process.

#include "platform/dock_tile.h"
#include "remote/host_link.h"

namespace pontis::remote {

class RemoteDockTile final : public platform::DockTile {
public:
    explicit RemoteDockTile(HostLink link)
        : m_host(std::move(link))
    { }
    std::optional<std::string> badge_label() const override { return m_host.call<&DockTile::badge_label>(); }
    void set_badge_label(std::optional<std::string> const& label) override { m_host.call<&DockTile::set_badge_label>(label); }

private:
    Proxy<platform::DockTile> m_host;
};

}
