/*
 * Turns the ids a host sends into proxy objects and proxies back into ids, so that within a page
 * one host object keeps one live proxy. The take overloads decode an answer through a map per
 * kind, and the put overloads write a proxy's id for a request. Functions cross as numeric tokens:
 * begin_request names the request being written, put_function files its functions under that name,
 * and call_back runs them when the host sends a token back. Window and workspace notices go to
 * proxies that already exist. attach comes before any of this, as it supplies the link and the
 * main window.
 */
#include "remote/proxy_objects.h"

#include "remote/remote_menus.h"
#include "remote/remote_status_bar.h"
#include "remote/remote_window.h"
#include "remote/remote_windows.h"
#include "remote/remote_workspace.h"

namespace pontis::remote {

namespace {

std::optional<std::int64_t> id_in(Value const& v)
{
    std::int64_t id = 0;
    NoObjects none;
    if (!Wire<std::int64_t>::take(v, id, none))
        return std::nullopt;
    return id;
}

// Serves maps of weak and of strong pointers alike. An expired or new slot gets a fresh proxy;
// while one lives, the same object is returned and `extra` is ignored, so the facts passed there
// are fixed when the proxy is made.
template<typename Proxy, typename Map, typename... Extra>
std::shared_ptr<Proxy> kept(Map& map, HostLink const& link, std::int64_t id, Extra... extra)
{
    auto& slot = map[id];
    std::shared_ptr<Proxy> proxy;
    if constexpr (requires { slot.lock(); })
        proxy = slot.lock();
    else
        proxy = slot;
    if (!proxy) {
        proxy = std::make_shared<Proxy>(link, id, extra...);
        slot = proxy;
    }
    return proxy;
}

// Null is no object; an id is the proxy kept for it (made on first sight).
template<typename Proxy, typename T, typename Map>
bool take_by_id(Value const& v, std::shared_ptr<T>& out, Map& map, HostLink const& link)
{
    if (v.is_null()) {
        out = nullptr;
        return true;
    }
    auto id = id_in(v);
    if (!id)
        return false;
    out = kept<Proxy>(map, link, *id);
    return true;
}

// An object that is not a `Remote` has no id the host would know, so it travels as null, just as
// an empty pointer does.
template<typename Remote, typename T>
Value id_of(std::shared_ptr<T> const& object)
{
    if (!object)
        return Null {};
    auto remote = std::dynamic_pointer_cast<Remote>(object);
    return remote ? Value(static_cast<double>(remote->id())) : Value(Null {});
}

}

ProxyObjects::ProxyObjects() = default;

void ProxyObjects::attach(HostLink unowned)
{
    m_link = std::move(unowned);
    m_main_window = std::make_shared<RemoteWindow>(m_link, 0);
}

ProxyObjects::~ProxyObjects() = default;

Value ProxyObjects::put(std::shared_ptr<platform::Menu> const& menu)
{
    return id_of<RemoteMenu>(menu);
}

bool ProxyObjects::take(Value const& v, std::shared_ptr<platform::Menu>& out)
{
    return take_by_id<RemoteMenu>(v, out, m_menus, m_link);
}

Value ProxyObjects::put(std::shared_ptr<platform::MenuItem> const& item)
{
    return id_of<RemoteMenuItem>(item);
}

// The host describes an item as [id, separator].
bool ProxyObjects::take(Value const& v, std::shared_ptr<platform::MenuItem>& out)
{
    if (v.is_null()) {
        out = nullptr;
        return true;
    }
    // The shape is checked before indexing, so [12, true] yields item 12 as a separator, while a
    // bare 12 is refused and leaves `out` as it was.
    if (!v.is_array() || v.as_array().size() != 2 || !v.as_array()[1].is_bool())
        return false;
    auto id = id_in(v.as_array()[0]);
    if (!id)
        return false;
    out = kept<RemoteMenuItem>(m_items, m_link, *id, v.as_array()[1].as_bool());
    return true;
}

Value ProxyObjects::put(std::shared_ptr<platform::StatusItem> const& item)
{
    return id_of<RemoteStatusItem>(item);
}

bool ProxyObjects::take(Value const& v, std::shared_ptr<platform::StatusItem>& out)
{
    return take_by_id<RemoteStatusItem>(v, out, m_status_items, m_link);
}

// Windows other than the main one are named by the host's id; the main one is 0.
Value ProxyObjects::put(std::shared_ptr<platform::Window> const& window)
{
    return window ? id_of<RemoteWindow>(window) : Value(Null {});
}

bool ProxyObjects::take(Value const& v, std::shared_ptr<platform::Window>& out)
{
    if (v.is_null()) {
        out = nullptr;
        return true;
    }
    auto id = id_in(v);
    if (!id)
        return false;
    // Id 0 never enters m_windows; window_notice relies on this when it handles the main window
    // apart.
    out = *id == 0 ? m_main_window : kept<RemoteWindow>(m_windows, m_link, *id);
    return true;
}

Value ProxyObjects::put(std::shared_ptr<platform::WebView> const& view)
{
    return id_of<RemoteWebView>(view);
}

// The host describes a web view as [id, page].
bool ProxyObjects::take(Value const& v, std::shared_ptr<platform::WebView>& out)
{
    if (v.is_null()) {
        out = nullptr;
        return true;
    }
    if (!v.is_array() || v.as_array().size() != 2)
        return false;
    auto id = id_in(v.as_array()[0]);
    std::uint64_t page = 0;
    NoObjects none;
    if (!id || !Wire<std::uint64_t>::take(v.as_array()[1], page, none))
        return false;
    out = kept<RemoteWebView>(m_views, m_link, *id, page);
    return true;
}

// Making a request again under the same key drops the repeating function its predecessor left,
// even if the new request carries none. If key K holds token 7, a second K erases 7 and the next
// repeating function is filed under K as 8.
void ProxyObjects::begin_request(std::string key)
{
    m_request = std::move(key);
    auto slot = m_slots.find(m_request);
    if (slot == m_slots.end())
        return;
    m_functions.erase(slot->second);
    m_slots.erase(slot);
}

Value ProxyObjects::put_function(Function function, bool repeats)
{
    auto token = m_next_function++;
    m_functions[token] = { std::move(function), repeats };
    // One-shot functions need no slot, since call_back erases them on first use.
    if (repeats && !m_request.empty())
        m_slots[m_request] = token;
    return static_cast<double>(token);
}

// The notice is the token followed by the arguments: [7, "a", true] calls function 7 with ["a",
// true]. A token no longer held, such as a replaced function's, is ignored.
void ProxyObjects::call_back(Array const& notice)
{
    auto token = notice.empty() ? std::nullopt : id_in(notice.front());
    auto it = token ? m_functions.find(*token) : m_functions.end();
    if (it == m_functions.end())
        return;
    // Copied out because the entry may vanish before the call ends: a one-shot is erased just
    // below, and the function may itself begin a request that replaces it.
    auto function = it->second.function;
    if (!it->second.repeats)
        m_functions.erase(it);
    function(Array(notice.begin() + 1, notice.end()));
}

void ProxyObjects::window_notice(Value const& notice)
{
    NoObjects none;
    WindowChange change;
    if (!Wire<WindowChange>::take(notice, change, none))
        return;
    auto kind = change.notice;
    if (change.window == 0) {
        m_main_window->deliver(kind);
        return;
    }
    // Looks up without creating: a window the page holds no proxy for has nobody to tell, and an
    // expired entry is cleared on the way.
    auto it = m_windows.find(change.window);
    if (it == m_windows.end())
        return;
    if (auto window = it->second.lock())
        window->deliver(kind);
    else
        m_windows.erase(it);
}

void ProxyObjects::workspace_notice(WorkspaceChange const& change)
{
    if (auto workspace = m_workspace.lock())
        workspace->deliver(change.notice, change.application);
}

std::shared_ptr<RemoteWebView> ProxyObjects::view_for_page(std::uint64_t page) const
{
    // The main window's view (0) is never a pop-up's.
    for (auto const& [id, weak] : m_views) {
        if (auto view = weak.lock(); id != 0 && view && view->page_id() == page)
            return view;
    }
    return nullptr;
}

}
