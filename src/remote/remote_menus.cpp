#include "remote/remote_menus.h"

#include "remote/codec.h"

namespace pontis::remote {

namespace {

std::int64_t id_of(Value const& v)
{
    return static_cast<std::int64_t>(v.number().value_or(0));
}

template<typename T>
Value id_or_null(std::shared_ptr<T> const& object)
{
    return object ? Value(static_cast<double>(object->id())) : Value(Null {});
}

}

Value RemoteMenus::call(std::string const& op, Dictionary args) const
{
    return m_link.menu(op, std::move(args));
}

std::shared_ptr<RemoteMenu> RemoteMenus::menu_for(Value const& id)
{
    if (!id.is_number())
        return nullptr;
    auto& slot = m_menus[id_of(id)];
    if (!slot)
        slot = std::make_shared<RemoteMenu>(*this, id_of(id));
    return slot;
}

std::shared_ptr<RemoteMenuItem> RemoteMenus::item_for(Value const& description)
{
    Value id = description.member("id");
    if (!id.is_number())
        return nullptr;
    auto& slot = m_items[id_of(id)];
    if (!slot)
        slot = std::make_shared<RemoteMenuItem>(*this, id_of(id), description.member("separator") == Value(true));
    return slot;
}

std::shared_ptr<platform::Menu> RemoteMenus::create_menu(std::string const& title)
{
    return menu_for(call("create_menu", { { "title", title } }));
}

std::shared_ptr<platform::MenuItem> RemoteMenus::create_item(std::string const& title, std::string const& key)
{
    return item_for(call("create_item", { { "title", title }, { "key", key } }));
}

std::shared_ptr<platform::MenuItem> RemoteMenus::create_separator()
{
    return item_for(call("create_separator", {}));
}

std::shared_ptr<platform::Menu> RemoteMenus::main_menu()
{
    return menu_for(call("main_menu", {}));
}

void RemoteMenus::pop_up(std::shared_ptr<platform::Menu> const& menu, platform::Point location, std::shared_ptr<platform::Window> const&,
    PopUpDone done)
{
    auto remote = std::dynamic_pointer_cast<RemoteMenu>(menu);
    if (!remote) {
        if (done)
            done(nullptr);
        return;
    }
    auto token = m_next_pop_up++;
    m_pop_ups[token] = std::move(done);
    // Pop-ups of the page are always for the main window it lives in.
    call("pop_up", { { "menu", static_cast<double>(remote->id()) }, { "location", encode(location) }, { "popup", static_cast<double>(token) } });
}

void RemoteMenus::item_chosen(std::int64_t item)
{
    auto it = m_items.find(item);
    if (it != m_items.end())
        it->second->run_action();
}

void RemoteMenus::pop_up_done(std::int64_t popup, Value const& item)
{
    auto it = m_pop_ups.find(popup);
    if (it == m_pop_ups.end())
        return;
    auto done = std::move(it->second);
    m_pop_ups.erase(it);
    auto chosen = item.is_dictionary() ? item_for(item) : nullptr;
    // The chosen item's action follows as its own notice.
    if (done)
        done(chosen);
}

Value RemoteMenuItem::call(std::string const& op, Dictionary args) const
{
    args.set("item", static_cast<double>(m_id));
    return m_menus.call("item." + op, std::move(args));
}

std::string RemoteMenuItem::title() const
{
    return call("title").string_or();
}

void RemoteMenuItem::set_title(std::string const& title)
{
    call("set_title", { { "title", title } });
}

std::string RemoteMenuItem::key_equivalent() const
{
    return call("key").string_or();
}

void RemoteMenuItem::set_key_equivalent(std::string const& key)
{
    call("set_key", { { "key", key } });
}

std::uint32_t RemoteMenuItem::key_equivalent_modifier_mask() const
{
    return static_cast<std::uint32_t>(call("mask").number().value_or(0));
}

void RemoteMenuItem::set_key_equivalent_modifier_mask(std::uint32_t mask)
{
    call("set_mask", { { "mask", static_cast<double>(mask) } });
}

bool RemoteMenuItem::is_enabled() const
{
    return call("enabled") == Value(true);
}

void RemoteMenuItem::set_enabled(bool enabled)
{
    call("set_enabled", { { "enabled", enabled } });
}

int RemoteMenuItem::state() const
{
    return static_cast<int>(call("state").number().value_or(0));
}

void RemoteMenuItem::set_state(int state)
{
    call("set_state", { { "state", state } });
}

std::shared_ptr<platform::Menu> RemoteMenuItem::submenu() const
{
    return m_menus.menu_for(call("submenu"));
}

bool RemoteMenuItem::set_submenu(std::shared_ptr<platform::Menu> const& menu)
{
    auto remote = std::dynamic_pointer_cast<RemoteMenu>(menu);
    if (menu && !remote)
        return false;
    return call("set_submenu", { { "menu", id_or_null(remote) } }) == Value(true);
}

std::shared_ptr<platform::Menu> RemoteMenuItem::menu() const
{
    return m_menus.menu_for(call("menu"));
}

void RemoteMenuItem::set_action(Action action)
{
    m_action = std::move(action);
    call("set_action", { { "has", static_cast<bool>(m_action) } });
}

Value RemoteMenu::call(std::string const& op, Dictionary args) const
{
    args.set("menu", static_cast<double>(m_id));
    return m_menus.call("menu." + op, std::move(args));
}

std::string RemoteMenu::title() const
{
    return call("title").string_or();
}

void RemoteMenu::set_title(std::string const& title)
{
    call("set_title", { { "title", title } });
}

std::vector<std::shared_ptr<platform::MenuItem>> RemoteMenu::items() const
{
    std::vector<std::shared_ptr<platform::MenuItem>> out;
    Value items = call("items");
    if (items.is_array()) {
        for (auto const& item : items.as_array())
            out.push_back(m_menus.item_for(item));
    }
    return out;
}

std::size_t RemoteMenu::item_count() const
{
    return static_cast<std::size_t>(call("item_count").number().value_or(0));
}

std::shared_ptr<platform::MenuItem> RemoteMenu::item_at(std::size_t index) const
{
    return m_menus.item_for(call("item_at", { { "index", static_cast<double>(index) } }));
}

std::shared_ptr<platform::MenuItem> RemoteMenu::item_with_title(std::string const& title) const
{
    return m_menus.item_for(call("item_with_title", { { "title", title } }));
}

bool RemoteMenu::insert_item(std::shared_ptr<platform::MenuItem> const& item, std::size_t index)
{
    auto remote = std::dynamic_pointer_cast<RemoteMenuItem>(item);
    if (!remote)
        return false;
    return call("insert_item", { { "item", static_cast<double>(remote->id()) }, { "index", static_cast<double>(index) } }) == Value(true);
}

void RemoteMenu::remove_item(std::shared_ptr<platform::MenuItem> const& item)
{
    if (auto remote = std::dynamic_pointer_cast<RemoteMenuItem>(item))
        call("remove_item", { { "item", static_cast<double>(remote->id()) } });
}

std::shared_ptr<platform::Menu> RemoteMenu::supermenu() const
{
    return m_menus.menu_for(call("supermenu"));
}

bool RemoteMenu::autoenables_items() const
{
    return call("autoenables") == Value(true);
}

void RemoteMenu::set_autoenables_items(bool on)
{
    call("set_autoenables", { { "on", on } });
}

platform::Size RemoteMenu::size() const
{
    return decode_size(call("size"));
}

}
