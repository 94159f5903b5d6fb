/*
 * Decides whether a frame's script context receives the native `Pontis` object, and builds it
 * there. The trust checks run first, and a refused frame leaves the context and the controller
 * untouched by the installation. After them the controller learns the new context, and the app,
 * window and menu objects, kept in the installer and shared between contexts, are wrapped for it.
 * The configured commands come last and are created anew for each context.
 */
#include "shell/namespace_installer.h"

#include "bridge/call_scope.h"
#include "bridge/context_data.h"
#include "bridge/convert.h"
#include "bridge/js_string.h"
#include "commands/app/app.h"
#include "commands/configured_commands.h"
#include "commands/menus/menu.h"
#include "commands/page/page_controller.h"
#include "commands/window/window.h"
#include "foundation/log.h"
#include "foundation/url.h"
#include "platform/bundle.h"
#include "platform/menu.h"
#include "platform/services.h"
#include "platform/web_view.h"
#include "shell/frame_trust.h"
#include "shell/window_controller.h"

namespace pontis::shell {

namespace {

constexpr char const* GuardedStyleText
    = "if(window.location.href.indexOf('file://') === -1) { var head = document.getElementsByTagName('head')[0], s = "
      "document.createElement('style'); s.setAttribute('type', 'text/css'); s.appendChild(document.createTextNode('.logo-bar { "
      "padding-top: 20px; }')); if (head) { head.appendChild(s); } }";

void set_member(JSContextRef context, JSObjectRef object, std::string const& name, JSValueRef value)
{
    bridge::JSString key(name);
    JSObjectSetProperty(context, object, key.get(), value, kJSPropertyAttributeNone, nullptr);
}

// URLs without an authority (file:, about:, data:) are named by their scheme.
std::string origin_for_log(std::string const& url)
{
    // Logging just the origin or scheme keeps the URL's path and query out of the log.
    if (auto origin = url_origin(url))
        return *origin;
    if (auto scheme = url_scheme(url))
        return *scheme + ":";
    return "(none)";
}

std::string resource_path()
{
    // Without a bundle the path is empty, and `is_inside` finds nothing inside an empty folder, so
    // no file: frame is trusted.
    auto* bundle = platform::get<platform::Bundle>();
    return bundle ? bundle->resource_path() : std::string {};
}

}

NamespaceInstaller::NamespaceInstaller(std::shared_ptr<platform::Menu> main_menu)
    : m_main_menu(std::move(main_menu))
{ }

NamespaceInstaller::~NamespaceInstaller() = default;

bool NamespaceInstaller::install_namespace(
    JSGlobalContextRef context, std::string const& frame_url, std::shared_ptr<platform::WebView> const& calling_web_view)
{
    // Without a controller the settings are empty, so there are no listed origins and only files
    // of the resource folder can pass.
    auto controller = window_controller();
    Value settings = controller ? controller->settings() : Value { Dictionary {} };
    if (!context)
        return false;
    if (!is_trusted_frame_url(frame_url, resource_path(), settings)) {
        log_format("Pontis namespace not installed for a frame of origin %@", origin_for_log(frame_url));
        return false;
    }
    // Evaluates a script in the context, so it must follow the null check above.
    if (has_opaque_origin(context)) {
        log_line("Pontis namespace not installed for a sandboxed frame");
        return false;
    }
    bridge::CallScope scope(context);
    // The controller holds the newest context.
    if (controller)
        controller->set_js_context(context);
    // Made once, with what they see now.
    if (!m_app)
        m_app = std::make_shared<commands::App>(
            calling_web_view, [weak = std::weak_ptr(controller)] { return commands::main_window_of(weak.lock()); });
    if (!m_window)
        m_window = std::make_shared<commands::Window>(controller, calling_web_view);
    // With no main menu available `m_menu` stays null: this context gets no `Menu` member, and the
    // next installation tries again.
    if (!m_menu) {
        auto* menus = platform::get<platform::Menus>();
        // A menu given to the constructor takes precedence over the platform's.
        auto main_menu = m_main_menu ? m_main_menu : menus ? menus->main_menu() : nullptr;
        if (main_menu)
            m_menu = commands::Menu::for_menu(context, main_menu);
    }
    // Pontis, Pontis.Window, Pontis.Menu.
    JSValueRef pontis_value = bridge::wrap_object(context, m_app);
    // JSObjectRef is the non-const form of JSValueRef, so the cast is valid only because an object
    // was wrapped, not a primitive.
    auto pontis = const_cast<JSObjectRef>(pontis_value);
    set_member(context, JSContextGetGlobalObject(context), "Pontis", pontis);
    set_member(context, pontis, "Window", bridge::wrap_object(context, m_window));
    if (m_menu)
        set_member(context, pontis, "Menu", bridge::wrap_object(context, m_menu));
    // The configured commands, new for this context.
    if (controller)
        install_configured_commands(context, pontis, controller);
    // The logo bar's padding, for pages that have a head already.
    if (auto view = controller ? controller->web_view() : nullptr)
        view->evaluate_script(GuardedStyleText);
    // This is also the result without a controller; the context then has no configured commands
    // and no style was added.
    return true;
}

void NamespaceInstaller::install_configured_commands(
    JSGlobalContextRef context, JSObjectRef pontis, std::shared_ptr<WindowController> const& controller)
{
    // The configuration's own key order; a name without a class is skipped.
    for (auto const& [class_name, ignored] : controller->plugins_map()) {
        // A name without a factory, or a factory that returns null, skips that entry alone; the
        // remaining ones are still installed.
        auto factory = commands::configured_command_factory(class_name);
        if (!factory)
            continue;
        auto command = factory(controller);
        if (!command)
            continue;
        // The member's name comes from the command's `export_name`, not from the key in the
        // configuration.
        set_member(context, pontis, command->export_name(), bridge::wrap_object(context, command));
    }
}

}
