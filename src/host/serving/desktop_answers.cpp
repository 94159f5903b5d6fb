// The screen, the application, the idle clock, the workspace, the dock tile,
// printing, the update check and the connection's own session, as web
// processes reach them.

#include "host/serving/host_services.h"
#include "platform/main_queue.h"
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

// The print dialog runs a loop of its own: it starts after the reply, so the
// asking web process is never kept waiting on it.
class DeferredPrinting final : public platform::Printing {
public:
    void run_print_sheet(
        std::shared_ptr<platform::WebView> const& view, std::shared_ptr<platform::Window> const& window, DidRun did_run) override
    {
        auto* printing = platform::get<platform::Printing>();
        auto* queue = platform::get<platform::MainQueue>();
        if (!printing || !queue || !view || !window) {
            if (did_run)
                did_run(false);
            return;
        }
        queue->async([printing, view, window, did_run = std::move(did_run)] { printing->run_print_sheet(view, window, did_run); });
    }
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
    serve_installed<platform::SoftwareUpdater>(services);
    services.serve<platform::Printing>([](ClientSession&, std::int64_t) -> platform::Printing* {
        static DeferredPrinting printing;
        return &printing;
    });
    services.serve<platform::DockTile>([](ClientSession& session, std::int64_t) { return session.dock(); });
    services.serve<remote::HostSession>([](ClientSession& session, std::int64_t) -> remote::HostSession* { return &session; });
}

}
