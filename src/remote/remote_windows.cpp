/*
 * Asks the host to load a window, wraps the answer in a window proxy and a web view proxy, and
 * later finds them again by window id or page id.
 */
#include "remote/remote_windows.h"

namespace pontis::remote {

void RemoteWebView::call(std::string const& op, Dictionary args) const
{
    args.set("view", static_cast<double>(m_id));
    m_link.window("webview." + op, std::move(args));
}

void RemoteWebView::set_preferences(platform::WebPreferences const& preferences)
{
    call("set_preferences",
        { { "localStorage", preferences.local_storage_enabled }, { "databases", preferences.databases_enabled },
            { "developerExtras", preferences.developer_extras_enabled }, { "webgl", preferences.webgl_enabled } });
}

std::optional<platform::LoadedWindow> RemoteWindows::load_window_resource(std::string const& name)
{
    Value made = m_link.window("windows.load", Dictionary { { "name", name } });
    auto id = made.member("window").number();
    auto page = made.member("page").number();
    // Both ids are needed; a reply lacking either one counts as no window at all.
    if (!id || !page)
        return std::nullopt;
    auto window = std::make_shared<RemoteWindow>(m_link, static_cast<std::int64_t>(*id));
    auto view = std::make_shared<RemoteWebView>(m_link, static_cast<std::int64_t>(*id), static_cast<std::uint64_t>(*page));
    // The maps are read through lock(), so they do not keep the proxies alive; the returned
    // LoadedWindow does.
    m_windows[window->id()] = window;
    m_views[view->page_id()] = view;
    return platform::LoadedWindow { window, view };
}

void RemoteWindows::deliver(std::int64_t id, platform::WindowNotice notice)
{
    auto it = m_windows.find(id);
    if (it == m_windows.end())
        return;
    // An entry whose window has gone is dropped when the next notice for it arrives.
    if (auto window = it->second.lock())
        window->deliver(notice);
    else
        m_windows.erase(it);
}

std::shared_ptr<RemoteWebView> RemoteWindows::view_for_page(std::uint64_t page) const
{
    auto it = m_views.find(page);
    // Null for an unknown page and for a view already destroyed.
    return it == m_views.end() ? nullptr : it->second.lock();
}

}
