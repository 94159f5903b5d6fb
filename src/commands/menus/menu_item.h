#pragma once

// The page's wrapper of one platform menu item. It lives in its item's
// represented-object slot (one wrapper per item) and, while there, keeps its
// script objects and so its click callback alive without a page reference:
// the item still sits in a menu the user can open.

#include "bridge/callback.h"
#include "bridge/export_table.h"
#include "commands/page/command.h"
#include "foundation/maybe.h"

#include <memory>
#include <string>

namespace pontis::platform {
class MenuItem;
}

namespace pontis::commands {

class Menu;

class MenuItem final : public Command {
    PONTIS_SCRIPT_CLASS
public:
    // The item's wrapper, found in its slot or made; `context` is the one its
    // submenu's wrapper is made for.
    static std::shared_ptr<MenuItem> for_item(JSContextRef context, std::shared_ptr<platform::MenuItem> const& item);

    ~MenuItem() override;

    // Page members.
    void set_label(Text title);
    std::string get_label() const;
    void enable(bool flag);
    void set_checked(bool flag);
    std::shared_ptr<Menu> add_submenu(Text title);
    void remove();
    void set_key(Text keys);
    bridge::ScriptValue callback() const;
    void set_callback(bridge::ScriptValue callback);
    bool enabled() const { return m_enabled; }
    // Only true or false (or the numbers 1 and 0) change anything.
    void set_enabled(bridge::ScriptValue value);
    std::shared_ptr<Menu> submenu() const { return m_submenu; }

    // Native members.
    // The click action: calls the callback as a plain function.
    void fire_callback();
    void set_enabled_state(bool enabled);
    std::shared_ptr<platform::MenuItem> const& item() const { return m_item; }
    bridge::Callback const& stored_callback() const { return m_callback; }

    // The platform item let go of its wrapper.
    void slot_emptied() { unpin_wrappers(); }

private:
    explicit MenuItem(std::shared_ptr<platform::MenuItem> item);
    // A new wrapper of `item`; its submenu's wrapper is made for `context`.
    static std::shared_ptr<MenuItem> make(JSContextRef context, std::shared_ptr<platform::MenuItem> const& item);

    std::shared_ptr<platform::MenuItem> m_item;
    bool m_enabled { false };
    bridge::Callback m_callback;
    std::shared_ptr<Menu> m_submenu;
};

}
