#pragma once

// A page as the web process's commands see it: script runs in its main
// frame here, at once. Everything else about the view belongs to the host.

#include "platform/web_view.h"

#include <webkit2/webkit-web-extension.h>

namespace pontis::extension {

class PageWebView final : public platform::WebView {
public:
    explicit PageWebView(WebKitWebPage* page) : m_page(page) { }
    void evaluate_script(std::string const& script) override;

    void load_url(std::string const&) override { }
    void set_client(std::weak_ptr<platform::WebViewClient>) override { }
    void set_preferences(platform::WebPreferences const&) override { }
    void set_application_name_for_user_agent(std::string const&) override { }
    void set_custom_user_agent(std::string const&) override { }
    void set_draws_background(bool) override { }
    void set_should_close_with_window(bool) override { }
    void set_group_name(std::string const&) override { }
    void set_cookie_accept_policy(platform::CookieAcceptPolicy) override { }
    void show_inspector() override { }
    platform::Rect frame() const override { return {}; }
    void set_frame(platform::Rect) override { }
    void set_alpha(double) override { }

private:
    WebKitWebPage* m_page;
};

}
