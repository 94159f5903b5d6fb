#pragma once

// A page as the web process's commands see it: script runs in its main
// frame here, at once. What belongs to the view in the window (its user
// agent, its place) is asked of the host, which knows the view by the
// engine's id of this page.

#include "platform/web_view.h"
#include "remote/host_link.h"

#include <webkit2/webkit-web-extension.h>

#include <optional>

namespace pontis::extension {

class PageWebView final : public platform::WebView {
public:
    PageWebView(WebKitWebPage* page, std::optional<remote::HostLink> host)
        : m_page(page)
        , m_host(std::move(host))
    { }
    std::uint64_t page_id() const override { return webkit_web_page_get_id(m_page); }
    void evaluate_script(std::string const& script) override;

    void load_url(std::string const&) override { }
    void set_client(std::weak_ptr<platform::WebViewClient>) override { }
    void set_preferences(platform::WebPreferences const&) override { }
    void set_application_name_for_user_agent(std::string const&) override { }
    void set_custom_user_agent(std::string const& agent) override;
    void set_draws_background(bool) override { }
    void set_should_close_with_window(bool) override { }
    void set_group_name(std::string const&) override { }
    void set_cookie_accept_policy(platform::CookieAcceptPolicy) override { }
    void show_inspector() override { }
    platform::Rect frame() const override;
    void set_frame(platform::Rect) override;
    void set_alpha(double) override { }

private:
    // The host's own view of this page, or null.
    std::shared_ptr<platform::WebView> host_view() const;
    WebKitWebPage* m_page;
    std::optional<remote::HostLink> m_host;
};

}
