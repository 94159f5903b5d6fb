/*
 * Wraps one host status item, and the bar that hands such items out, in typed proxies. An item
 * talks to two targets: the item itself for its looks and menu, and the host session for its
 * release. The id that names the item in both cases is kept once, as the target of its own proxy.
 */
#pragma once

// The host's status bar and its items, from the web process. An item the
// page lets go of is released in the host too.

#include "platform/status_bar.h"
#include "remote/host_link.h"

namespace pontis::remote {

class RemoteStatusItem final : public platform::StatusItem {
public:
    // The link is copied into m_host first and moved into m_session last. Members are initialized
    // in declaration order, so m_host has to stay declared before m_session.
    RemoteStatusItem(HostLink link, std::int64_t id)
        : m_host(link, id)
        , m_session(std::move(link))
    { }
    ~RemoteStatusItem() override;
    std::int64_t id() const { return m_host.target(); }

    void set_title(std::string const& title, double font_size) override { m_host.call<&StatusItem::set_title>(title, font_size); }
    std::optional<std::string> title() const override { return m_host.call<&StatusItem::title>(); }
    bool set_image(std::optional<std::string> const& path) override { return m_host.call<&StatusItem::set_image>(path); }
    bool set_alternate_image(std::optional<std::string> const& path) override
    {
        return m_host.call<&StatusItem::set_alternate_image>(path);
    }
    void set_menu(std::shared_ptr<platform::Menu> const& menu) override;
    void set_action(Action action) override { m_host.call<&StatusItem::set_action>(std::move(action)); }
    void set_highlight_mode(bool on) override { m_host.call<&StatusItem::set_highlight_mode>(on); }

private:
    Proxy<platform::StatusItem> m_host;
    Proxy<HostSession> m_session;
};

class RemoteStatusBar final : public platform::StatusBar {
public:
    explicit RemoteStatusBar(HostLink link)
        : m_host(std::move(link))
    { }
    std::shared_ptr<platform::StatusItem> status_item_with_variable_length() override
    {
        return m_host.call<&StatusBar::status_item_with_variable_length>();
    }

private:
    Proxy<platform::StatusBar> m_host;
};

}
