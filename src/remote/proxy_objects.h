#pragma once

// The web process's directory of the host's objects: one proxy per menu,
// item, status item, window and web view the host told it about, found
// again by the host's id, and the functions it sent the host, called when
// the host's callback notice arrives.

#include "remote/host_link.h"

#include <map>
#include <memory>
#include <string>

namespace pontis::remote {

class RemoteMenu;
class RemoteMenuItem;
class RemoteStatusItem;
class RemoteWebView;
class RemoteWindow;
class RemoteWorkspace;

class ProxyObjects final : public Objects {
public:
    ProxyObjects();
    // The link the proxies made here use: it does not own these objects.
    void attach(HostLink unowned);
    ~ProxyObjects() override;

    Value put(std::shared_ptr<platform::Menu> const&) override;
    bool take(Value const&, std::shared_ptr<platform::Menu>&) override;
    Value put(std::shared_ptr<platform::MenuItem> const&) override;
    bool take(Value const&, std::shared_ptr<platform::MenuItem>&) override;
    Value put(std::shared_ptr<platform::StatusItem> const&) override;
    bool take(Value const&, std::shared_ptr<platform::StatusItem>&) override;
    Value put(std::shared_ptr<platform::Window> const&) override;
    bool take(Value const&, std::shared_ptr<platform::Window>&) override;
    Value put(std::shared_ptr<platform::WebView> const&) override;
    bool take(Value const&, std::shared_ptr<platform::WebView>&) override;
    Value put_function(Function, bool repeats) override;
    Function take_function(Value const&) override { return nullptr; }

    void begin_request(std::string key);
    // The host's notices.
    void call_back(Array const& notice);
    void window_notice(Value const& notice);
    void workspace_notice(WorkspaceChange const&);

    std::shared_ptr<RemoteWindow> main_window() const { return m_main_window; }
    void set_workspace(std::weak_ptr<RemoteWorkspace> workspace) { m_workspace = std::move(workspace); }
    // The web view whose page the web process knows by `page`, if the host made it for a page.
    std::shared_ptr<RemoteWebView> view_for_page(std::uint64_t page) const;
    std::size_t kept_functions() const { return m_functions.size(); }

private:
    struct Kept {
        Function function;
        bool repeats { false };
    };
    HostLink m_link;
    std::shared_ptr<RemoteWindow> m_main_window;
    std::map<std::int64_t, std::shared_ptr<RemoteMenu>> m_menus;
    std::map<std::int64_t, std::shared_ptr<RemoteMenuItem>> m_items;
    std::map<std::int64_t, std::weak_ptr<RemoteStatusItem>> m_status_items;
    std::map<std::int64_t, std::weak_ptr<RemoteWindow>> m_windows;
    std::map<std::int64_t, std::weak_ptr<RemoteWebView>> m_views;
    std::weak_ptr<RemoteWorkspace> m_workspace;
    std::map<std::int64_t, Kept> m_functions;
    // The action each operation on each target holds, so a new one replaces it.
    std::map<std::string, std::int64_t> m_slots;
    std::string m_request;
    std::int64_t m_next_function { 1 };
};

}
