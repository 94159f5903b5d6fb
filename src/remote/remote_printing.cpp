#include "remote/remote_printing.h"

#include "platform/web_view.h"
#include "remote/remote_windows.h"

namespace pontis::remote {

void RemotePrinting::run_print_sheet(
    std::shared_ptr<platform::WebView> const& view, std::shared_ptr<platform::Window> const& window, DidRun did_run)
{
    // A page's own view here is known to the host by the engine's id of the page.
    std::shared_ptr<platform::WebView> host_view = std::dynamic_pointer_cast<RemoteWebView>(view);
    if (!host_view && view)
        host_view = m_session.call<&HostSession::web_view_of_page>(view->page_id());
    if (host_view && window && m_host.try_call<&Printing::run_print_sheet>(host_view, window, did_run))
        return;
    if (did_run)
        did_run(false);
}

}
