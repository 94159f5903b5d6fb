/*
 * Runs script directly in the page's main frame and passes the user agent and the rectangle on to
 * the host's view of the same page. That view is looked up anew on each call; without a link or a
 * view, the setters do nothing and the getter answers a default rectangle.
 */
#include "extension/page_web_view.h"

#include "bridge/js_string.h"

namespace pontis::extension {

void PageWebView::evaluate_script(std::string const& script)
{
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    WebKitFrame* frame = webkit_web_page_get_main_frame(m_page);
    if (!frame)
        return;
    JSGlobalContextRef context = webkit_frame_get_javascript_global_context(frame);
    G_GNUC_END_IGNORE_DEPRECATIONS
    if (!context)
        return;
    bridge::JSString text(script);
    // With no place given for an exception, one thrown by the script is dropped.
    JSEvaluateScript(context, text.get(), nullptr, nullptr, 1, nullptr);
}

std::shared_ptr<platform::WebView> PageWebView::host_view() const
{
    if (!m_host)
        return nullptr;
    return remote::Proxy<remote::HostSession>(*m_host).call<&remote::HostSession::web_view_of_page>(page_id());
}

void PageWebView::set_custom_user_agent(std::string const& agent)
{
    if (auto view = host_view())
        view->set_custom_user_agent(agent);
}

platform::Rect PageWebView::frame() const
{
    auto view = host_view();
    return view ? view->frame() : platform::Rect {};
}

void PageWebView::set_frame(platform::Rect frame)
{
    if (auto view = host_view())
        view->set_frame(frame);
}

}
