#include "remote/remote_printing.h"

#include "platform/web_view.h"

namespace pontis::remote {

void RemotePrinting::run_print_sheet(std::shared_ptr<platform::WebView> const& view, std::shared_ptr<platform::Window> const& window,
    std::function<void()> did_run)
{
    auto* remote_window = dynamic_cast<RemoteWindow*>(window.get());
    if (!view || !remote_window) {
        if (did_run)
            did_run();
        return;
    }
    auto token = m_next++;
    m_pending[token] = std::move(did_run);
    Dictionary args { { "page", static_cast<double>(view->page_id()) }, { "token", static_cast<double>(token) } };
    if (remote_window->id())
        args.set("window", static_cast<double>(remote_window->id()));
    m_link.service("printing.run", std::move(args));
}

void RemotePrinting::sheet_ended(Value const& notice)
{
    auto it = m_pending.find(static_cast<std::int64_t>(notice.member("token").number().value_or(0)));
    if (it == m_pending.end())
        return;
    auto done = std::move(it->second);
    m_pending.erase(it);
    if (done)
        done();
}

}
