#pragma once

// Menus in memory. A test plays the user: it opens a menu (which runs the
// automatic enabling), clicks an item, presses a key equivalent, or answers
// a popped-up menu; and it plays the system: tear_down() destroys every menu
// and item made, as the toolkit does when the application quits.

#include "platform/menu.h"
#include "platform/menu_rules.h"

#include <deque>
#include <memory>
#include <vector>

namespace pontis::fake {

class FakeMenu;

class FakeMenuItem final : public platform::menu_rules::KeptMenuItem, public std::enable_shared_from_this<FakeMenuItem> {
public:
    using KeptMenuItem::KeptMenuItem;

    // ^platform::MenuItem
    std::shared_ptr<platform::Menu> submenu() const override;
    bool set_submenu(std::shared_ptr<platform::Menu> const&) override;
    std::shared_ptr<platform::Menu> menu() const override;

    // The user chooses the item: its menu opens first (automatic enabling
    // runs), then an enabled item runs its action. Answers whether an action ran.
    bool click();
    // Runs the action as the platform does for a chosen item.
    bool perform_action();
    // Whether the item shows enabled: in a menu that enables its items
    // automatically the menu decides, elsewhere the state set on the item.
    bool shows_enabled() const;

    std::shared_ptr<FakeMenu> fake_submenu() const { return m_submenu; }

private:
    friend class FakeMenu;

    std::shared_ptr<FakeMenu> m_submenu;
    std::weak_ptr<FakeMenu> m_menu;
};

class FakeMenu final : public platform::menu_rules::MenuOf<FakeMenuItem>, public std::enable_shared_from_this<FakeMenu> {
public:
    explicit FakeMenu(std::string title)
        : m_title(std::move(title))
    { }

    // ^platform::Menu
    std::string title() const override { return m_title; }
    // A submenu's title is what its entry in the parent menu shows.
    void set_title(std::string const& title) override
    {
        m_title = title;
        if (auto item = m_parent_item.lock())
            item->set_title(title);
    }
    bool insert_item(std::shared_ptr<platform::MenuItem> const&, std::size_t index) override;
    void remove_item(std::shared_ptr<platform::MenuItem> const&) override;
    std::shared_ptr<platform::Menu> supermenu() const override;
    bool autoenables_items() const override { return m_autoenables; }
    void set_autoenables_items(bool on) override { m_autoenables = on; }
    platform::Size size() const override;

    // The user opens the menu: a menu that enables its items automatically
    // enables exactly those that can do something (an action or a submenu).
    void open();
    int times_opened() const { return m_opens; }
    // Whether some item holds the menu as its submenu.
    bool has_parent() const { return !m_parent_item.expired(); }
    std::shared_ptr<FakeMenuItem> fake_item(std::size_t index) const { return m_items.at(index); }

private:
    friend class FakeMenuItem;

    std::string m_title;
    std::weak_ptr<FakeMenuItem> m_parent_item;
    bool m_autoenables { true };
    int m_opens { 0 };
};

class FakeMenus final : public platform::Menus {
public:
    struct PopUp {
        std::shared_ptr<platform::Menu> menu;
        platform::Point location;
        std::shared_ptr<platform::Window> window;
        PopUpDone done;
    };

    ~FakeMenus() override { tear_down(); }

    // ^platform::Menus
    std::shared_ptr<platform::Menu> create_menu(std::string const& title) override;
    std::shared_ptr<platform::MenuItem> create_item(std::string const& title, std::string const& key_equivalent) override;
    std::shared_ptr<platform::MenuItem> create_separator() override;
    std::shared_ptr<platform::Menu> main_menu() override;
    void pop_up(std::shared_ptr<platform::Menu> const&, platform::Point, std::shared_ptr<platform::Window> const&, PopUpDone) override;

    std::shared_ptr<FakeMenu> fake_main_menu();
    // The user chooses `item` in the oldest popped-up menu (or dismisses it
    // with null): the completion learns it, then the item's action runs.
    void answer_pop_up(std::shared_ptr<platform::MenuItem> const& item);
    std::deque<PopUp> const& pop_ups() const { return m_pop_ups; }
    // The user presses a key equivalent: the first enabled item of the main
    // menu's tree with this key and these modifiers is chosen.
    bool press_key(std::string const& key, std::uint32_t modifiers);
    // Destroys every menu and item made: their represented-object slots let
    // go of what they hold.
    void tear_down();

private:
    std::shared_ptr<FakeMenuItem> find_key(FakeMenu const&, std::string const& key, std::uint32_t modifiers);

    std::shared_ptr<FakeMenu> m_main_menu;
    std::vector<std::weak_ptr<FakeMenu>> m_menus;
    std::vector<std::weak_ptr<FakeMenuItem>> m_items;
    std::deque<PopUp> m_pop_ups;
};

}
