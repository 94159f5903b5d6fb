/*
 * Forwards the view's geometry, visibility and material to the host through one typed proxy.
 * Nothing is cached on this side, so a getter asks the host again each time it is called.
 */
#pragma once

// The sidebar of the host's main window.

#include "platform/view.h"
#include "remote/host_link.h"

namespace pontis::remote {

class RemoteSidebar final : public platform::VisualEffectView {
public:
    // Nothing when the host's window has no sidebar.
    static std::shared_ptr<RemoteSidebar> of_main_window(HostLink const&);
    explicit RemoteSidebar(HostLink link)
        : m_host(std::move(link))
    { }

    platform::Rect frame() const override { return m_host.call<&View::frame>(); }
    void set_frame(platform::Rect frame) override { m_host.call<&View::set_frame>(frame); }
    bool is_hidden() const override { return m_host.call<&View::is_hidden>(); }
    void set_hidden(bool hidden) override { m_host.call<&View::set_hidden>(hidden); }
    // try_call may yield no value; the caller then gets Light rather than a failure.
    Material material() const override { return m_host.try_call<&VisualEffectView::material>().value_or(Material::Light); }
    void set_material(Material material) override { m_host.call<&VisualEffectView::set_material>(material); }

private:
    Proxy<platform::VisualEffectView> m_host;
};

}
