// Entry point of the web-process extension: every trusted frame's new
// script context receives `Pontis`.

#include "bridge/context_data.h"
#include "bridge/js_string.h"
#include "commands/app/app.h"
#include "extension/bench_probe.h"
#include "extension/extension_services.h"
#include "extension/page_web_view.h"
#include "extension/request_guard.h"
#include "foundation/log.h"
#include "platform/linux/standard_services.h"
#include "remote/proxy_objects.h"
#include "remote/remote_menus.h"
#include "remote/remote_printing.h"
#include "remote/remote_session.h"
#include "remote/remote_window.h"
#include "remote/remote_windows.h"
#include "shell/namespace_installer.h"
#include "shell/web_view_delegate.h"
#include "shell/window_controller.h"

#include <JavaScriptCore/JavaScript.h>
#include <webkit2/webkit-web-extension.h>

#include <map>
#include <memory>
#include <string_view>

namespace pontis::extension {

namespace {

// What one page (one web view of the host) has in this process.
struct PageState {
    std::shared_ptr<PageWebView> view;
    std::shared_ptr<shell::WindowController> controller;
    std::unique_ptr<shell::NamespaceInstaller> installer;
};

struct Extension {
    WebKitWebExtension* web_extension { nullptr };
    StartupInfo info;
    WebProcessServices services;
    std::map<guint64, PageState> pages;
    // The context each frame had, so it can be let go when the frame's
    // window object is cleared for a new document.
    std::map<WebKitFrame*, JSGlobalContextRef> frame_contexts;
    // The page of each inner frame's context, for its load's announcement.
    std::map<JSGlobalContextRef, guint64> inner_frame_pages;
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
    extension.inner_frame_pages.erase(it->second);
    JSGlobalContextRelease(it->second);
    extension.frame_contexts.erase(it);
}

PageState& page_state(Extension& extension, WebKitWebPage* page)
{
    auto [it, made] = extension.pages.try_emplace(webkit_web_page_get_id(page));
    if (made) {
        auto& state = it->second;
        std::optional<remote::HostLink> host;
        if (extension.services.host)
            host.emplace(extension.services.link);
        state.view = std::make_shared<PageWebView>(page, std::move(host));
        char const* uri = webkit_web_page_get_uri(page);
        state.controller = shell::WindowController::for_scripts(extension.services.remote.main_window, state.view, uri ? uri : "");
        if (extension.services.remote.main_window) {
            state.controller->set_sidebar_view(extension.services.remote.main_window->sidebar());
            // The host's resize handler shows the sidebar by this flag.
            state.controller->set_translucent_sidebar_observer(
                [session = remote::RemoteSession(extension.services.link)](bool on) mutable { session.set_translucent_sidebar(on); });
        }
        auto main_menu = extension.services.remote.menus ? extension.services.remote.menus->main_menu() : nullptr;
        state.installer = std::make_unique<shell::NamespaceInstaller>(main_menu);
        state.installer->set_window_controller(state.controller);
    }
    return it->second;
}

// The engine tells the host of the main frame's load only; an inner frame's
// load is heard here, where its document lives, and announced in its page's
// main frame.
JSValueRef on_inner_frame_load(JSContextRef context, JSObjectRef, JSObjectRef, size_t, JSValueRef const[], JSValueRef*)
{
    auto& extension = *the_extension;
    auto it = extension.inner_frame_pages.find(JSContextGetGlobalContext(context));
    WebKitWebPage* page
        = it == extension.inner_frame_pages.end() ? nullptr : webkit_web_extension_get_page(extension.web_extension, it->second);
    if (page) {
        auto view = std::make_shared<PageWebView>(page, std::nullopt);
        shell::WebViewDelegate::announce_frame_load(view, view);
    }
    return JSValueMakeUndefined(context);
}

void watch_inner_frame_load(Extension& extension, WebKitWebPage* page, JSGlobalContextRef context)
{
    extension.inner_frame_pages[context] = webkit_web_page_get_id(page);
    JSObjectRef global = JSContextGetGlobalObject(context);
    bridge::JSString add_name("addEventListener");
    JSValueRef add = JSObjectGetProperty(context, global, add_name.get(), nullptr);
    if (!add || !JSValueIsObject(context, add))
        return;
    bridge::JSString load("load");
    JSValueRef arguments[]
        = { JSValueMakeString(context, load.get()), JSObjectMakeFunctionWithCallback(context, nullptr, on_inner_frame_load) };
    JSObjectCallAsFunction(context, JSValueToObject(context, add, nullptr), global, 2, arguments, nullptr);
}

void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer data)
{
    auto& extension = *static_cast<Extension*>(data);
    if (extension.services.standard_services)
        extension.services.standard_services->install();
    forget_frame_context(extension, frame);
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    JSGlobalContextRef context = webkit_frame_get_javascript_context_for_script_world(frame, world);
    G_GNUC_END_IGNORE_DEPRECATIONS
    if (!context)
        return;
    extension.frame_contexts[frame] = JSGlobalContextRetain(context);
    char const* uri = webkit_frame_get_uri(frame);
    // A frame's first, empty document is replaced by the real one at once.
    if (!uri || !*uri)
        return;
    if (!webkit_frame_is_main_frame(frame))
        watch_inner_frame_load(extension, page, context);
    // A page the commands opened (a pop-up): its own web view's client,
    // made by its window controller here, installs its namespace.
    if (auto view = extension.services.host ? extension.services.link.objects().view_for_page(webkit_web_page_get_id(page)) : nullptr) {
        if (auto client = view->client())
            client->did_create_javascript_context(*view, context, { uri, webkit_frame_is_main_frame(frame) != 0 });
        return;
    }
    // A blank page of its own (the one that starts the process ahead of the
    // window) gets nothing, and says nothing about it.
    if (webkit_frame_is_main_frame(frame) && std::string_view(uri) == "about:blank")
        return;
    auto& state = page_state(extension, page);
    bool installed = state.installer->install_namespace(context, uri, state.view);
    if (installed && bench_probe_wanted())
        install_bench_probe(context);
}

void on_console_message(WebKitWebPage*, WebKitConsoleMessage* message, gpointer)
{
    char const* source = webkit_console_message_get_source_id(message);
    std::string file = source ? source : "";
    if (auto slash = file.rfind('/'); slash != std::string::npos)
        file = file.substr(slash + 1);
    char const* text = webkit_console_message_get_text(message);
    log_format("JavaScript console: %@:%@: %@", file, std::to_string(webkit_console_message_get_line(message)), text ? text : "");
}

void on_page_created(WebKitWebExtension*, WebKitWebPage* page, gpointer data)
{
    guard_requests(page);
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    g_signal_connect(page, "console-message-sent", G_CALLBACK(on_console_message), data);
    G_GNUC_END_IGNORE_DEPRECATIONS
}

void hand_dropped_files(Extension& extension, std::vector<std::string> const& paths)
{
    for (auto& [id, state] : extension.pages) {
        if (auto app = state.installer->app())
            app->add_files(paths);
    }
}

// The proxies take theirs; the page's own notices are handed out here.
void on_host_notice(Extension& extension, ipc::Message const& notice)
{
    extension.services.link.deliver(
        notice, [&extension](remote::FilesDropped const& dropped) { hand_dropped_files(extension, dropped.files); });
}

}

}

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(WebKitWebExtension* web_extension, GVariant const* user_data)
{
    using namespace pontis::extension;
    auto* data = const_cast<GVariant*>(user_data);
    the_extension = new Extension;
    the_extension->web_extension = web_extension;
    the_extension->info = { variant_string(data, "socket"), variant_string(data, "token"), variant_string(data, "bundle"),
        variant_string(data, "verbose") == "1" };
    the_extension->services = install_services(the_extension->info);
    pontis::shell::WindowController::install_pop_up_opener();
    if (the_extension->services.host)
        the_extension->services.host->set_notice_handler(
            [](pontis::ipc::Message const& notice) { on_host_notice(*the_extension, notice); });
    g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(on_window_object_cleared), the_extension);
    g_signal_connect(web_extension, "page-created", G_CALLBACK(on_page_created), the_extension);
}
