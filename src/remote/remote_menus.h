#pragma once

// Menus of the host as a web process sees them. Every menu and item the
// host made has one proxy here, found again by the host's id; a proxy's
// represented-object slot (the page wrapper) lives on this side. A choice of
// an item arrives as a notice and runs the item's action on the main loop.

#include "platform/menu.h"
#include "remote/remote_window.h"

#include <map>

namespace pontis::remote {

class RemoteMenus;

class RemoteMenuItem final : public platform::MenuItem {
public:
    RemoteMenuItem(RemoteMenus& menus, std::int64_t id, bool separator) : m_menus(menus), m_id(id), m_separator(separator) { }
    std::int64_t id() const { return m_id; }

    bool is_separator() const override { return m_separator; }
    std::string title() const override;
    void set_title(std::string const&) override;
    std::string key_equivalent() const override;
    void set_key_equivalent(std::string const&) override;
    std::uint32_t key_equivalent_modifier_mask() const override;
    void set_key_equivalent_modifier_mask(std::uint32_t) override;
    bool is_enabled() const override;
    void set_enabled(bool) override;
    int state() const override;
    void set_state(int) override;
    std::shared_ptr<platform::Menu> submenu() const override;
    bool set_submenu(std::shared_ptr<platform::Menu> const&) override;
    std::shared_ptr<platform::Menu> menu() const override;
    void set_action(Action) override;
    bool has_action() const override { return static_cast<bool>(m_action); }
    void run_action()
    {
        if (m_action)
            m_action();
    }

private:
    Value call(std::string const& op, Dictionary args = {}) const;
    RemoteMenus& m_menus;
    std::int64_t m_id;
    bool m_separator;
    Action m_action;
};

class RemoteMenu final : public platform::Menu {
public:
    RemoteMenu(RemoteMenus& menus, std::int64_t id) : m_menus(menus), m_id(id) { }
    std::int64_t id() const { return m_id; }

    std::string title() const override;
    void set_title(std::string const&) override;
    std::vector<std::shared_ptr<platform::MenuItem>> items() const override;
    std::size_t item_count() const override;
    std::shared_ptr<platform::MenuItem> item_at(std::size_t index) const override;
    std::shared_ptr<platform::MenuItem> item_with_title(std::string const& title) const override;
    bool insert_item(std::shared_ptr<platform::MenuItem> const&, std::size_t index) override;
    void remove_item(std::shared_ptr<platform::MenuItem> const&) override;
    std::shared_ptr<platform::Menu> supermenu() const override;
    bool autoenables_items() const override;
    void set_autoenables_items(bool) override;
    platform::Size size() const override;

private:
    Value call(std::string const& op, Dictionary args = {}) const;
    RemoteMenus& m_menus;
    std::int64_t m_id;
};

class RemoteMenus final : public platform::Menus {
public:
    explicit RemoteMenus(HostLink link) : m_link(std::move(link)) { }

    std::shared_ptr<platform::Menu> create_menu(std::string const& title) override;
    std::shared_ptr<platform::MenuItem> create_item(std::string const& title, std::string const& key_equivalent) override;
    std::shared_ptr<platform::MenuItem> create_separator() override;
    std::shared_ptr<platform::Menu> main_menu() override;
    void pop_up(std::shared_ptr<platform::Menu> const&, platform::Point, std::shared_ptr<platform::Window> const&, PopUpDone) override;

    // Notices from the host.
    void item_chosen(std::int64_t item);
    void pop_up_done(std::int64_t popup, Value const& item);

    // The proxies of host objects, made on first sight.
    std::shared_ptr<RemoteMenu> menu_for(Value const& id);
    std::shared_ptr<RemoteMenuItem> item_for(Value const& description);
    Value call(std::string const& op, Dictionary args) const;

private:
    HostLink m_link;
    std::map<std::int64_t, std::shared_ptr<RemoteMenu>> m_menus;
    std::map<std::int64_t, std::shared_ptr<RemoteMenuItem>> m_items;
    std::map<std::int64_t, PopUpDone> m_pop_ups;
    std::int64_t m_next_pop_up { 1 };
};

}
