#pragma once

// The host's panels and alerts, from the web process. Panels answer later:
// the host calls the completion back, and it runs on the main loop.

#include "platform/panels.h"
#include "remote/host_link.h"

namespace pontis::remote {

class RemotePanels final : public platform::Panels {
public:
    explicit RemotePanels(HostLink link) : m_host(std::move(link)) { }
    void begin_open_panel(platform::OpenPanelOptions const& options, std::function<void(int, std::vector<std::string>)> done) override
    {
        m_host.call<&Panels::begin_open_panel>(options, std::move(done));
    }
    // Sheets always belong to the main window the page lives in.
    void begin_save_panel(platform::SavePanelOptions const& options, std::shared_ptr<platform::Window> const&,
        std::function<void(int, platform::SavePanelResult)> done) override
    {
        m_host.call<&Panels::begin_save_panel>(options, main_window(), std::move(done));
    }
    void begin_alert(platform::AlertOptions const& options, std::shared_ptr<platform::Window> const&, std::function<void(int)> done) override
    {
        m_host.call<&Panels::begin_alert>(options, main_window(), std::move(done));
    }
    int run_modal_alert(platform::AlertOptions const& options) override { return m_host.call<&Panels::run_modal_alert>(options); }

private:
    std::shared_ptr<platform::Window> main_window() const;
    Proxy<platform::Panels> m_host;
};

}
