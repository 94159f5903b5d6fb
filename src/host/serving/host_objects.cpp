/*
 * Gives host objects integer ids that can cross to web processes, and finds the objects again from
 * ids that come back. HostObjects holds the tables for all connections; ClientObjects converts
 * values for one connection and passes its client id where ownership counts. One counter starting
 * at 1 numbers every kind of object, which leaves 0 free for the main window and its view. What a
 * connection made is recorded under its client id, so forget can find and drop it.
 */
#include "host/serving/host_objects.h"

#include "foundation/log.h"
#include "platform/menu.h"
#include "platform/status_bar.h"
#include "platform/web_view.h"
#include "platform/window.h"

namespace pontis::host {

namespace {

std::optional<std::int64_t> id_in(Value const& v)
{
    std::int64_t id = 0;
    remote::NoObjects none;
    if (!remote::Wire<std::int64_t>::take(v, id, none))
        return std::nullopt;
    return id;
}

// The id lives on the object itself, so no search is needed. Anything stored there that is not
// exactly a std::int64_t counts as no id. The object must not be null.
template<typename T>
std::optional<std::int64_t> kept_id(std::shared_ptr<T> const& object)
{
    if (auto const* id = std::any_cast<std::int64_t>(&object->represented_object()))
        return *id;
    return std::nullopt;
}

}

// Naming is repeatable: if the first call stores id 7 on the menu and in m_menus, later calls read
// 7 back. The table entry keeps the menu alive.
std::int64_t HostObjects::name(std::shared_ptr<platform::Menu> const& menu)
{
    if (auto id = kept_id(menu))
        return *id;
    auto id = m_next_id++;
    menu->set_represented_object(id);
    m_menus[id] = menu;
    return id;
}

std::int64_t HostObjects::name(std::shared_ptr<platform::MenuItem> const& item)
{
    if (auto id = kept_id(item))
        return *id;
    auto id = m_next_id++;
    item->set_represented_object(id);
    m_items[id] = item;
    return id;
}

std::shared_ptr<platform::Menu> HostObjects::menu(std::int64_t id) const
{
    auto it = m_menus.find(id);
    return it == m_menus.end() ? nullptr : it->second;
}

std::shared_ptr<platform::MenuItem> HostObjects::item(std::int64_t id) const
{
    auto it = m_items.find(id);
    return it == m_items.end() ? nullptr : it->second;
}

// Naming alone records no owner; only menus passed here are dropped by forget. A menu passed twice
// is listed twice, which forget tolerates because its second lookup finds nothing.
void HostObjects::made_by(ClientId client, std::shared_ptr<platform::Menu> const& menu)
{
    if (menu)
        m_made_menus.emplace(client, name(menu));
}

void HostObjects::made_by(ClientId client, std::shared_ptr<platform::MenuItem> const& item)
{
    if (item)
        m_made_items.emplace(client, name(item));
}

std::int64_t HostObjects::add_status_item(ClientId client, std::shared_ptr<platform::StatusItem> item)
{
    auto id = m_next_id++;
    m_status_items[id] = { client, std::move(item) };
    return id;
}

std::shared_ptr<platform::StatusItem> HostObjects::status_item(ClientId client, std::int64_t id) const
{
    auto it = m_status_items.find(id);
    return it == m_status_items.end() || it->second.owner != client ? nullptr : it->second.item;
}

std::optional<std::int64_t> HostObjects::status_item_id(std::shared_ptr<platform::StatusItem> const& item) const
{
    for (auto const& [id, entry] : m_status_items) {
        if (entry.item == item)
            return id;
    }
    return std::nullopt;
}

void HostObjects::release_status_item(ClientId client, std::int64_t id)
{
    auto it = m_status_items.find(id);
    if (it != m_status_items.end() && it->second.owner == client)
        m_status_items.erase(it);
}

std::int64_t HostObjects::add_window(MadeWindow made)
{
    auto id = m_next_id++;
    m_windows[id] = std::move(made);
    return id;
}

// The pointer reaches into m_windows: it stays good while other windows are added, but not once
// this one is released or forgotten.
HostObjects::MadeWindow const* HostObjects::made_window(ClientId client, std::int64_t id) const
{
    auto it = m_windows.find(id);
    return it == m_windows.end() || it->second.owner != client ? nullptr : &it->second;
}

std::optional<std::int64_t> HostObjects::window_id(std::shared_ptr<platform::Window> const& window) const
{
    for (auto const& [id, made] : m_windows) {
        if (made.window == window)
            return id;
    }
    return std::nullopt;
}

std::optional<std::int64_t> HostObjects::web_view_id(std::shared_ptr<platform::WebView> const& view) const
{
    for (auto const& [id, made] : m_windows) {
        if (made.web_view == view)
            return id;
    }
    return std::nullopt;
}

void HostObjects::forget(ClientId client)
{
    forget_items(client);
    // Only m_menus shrinks inside the loop, so the range over m_made_menus stays valid until its
    // entries are erased together afterwards.
    for (auto [it, end] = m_made_menus.equal_range(client); it != end; ++it) {
        if (auto menu = this->menu(it->second)) {
            // A menu still held elsewhere must lose its id, or name would hand out one that
            // m_menus no longer knows.
            menu->set_represented_object({});
            m_menus.erase(it->second);
        }
    }
    m_made_menus.erase(client);
    std::erase_if(m_status_items, [client](auto const& entry) { return entry.second.owner == client; });
    forget_windows(client);
}

// The items leave the menus they were put in, so the menus hold nothing
// whose page is gone.
void HostObjects::forget_items(ClientId client)
{
    for (auto [it, end] = m_made_items.equal_range(client); it != end; ++it) {
        auto item = this->item(it->second);
        if (!item)
            continue;
        item->set_action(nullptr);
        if (auto menu = item->menu())
            menu->remove_item(item);
        item->set_represented_object({});
        m_items.erase(it->second);
    }
    m_made_items.erase(client);
}

void HostObjects::forget_windows(ClientId client)
{
    for (auto it = m_windows.begin(); it != m_windows.end();) {
        if (it->second.owner != client) {
            ++it;
            continue;
        }
        // The entry leaves the map before the window is called, so code reached from close finds
        // it gone and the loop's iterator is already past it. The local copy keeps the window
        // alive through both calls.
        auto made = std::move(it->second);
        it = m_windows.erase(it);
        made.window->remove_observer(made.observer);
        made.window->close();
    }
}

std::shared_ptr<platform::WebView> HostObjects::web_view_of_page(ClientId client, std::uint64_t page) const
{
    if (auto main = main_web_view(); main && main->page_id() == page)
        return main;
    for (auto const& [id, made] : m_windows) {
        if (made.owner == client && made.web_view && made.web_view->page_id() == page)
            return made.web_view;
    }
    return nullptr;
}

// Drops the entry without closing the window, unlike forget_windows. An unknown id is ignored, so
// a repeated call does nothing.
void HostObjects::release_window(std::int64_t id)
{
    auto it = m_windows.find(id);
    if (it == m_windows.end())
        return;
    auto made = std::move(it->second);
    m_windows.erase(it);
    made.window->remove_observer(made.observer);
}

// Windows lose their observers but are not closed here, and the other tables are left alone.
void HostObjects::forget_all()
{
    for (auto& [id, made] : m_windows)
        made.window->remove_observer(made.observer);
    m_windows.clear();
}

Value ClientObjects::put(std::shared_ptr<platform::Menu> const& menu)
{
    return menu ? Value(static_cast<double>(m_objects.name(menu))) : Value(Null {});
}

// Null is a valid way to say no menu and succeeds; an id that finds nothing fails, and out is null
// in both cases.
bool ClientObjects::take(Value const& v, std::shared_ptr<platform::Menu>& out)
{
    if (v.is_null()) {
        out = nullptr;
        return true;
    }
    auto id = id_in(v);
    out = id ? m_objects.menu(*id) : nullptr;
    return out != nullptr;
}

Value ClientObjects::put(std::shared_ptr<platform::MenuItem> const& item)
{
    if (!item)
        return Null {};
    return Array { static_cast<double>(m_objects.name(item)), item->is_separator() };
}

bool ClientObjects::take(Value const& v, std::shared_ptr<platform::MenuItem>& out)
{
    if (v.is_null()) {
        out = nullptr;
        return true;
    }
    auto id = id_in(v);
    out = id ? m_objects.item(*id) : nullptr;
    return out != nullptr;
}

// An item not yet in the table is registered here with this connection as its owner, so forget
// will drop it later.
Value ClientObjects::put(std::shared_ptr<platform::StatusItem> const& item)
{
    if (!item)
        return Null {};
    auto id = m_objects.status_item_id(item);
    return static_cast<double>(id ? *id : m_objects.add_status_item(m_client, item));
}

// Unlike menus, null has no success case: true comes only with an item this connection owns.
bool ClientObjects::take(Value const& v, std::shared_ptr<platform::StatusItem>& out)
{
    auto id = id_in(v);
    out = id ? m_objects.status_item(m_client, *id) : nullptr;
    return out != nullptr;
}

// The main window is 0; windows made for this connection's pages by their id.
Value ClientObjects::put(std::shared_ptr<platform::Window> const& window)
{
    // Checked first, since a null window would equal a missing main window and be sent as 0.
    if (!window)
        return Null {};
    if (window == m_objects.main_window())
        return 0.0;
    auto id = m_objects.window_id(window);
    return id ? Value(static_cast<double>(*id)) : Value(Null {});
}

bool ClientObjects::take(Value const& v, std::shared_ptr<platform::Window>& out)
{
    if (v.is_null()) {
        out = nullptr;
        return true;
    }
    auto id = id_in(v);
    if (id && *id == 0) {
        // Succeeds even while there is no main window, so out may be null on true.
        out = m_objects.main_window();
        return true;
    }
    auto const* made = id ? m_objects.made_window(m_client, *id) : nullptr;
    out = made ? made->window : nullptr;
    return made != nullptr;
}

// The main window's view is 0; views made for this connection's pages by their window's id.
Value ClientObjects::put(std::shared_ptr<platform::WebView> const& view)
{
    if (view && view == m_objects.main_web_view())
        return Array { 0.0, static_cast<double>(view->page_id()) };
    // A null view is not looked up, as it would match a made window that has no view.
    auto id = view ? m_objects.web_view_id(view) : std::nullopt;
    if (!id)
        return Null {};
    return Array { static_cast<double>(*id), static_cast<double>(view->page_id()) };
}

bool ClientObjects::take(Value const& v, std::shared_ptr<platform::WebView>& out)
{
    auto id = id_in(v);
    // An empty id never equals 0, so a bad value falls through and fails. A missing main view
    // fails too, unlike a missing main window above.
    if (id == 0) {
        out = m_objects.main_web_view();
        return out != nullptr;
    }
    auto const* made = id ? m_objects.made_window(m_client, *id) : nullptr;
    out = made ? made->web_view : nullptr;
    return made != nullptr;
}

// The function captures the server, client id and token but not this object, so it may outlive the
// ClientObjects, though not the server. Called with [true] for token 5, it sends [5, true], which
// tells the receiver which function is meant.
remote::Objects::Function ClientObjects::take_function(Value const& token)
{
    if (!id_in(token))
        return nullptr;
    return [&server = m_server, client = m_client, token](Array const& arguments) {
        Array notice { token };
        notice.insert(notice.end(), arguments.begin(), arguments.end());
        server.notify(client, ipc::MessageName::CallBack, std::move(notice));
    };
}

}
