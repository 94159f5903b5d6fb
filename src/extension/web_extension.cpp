// Entry point of the web-process extension.

#include "bridge/context_data.h"
#include "extension/extension_services.h"
#include "foundation/log.h"

#include <JavaScriptCore/JavaScript.h>
#include <webkit2/webkit-web-extension.h>

#include <map>
#include <memory>

namespace pontis::extension {

namespace {

struct Extension {
    StartupInfo info;
    std::shared_ptr<ipc::Client> host;
    // The context each frame had, so it can be let go when the frame's
    // window object is cleared for a new document.
    std::map<WebKitFrame*, JSGlobalContextRef> frame_contexts;
};

Extension* the_extension = nullptr;

std::string variant_string(GVariant* dictionary, char const* key)
{
    gchar const* value = nullptr;
    if (dictionary && g_variant_lookup(dictionary, key, "&s", &value) && value)
        return value;
    return {};
}

void forget_frame_context(Extension& extension, WebKitFrame* frame)
{
    auto it = extension.frame_contexts.find(frame);
    if (it == extension.frame_contexts.end())
        return;
    // Callbacks kept for the old document must never fire into it.
    bridge::ContextData::discard(it->second);
    JSGlobalContextRelease(it->second);
    extension.frame_contexts.erase(it);
}

void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer data)
{
    auto& extension = *static_cast<Extension*>(data);
    forget_frame_context(extension, frame);
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    JSGlobalContextRef context = webkit_frame_get_javascript_context_for_script_world(frame, world);
    G_GNUC_END_IGNORE_DEPRECATIONS
    if (!context)
        return;
    extension.frame_contexts[frame] = JSGlobalContextRetain(context);
    (void)page;
}

}

}

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(WebKitWebExtension*, GVariant const* user_data)
{
    using namespace pontis::extension;
    auto* data = const_cast<GVariant*>(user_data);
    the_extension = new Extension;
    the_extension->info = { variant_string(data, "socket"), variant_string(data, "token"), variant_string(data, "bundle"),
        variant_string(data, "verbose") == "1" };
    the_extension->host = install_services(the_extension->info);
    g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(on_window_object_cleared), the_extension);
    pontis::log_line("Web process ready");
}
