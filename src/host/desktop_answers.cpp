// The screen, the application, the idle clock, the workspace, the dock tile
// and the connection's own session, as web processes reach them.

#include "host/host_services.h"
#include "platform/services.h"

namespace pontis::host {

namespace {

// The badge a connection's page set goes with the connection.
class ClientDock final : public platform::DockTile {
public:
    ~ClientDock() override
    {
        if (m_set_badge && dock())
            dock()->set_badge_label(std::nullopt);
    }
    std::optional<std::string> badge_label() const override { return dock() ? dock()->badge_label() : std::nullopt; }
    void set_badge_label(std::optional<std::string> const& label) override
    {
        if (!dock())
            return;
        dock()->set_badge_label(label);
        m_set_badge = label.has_value();
    }

private:
    static platform::DockTile* dock() { return platform::get<platform::DockTile>(); }
    bool m_set_badge { false };
};

template<typename I>
void serve_installed(HostServices& services)
{
    services.serve<I>([](ClientSession&, std::int64_t) { return platform::get<I>(); });
}

}

std::unique_ptr<platform::DockTile> dock_for(ClientSession&)
{
    return std::make_unique<ClientDock>();
}

void serve_desktop(HostServices& services)
{
    serve_installed<platform::Screen>(services);
    serve_installed<platform::Application>(services);
    serve_installed<platform::IdleClock>(services);
    serve_installed<platform::Workspace>(services);
    services.serve<platform::DockTile>([](ClientSession& session, std::int64_t) { return session.dock(); });
    services.serve<remote::HostSession>([](ClientSession& session, std::int64_t) -> remote::HostSession* { return &session; });
}

}
