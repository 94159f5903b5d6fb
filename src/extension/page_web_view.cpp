#include "extension/page_web_view.h"

#include "bridge/js_string.h"
#include "remote/codec.h"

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
    JSEvaluateScript(context, text.get(), nullptr, nullptr, 1, nullptr);
}

}

namespace pontis::extension {

Value PageWebView::call(std::string const& op, Dictionary args) const
{
    if (!m_host)
        return {};
    args.set("page", static_cast<double>(page_id()));
    return m_host->window("webview." + op, std::move(args));
}

}

namespace pontis::extension {

platform::Rect PageWebView::frame() const
{
    return remote::decode_rect(call("frame"));
}

void PageWebView::set_frame(platform::Rect frame)
{
    call("set_frame", { { "frame", remote::encode(frame) } });
}

}
