/*
 * Hooks a page's outgoing requests and stops those whose address the shell's rule does not accept
 * for the bundle's resource folder.
 */
#include "extension/request_guard.h"

#include "foundation/log.h"
#include "platform/bundle.h"
#include "platform/services.h"
#include "shell/frame_trust.h"

namespace pontis::extension {

namespace {

gboolean on_send_request(WebKitWebPage*, WebKitURIRequest* request, WebKitURIResponse*, gpointer)
{
    char const* uri = webkit_uri_request_get_uri(request);
    auto* bundle = platform::get<platform::Bundle>();
    if (!uri || !bundle || shell::is_loadable_url(uri, bundle->resource_path()))
        return FALSE;
    // The path is the page's data: the line says only what happened.
    log_line("Refused to load a file outside the bundle's resources");
    // TRUE ends the signal's handling and cancels the request; FALSE above lets the engine carry
    // on with it.
    return TRUE;
}

}

void guard_requests(WebKitWebPage* page)
{
    g_signal_connect(page, "send-request", G_CALLBACK(on_send_request), nullptr);
}

}
