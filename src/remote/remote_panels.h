#pragma once

// The host's panels and alerts, from the web process. Panels answer later:
// the host calls the completion back, and it runs on the main loop.

#include "platform/panels.h"
#include "remote/host_link.h"

namespace pontis::remote {

class RemotePanels final : public platform::Panels {
public:
    explicit RemotePanels(HostLink link)
        : m_host(std::move(link))
    { }
    void begin_open_panel(platform::OpenPanelOptions const& options, std::function<void(int, std::vector<std::string>)> done) override
    {
        m_host.call<&Panels::begin_open_panel>(options, std::move(done));
    }
    // A sheet belongs to the window of the page that asks (a pop-up's page
    // gets it on the pop-up); without one of the host's windows, the main one.
    void begin_save_panel(platform::SavePanelOptions const& options, std::shared_ptr<platform::Window> const& window,
        std::function<void(int, platform::SavePanelResult)> done) override
    {
        m_host.call<&Panels::begin_save_panel>(options, sheet_window(window), std::move(done));
    }
    void begin_alert(
        platform::AlertOptions const& options, std::shared_ptr<platform::Window> const& window, std::function<void(int)> done) override
    {
        m_host.call<&Panels::begin_alert>(options, sheet_window(window), std::move(done));
    }
    int run_modal_alert(platform::AlertOptions const& options) override { return m_host.call<&Panels::run_modal_alert>(options); }

private:
    std::shared_ptr<platform::Window> sheet_window(std::shared_ptr<platform::Window> const& asked) const;
    Proxy<platform::Panels> m_host;
};

}
