#pragma once

// Windows the page's commands open (pop-ups): the host makes the window and
// its web view; this side holds proxies of both. The pop-up's page lives in
// a web process like any page, and its web view's client there installs its
// namespace.

#include "platform/web_view.h"
#include "platform/windows.h"
#include "remote/remote_window.h"

#include <map>
#include <memory>

namespace pontis::remote {

// A web view of the host other than the main one.
class RemoteWebView final : public platform::WebView {
public:
    RemoteWebView(HostLink link, std::int64_t id, std::uint64_t page) : m_link(std::move(link)), m_id(id), m_page(page) { }
    std::uint64_t page_id() const override { return m_page; }
    std::shared_ptr<platform::WebViewClient> client() const { return m_client.lock(); }

    void evaluate_script(std::string const& script) override { call("evaluate", { { "script", script } }); }
    void load_url(std::string const& url) override { call("load_url", { { "url", url } }); }
    void set_client(std::weak_ptr<platform::WebViewClient> client) override { m_client = std::move(client); }
    void set_preferences(platform::WebPreferences const&) override;
    void set_application_name_for_user_agent(std::string const& name) override { call("set_application_name", { { "name", name } }); }
    void set_custom_user_agent(std::string const& agent) override { call("set_user_agent", { { "agent", agent } }); }
    void set_draws_background(bool draws) override { call("set_draws_background", { { "draws", draws } }); }
    void set_should_close_with_window(bool) override { }
    void set_group_name(std::string const&) override { }
    void set_cookie_accept_policy(platform::CookieAcceptPolicy) override { }
    void show_inspector() override { call("show_inspector"); }
    platform::Rect frame() const override { return m_frame; }
    void set_frame(platform::Rect frame) override { m_frame = frame; }
    void set_alpha(double alpha) override { call("set_alpha", { { "alpha", alpha } }); }

private:
    void call(std::string const& op, Dictionary args = {}) const;
    HostLink m_link;
    std::int64_t m_id;
    std::uint64_t m_page;
    std::weak_ptr<platform::WebViewClient> m_client;
    platform::Rect m_frame;
};

class RemoteWindows final : public platform::Windows {
public:
    explicit RemoteWindows(HostLink link) : m_link(std::move(link)) { }
    std::optional<platform::LoadedWindow> load_window_resource(std::string const& name) override;

    // A notice for one of these windows.
    void deliver(std::int64_t window, platform::WindowNotice);
    // The web view whose page the web process knows by `page`, if it is one of these.
    std::shared_ptr<RemoteWebView> view_for_page(std::uint64_t page) const;

private:
    HostLink m_link;
    std::map<std::int64_t, std::weak_ptr<RemoteWindow>> m_windows;
    std::map<std::uint64_t, std::weak_ptr<RemoteWebView>> m_views;
};

}
