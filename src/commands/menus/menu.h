#pragma once

// The page's wrapper of one platform menu: `Pontis.Menu` for the main menu,
// and every menu below it or made by `create`. The wrapper lives in its
// menu's represented-object slot, so each menu has one wrapper, found again
// through the slot whatever context later asks for it.

#include "bridge/export_table.h"
#include "commands/page/command.h"
#include "foundation/maybe.h"
#include "foundation/value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pontis::platform {
class Menu;
class MenuItem;
}

namespace pontis::commands {

class MenuItem;

class Menu final : public Command {
    PONTIS_SCRIPT_CLASS
public:
    // The menu's wrapper, found in its slot or made for `context` (with an
    // empty type).
    static std::shared_ptr<Menu> for_menu(JSContextRef context, std::shared_ptr<platform::Menu> const& menu);

    ~Menu() override;

    // Page members.
    std::shared_ptr<Menu> create(Text title, Text type);
    std::shared_ptr<MenuItem> add_item(bridge::ScriptValue options, bridge::ScriptValue callback);
    std::shared_ptr<Menu> add_separator();
    std::shared_ptr<MenuItem> item_for_key(bridge::ScriptValue key);
    void set_label(Text title);
    Text type() const;
    Value menu_items() const;
    static std::string get_key_from_string(Text keys);

    // Native members.
    static std::uint32_t get_modifiers_from_string(Text keys);
    // Removes the item found as `getItem` finds it (a number, a boolean or a
    // title) and answers the menu; nothing when no item is found.
    std::shared_ptr<platform::Menu> remove_item(Value const& key);
    std::shared_ptr<platform::Menu> const& menu() const { return m_menu; }
    JSGlobalContextRef context() const { return js_context(); }
    std::vector<std::shared_ptr<MenuItem>> const& items() const { return m_menu_items; }
    void set_type(std::string type) { m_type = std::move(type); }

    // The platform menu let go of its wrapper.
    void slot_emptied() { }

private:
    Menu(JSContextRef context, std::shared_ptr<platform::Menu> menu, std::string type);
    // A new wrapper of `menu` with its type, for `context`.
    static std::shared_ptr<Menu> make(JSContextRef context, std::shared_ptr<platform::Menu> const& menu, std::string type);

    std::shared_ptr<platform::MenuItem> find_item(Value const& key) const;
    std::shared_ptr<MenuItem> wrap_item(std::shared_ptr<platform::MenuItem> const&) const;
    bool is_top_level() const;

    std::shared_ptr<platform::Menu> m_menu;
    std::string m_type;
    std::vector<std::shared_ptr<MenuItem>> m_menu_items;
};

}
