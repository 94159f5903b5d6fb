/*
 * Reports the host's screen frames and mouse position, asking anew on each call. The frames are
 * optional, so callers must handle their absence, while the mouse location comes back as a plain
 * point.
 */
#pragma once

// The host's screen, from the web process.

#include "platform/screen.h"
#include "remote/host_link.h"

namespace pontis::remote {

class RemoteScreen final : public platform::Screen {
public:
    explicit RemoteScreen(HostLink link)
        : m_host(std::move(link))
    { }
    std::optional<platform::Rect> main_visible_frame() const override { return m_host.call<&Screen::main_visible_frame>(); }
    std::optional<platform::Rect> main_frame() const override { return m_host.call<&Screen::main_frame>(); }
    platform::Point mouse_location() const override { return m_host.call<&Screen::mouse_location>(); }

private:
    Proxy<platform::Screen> m_host;
};

}
