#pragma once

// Windows the page's commands open (pop-ups): the host makes the window and
// its web view; this side holds proxies of both. The pop-up's page lives in
// a web process like any page, and its web view's client there installs its
// namespace.

#include "platform/web_view.h"
#include "platform/windows.h"
#include "remote/host_link.h"

#include <memory>

namespace pontis::remote {

// A web view of the host other than the main one.
class RemoteWebView final : public platform::WebView {
public:
    RemoteWebView(HostLink link, std::int64_t id, std::uint64_t page)
        : m_host(std::move(link), id)
        , m_page(page)
    { }
    std::int64_t id() const { return m_host.target(); }
    std::uint64_t page_id() const override { return m_page; }
    std::shared_ptr<platform::WebViewClient> client() const { return m_client.lock(); }

    void evaluate_script(std::string const& script) override { m_host.call<&WebView::evaluate_script>(script); }
    void load_url(std::string const& url) override { m_host.call<&WebView::load_url>(url); }
    void set_client(std::weak_ptr<platform::WebViewClient> client) override { m_client = std::move(client); }
    void set_preferences(platform::WebPreferences const& preferences) override { m_host.call<&WebView::set_preferences>(preferences); }
    void set_application_name_for_user_agent(std::string const& name) override
    {
        m_host.call<&WebView::set_application_name_for_user_agent>(name);
    }
    void set_custom_user_agent(std::string const& agent) override { m_host.call<&WebView::set_custom_user_agent>(agent); }
    void set_draws_background(bool draws) override { m_host.call<&WebView::set_draws_background>(draws); }
    void set_should_close_with_window(bool) override { }
    void set_group_name(std::string const&) override { }
    void set_cookie_accept_policy(platform::CookieAcceptPolicy) override { }
    void show_inspector() override { m_host.call<&WebView::show_inspector>(); }
    platform::Rect frame() const override { return m_host.call<&WebView::frame>(); }
    void set_frame(platform::Rect frame) override { m_host.call<&WebView::set_frame>(frame); }
    void set_alpha(double alpha) override { m_host.call<&WebView::set_alpha>(alpha); }

private:
    Proxy<platform::WebView> m_host;
    std::uint64_t m_page;
    std::weak_ptr<platform::WebViewClient> m_client;
};

class RemoteWindows final : public platform::Windows {
public:
    explicit RemoteWindows(HostLink link)
        : m_host(std::move(link))
    { }
    std::optional<platform::LoadedWindow> load_window_resource(std::string const& name) override
    {
        return m_host.call<&Windows::load_window_resource>(name);
    }

private:
    Proxy<platform::Windows> m_host;
};

}
