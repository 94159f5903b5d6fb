/*
 * Turns each menu operation of the web process into a typed call on the host's object. A
 * RemoteMenu or RemoteMenuItem is bound to one host id through its m_host, while RemoteMenus has
 * no id and is where new menus and items come from. Titles, states and structure are not copied
 * here, so they are asked for on each read. Operations that take another menu or item check first
 * that it is one of these proxies.
 */
#pragma once

// Menus of the host as a web process sees them. Every menu and item the
// host made has one proxy here (kept by ProxyObjects, found again by the
// host's id); a proxy's represented-object slot (the page wrapper) lives on
// this side. A choice of an item comes back as a call of its action.

#include "platform/menu.h"
#include "remote/host_link.h"

namespace pontis::remote {

// One menu item of the host. Only two facts are answered from this side: whether it is a separator
// and whether it has an action.
class RemoteMenuItem final : public platform::MenuItem {
public:
    RemoteMenuItem(HostLink link, std::int64_t id, bool separator)
        : m_host(std::move(link), id)
        , m_separator(separator)
    { }
    // The host's id of this item, read from the proxy so that it is stored only once.
    std::int64_t id() const { return m_host.target(); }

    bool is_separator() const override { return m_separator; }
    std::string title() const override { return m_host.call<&MenuItem::title>(); }
    void set_title(std::string const& title) override { m_host.call<&MenuItem::set_title>(title); }
    std::string key_equivalent() const override { return m_host.call<&MenuItem::key_equivalent>(); }
    void set_key_equivalent(std::string const& key) override { m_host.call<&MenuItem::set_key_equivalent>(key); }
    std::uint32_t key_equivalent_modifier_mask() const override { return m_host.call<&MenuItem::key_equivalent_modifier_mask>(); }
    void set_key_equivalent_modifier_mask(std::uint32_t mask) override { m_host.call<&MenuItem::set_key_equivalent_modifier_mask>(mask); }
    bool is_enabled() const override { return m_host.call<&MenuItem::is_enabled>(); }
    void set_enabled(bool on) override { m_host.call<&MenuItem::set_enabled>(on); }
    int state() const override { return m_host.call<&MenuItem::state>(); }
    void set_state(int state) override { m_host.call<&MenuItem::set_state>(state); }
    // Comes back as a platform::Menu, though set_submenu accepts only a RemoteMenu or null.
    std::shared_ptr<platform::Menu> submenu() const override { return m_host.call<&MenuItem::submenu>(); }
    bool set_submenu(std::shared_ptr<platform::Menu> const&) override;
    std::shared_ptr<platform::Menu> menu() const override { return m_host.call<&MenuItem::menu>(); }
    void set_action(Action action) override;
    // Answered without asking the host, from what the last set_action on this proxy recorded.
    bool has_action() const override { return m_has_action; }

private:
    Proxy<platform::MenuItem> m_host;
    // Given at construction and not changed afterwards, so is_separator needs no call.
    bool m_separator;
    // False until set_action is given a function; setting an empty one makes it false again.
    bool m_has_action { false };
};

// One menu of the host, holding no list of its items.
class RemoteMenu final : public platform::Menu {
public:
    RemoteMenu(HostLink link, std::int64_t id)
        : m_host(std::move(link), id)
    { }
    std::int64_t id() const { return m_host.target(); }

    std::string title() const override { return m_host.call<&Menu::title>(); }
    void set_title(std::string const& title) override { m_host.call<&Menu::set_title>(title); }
    // Fetches the whole list in one call. Walking a menu of 10 items with item_count and item_at
    // takes 11 calls instead, and the menu could change between them.
    std::vector<std::shared_ptr<platform::MenuItem>> items() const override { return m_host.call<&Menu::items>(); }
    std::size_t item_count() const override { return m_host.call<&Menu::item_count>(); }
    std::shared_ptr<platform::MenuItem> item_at(std::size_t index) const override { return m_host.call<&Menu::item_at>(index); }
    std::shared_ptr<platform::MenuItem> item_with_title(std::string const& title) const override
    {
        return m_host.call<&Menu::item_with_title>(title);
    }
    // Returns false without asking the host when the item is null or not a RemoteMenuItem.
    bool insert_item(std::shared_ptr<platform::MenuItem> const&, std::size_t index) override;
    // Does nothing for an item that is null or not a RemoteMenuItem.
    void remove_item(std::shared_ptr<platform::MenuItem> const&) override;
    std::shared_ptr<platform::Menu> supermenu() const override { return m_host.call<&Menu::supermenu>(); }
    bool autoenables_items() const override { return m_host.call<&Menu::autoenables_items>(); }
    void set_autoenables_items(bool on) override { m_host.call<&Menu::set_autoenables_items>(on); }
    platform::Size size() const override { return m_host.call<&Menu::size>(); }

private:
    Proxy<platform::Menu> m_host;
};

// The entry point for menus: objects made by its create calls are the ones that the checks in
// insert_item, set_submenu and pop_up accept.
class RemoteMenus final : public platform::Menus {
public:
    explicit RemoteMenus(HostLink link)
        : m_host(std::move(link))
    { }

    std::shared_ptr<platform::Menu> create_menu(std::string const& title) override { return m_host.call<&Menus::create_menu>(title); }
    std::shared_ptr<platform::MenuItem> create_item(std::string const& title, std::string const& key) override
    {
        return m_host.call<&Menus::create_item>(title, key);
    }
    std::shared_ptr<platform::MenuItem> create_separator() override { return m_host.call<&Menus::create_separator>(); }
    std::shared_ptr<platform::Menu> main_menu() override { return m_host.call<&Menus::main_menu>(); }
    // The completion may run before this returns, when the menu is null or not the host's.
    void pop_up(std::shared_ptr<platform::Menu> const&, platform::Point, std::shared_ptr<platform::Window> const&, PopUpDone) override;

private:
    Proxy<platform::Menus> m_host;
};

}
