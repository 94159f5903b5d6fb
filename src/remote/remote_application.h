/*
 * Passes the application-level requests of the web process to the host. Each override names its
 * interface method as the template argument of m_host.call, so the method pointer alone selects
 * the operation. The one exception is the URL handler, which is dropped here.
 */
#pragma once

// The host's application, from the web process.

#include "platform/application.h"
#include "remote/host_link.h"

namespace pontis::remote {

class RemoteApplication final : public platform::Application {
public:
    explicit RemoteApplication(HostLink link)
        : m_host(std::move(link))
    { }
    void terminate() override { m_host.call<&Application::terminate>(); }
    void activate_ignoring_other_apps() override { m_host.call<&Application::activate_ignoring_other_apps>(); }
    void hide() override { m_host.call<&Application::hide>(); }
    void unhide() override { m_host.call<&Application::unhide>(); }
    void beep() override { m_host.call<&Application::beep>(); }
    void request_user_attention(platform::AttentionRequest kind) override { m_host.call<&Application::request_user_attention>(kind); }
    // Links reach the host's application delegate, not the page's process.
    void set_url_handler(std::function<void(std::string const&)>) override { }

private:
    // Made without a target id, unlike the proxies for single menus and items.
    Proxy<platform::Application> m_host;
};

}
