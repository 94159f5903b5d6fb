/*
 * Answers requests that arrive over the ipc server by acting on the host's main window, sidebar
 * and platform services, and broadcasts window and workspace notices the other way. The
 * constructor fills two tables from operation name to function, then installs handle, which picks
 * the table by message name and wraps the function's value as the result. Windows, views and
 * services are looked up at each call, and an absent one yields an empty or default value. The
 * request handler and both observers capture this object, so the destructor detaches them.
 */
#include "host/remote_services.h"

#include "foundation/log.h"
#include "platform/application.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "platform/window.h"
#include "platform/workspace.h"
#include "remote/codec.h"
#include "shell/app_delegate.h"
#include "shell/window_controller.h"

namespace pontis::host {

using remote::decode_rect;
using remote::decode_size;
using remote::encode;

namespace {

std::string text(Value const& args, char const* key)
{
    return args.member(key).string_or();
}

// Only a member equal to the boolean true sets the flag; a number such as 1 is a different value
// from the page's true.
bool flag(Value const& args, char const* key)
{
    return args.member(key) == Value(true);
}

// A member without a number reads as 0, and a fraction is cut off: 2.9 becomes 2. Enum arguments
// pass through here, so a missing one selects the enumerator with value 0.
int integer(Value const& args, char const* key)
{
    return static_cast<int>(args.member(key).number().value_or(0));
}

}

RemoteServices::RemoteServices(ipc::Server& server, shell::AppDelegate& delegate) : m_server(server), m_delegate(delegate)
{
    add_window_operations();
    add_service_operations();
    // Installed after both tables are filled, so a request cannot meet a half-built table.
    m_server.set_request_handler([this](ipc::Server::ClientId id, ipc::Message const& message) { return handle(id, message); });
    observe_main_window();
    observe_workspace();
}

RemoteServices::~RemoteServices()
{
    // The handler captures this and must not outlive the object.
    m_server.set_request_handler(nullptr);
    // The window may be gone by now, or may not have existed when observing began. The observer is
    // removed only when both the window and a registration are there.
    if (auto controller = m_delegate.windowController(); controller && controller->window() && m_window_observer)
        controller->window()->remove_observer(m_window_observer);
    if (auto* workspace = platform::get<platform::Workspace>(); workspace && m_workspace_observer)
        workspace->remove_observer(m_workspace_observer);
}

Value RemoteServices::handle(ipc::Server::ClientId, ipc::Message const& message)
{
    auto const& args = message.payload.member("args");
    std::string op = message.payload.member("op").string_or();
    auto& table = message.name == ipc::MessageName::WindowCall ? m_window_operations : m_service_operations;
    // The choice above sends any name other than WindowCall to the service table, so this test
    // must come before the lookup to keep unrelated messages from running a service operation.
    if (message.name != ipc::MessageName::WindowCall && message.name != ipc::MessageName::ServiceCall)
        return {};
    auto it = table.find(op);
    // An unknown operation gives a bare empty value without a "result" member. A known one has
    // that member even when its function returns nothing of use, so the two replies differ.
    if (it == table.end()) {
        log_format("Unknown host request %@", op);
        return {};
    }
    return Dictionary { { "result", it->second(args) } };
}

void RemoteServices::add_window_operations()
{
    // Asks the delegate anew at each call instead of keeping a pointer, so an operation works on
    // the window the controller has at that moment.
    auto window = [this]() -> platform::Window* {
        auto controller = m_delegate.windowController();
        return controller ? controller->window().get() : nullptr;
    };
    // Wraps a body that takes a window into a table entry that takes only the arguments. Without a
    // window the body is skipped and the result is empty, so the bodies below need no null check.
    // Setters return an empty value as well, so a caller cannot tell the two cases apart.
    auto on_window = [window](auto body) {
        return [window, body](Value const& args) -> Value {
            auto* w = window();
            return w ? body(*w, args) : Value {};
        };
    };
    auto& ops = m_window_operations;
    ops["frame"] = on_window([](platform::Window& w, Value const&) { return encode(w.frame()); });
    ops["set_frame"] = on_window([](platform::Window& w, Value const& a) {
        w.set_frame(decode_rect(a.member("frame")), flag(a, "animate"));
        return Value {};
    });
    ops["min_size"] = on_window([](platform::Window& w, Value const&) { return encode(w.min_size()); });
    ops["set_min_size"] = on_window([](platform::Window& w, Value const& a) {
        w.set_min_size(decode_size(a.member("size")));
        return Value {};
    });
    ops["max_size"] = on_window([](platform::Window& w, Value const&) { return encode(w.max_size()); });
    ops["set_max_size"] = on_window([](platform::Window& w, Value const& a) {
        w.set_max_size(decode_size(a.member("size")));
        return Value {};
    });
    ops["center"] = on_window([](platform::Window& w, Value const&) {
        w.center();
        return Value {};
    });
    // A double holds a 32-bit mask exactly, so no style bits are lost on the way.
    ops["style_mask"] = on_window([](platform::Window& w, Value const&) { return Value(static_cast<double>(w.style_mask())); });
    ops["set_style_mask"] = on_window([](platform::Window& w, Value const& a) {
        w.set_style_mask(static_cast<std::uint32_t>(integer(a, "mask")));
        return Value {};
    });
    // The button travels as its enum number, so renumbering WindowButton changes what requests
    // mean.
    ops["is_button_enabled"] = on_window(
        [](platform::Window& w, Value const& a) { return Value(w.is_button_enabled(static_cast<platform::WindowButton>(integer(a, "button")))); });
    ops["set_button_enabled"] = on_window([](platform::Window& w, Value const& a) {
        w.set_button_enabled(static_cast<platform::WindowButton>(integer(a, "button")), flag(a, "enabled"));
        return Value {};
    });
    ops["title"] = on_window([](platform::Window& w, Value const&) { return Value(w.title()); });
    ops["set_title"] = on_window([](platform::Window& w, Value const& a) {
        w.set_title(text(a, "title"));
        return Value {};
    });
    // The three flags travel in one reply, so a caller gets them together rather than through
    // separate requests.
    ops["state"] = on_window([](platform::Window& w, Value const&) {
        return Value(Dictionary { { "visible", w.is_visible() }, { "key", w.is_key() }, { "miniaturized", w.is_miniaturized() } });
    });
    // Pairs an operation name with a window method that takes and returns nothing, so one wrapper
    // serves them all. A further method of that shape needs just another entry in the list.
    struct Action {
        char const* name;
        void (platform::Window::*call)();
    };
    for (auto action : { Action { "make_key_and_order_front", &platform::Window::make_key_and_order_front }, Action { "make_key", &platform::Window::make_key },
             Action { "order_out", &platform::Window::order_out }, Action { "close", &platform::Window::close },
             Action { "miniaturize", &platform::Window::miniaturize }, Action { "toggle_full_screen", &platform::Window::toggle_full_screen } }) {
        // Copies the member pointer into the closure, because the loop variable is gone by the
        // time a request arrives.
        ops[action.name] = on_window([call = action.call](platform::Window& w, Value const&) {
            (w.*call)();
            return Value {};
        });
    }
    // The sidebar lives in the host's window; the page's commands reach it here.
    auto sidebar = [this]() {
        // Looked up per call like the window. The sidebar operations do not use on_window, as they
        // need this view and handle its absence themselves.
        auto controller = m_delegate.windowController();
        return controller ? controller->sidebarView() : nullptr;
    };
    ops["sidebar.state"] = [sidebar](Value const&) -> Value {
        auto view = sidebar();
        if (!view)
            return {};
        // The material goes out as its enum number, which sidebar.set_material casts back.
        return Dictionary { { "frame", encode(view->frame()) }, { "hidden", view->is_hidden() }, { "material", static_cast<int>(view->material()) } };
    };
    ops["sidebar.set_frame"] = [sidebar](Value const& a) -> Value {
        if (auto view = sidebar())
            view->set_frame(decode_rect(a.member("frame")));
        return {};
    };
    ops["sidebar.set_hidden"] = [sidebar](Value const& a) -> Value {
        if (auto view = sidebar())
            view->set_hidden(flag(a, "hidden"));
        return {};
    };
    ops["sidebar.set_material"] = [sidebar](Value const& a) -> Value {
        if (auto view = sidebar())
            view->set_material(static_cast<platform::VisualEffectView::Material>(integer(a, "material")));
        return {};
    };
}

// Fills the table for ServiceCall messages. A platform service may be absent, so each function
// tests the pointer from platform::get before using it.
void RemoteServices::add_service_operations()
{
    auto& ops = m_service_operations;
    ops["screen.main_visible_frame"] = [](Value const&) -> Value {
        auto* screen = platform::get<platform::Screen>();
        // The frame is empty in two cases, no screen service or no frame known to it, and both
        // give an empty result.
        auto frame = screen ? screen->main_visible_frame() : std::nullopt;
        return frame ? encode(*frame) : Value {};
    };
    ops["screen.main_frame"] = [](Value const&) -> Value {
        auto* screen = platform::get<platform::Screen>();
        auto frame = screen ? screen->main_frame() : std::nullopt;
        return frame ? encode(*frame) : Value {};
    };
    ops["screen.mouse_location"] = [](Value const&) -> Value {
        auto* screen = platform::get<platform::Screen>();
        return screen ? encode(screen->mouse_location()) : Value {};
    };
    ops["workspace.open_url"] = [](Value const& a) -> Value {
        auto* workspace = platform::get<platform::Workspace>();
        // The result is a boolean: false stands both for a missing workspace service and for a URL
        // that was not opened.
        return workspace && workspace->open_url(text(a, "url"), flag(a, "activate"));
    };
    ops["workspace.launch_application"] = [](Value const& a) -> Value {
        auto* workspace = platform::get<platform::Workspace>();
        return workspace && workspace->launch_application(text(a, "name"));
    };
    // The counterpart of on_window for the application service. Its bodies return nothing, so the
    // result is empty whether or not the service was there to act.
    auto on_application = [](auto body) {
        return [body](Value const& a) -> Value {
            if (auto* application = platform::get<platform::Application>())
                body(*application, a);
            return {};
        };
    };
    ops["application.terminate"] = on_application([](platform::Application& app, Value const&) { app.terminate(); });
    ops["application.activate"] = on_application([](platform::Application& app, Value const&) { app.activate_ignoring_other_apps(); });
    ops["application.hide"] = on_application([](platform::Application& app, Value const&) { app.hide(); });
    ops["application.unhide"] = on_application([](platform::Application& app, Value const&) { app.unhide(); });
    ops["application.beep"] = on_application([](platform::Application& app, Value const&) { app.beep(); });
    ops["application.request_user_attention"] = on_application([](platform::Application& app, Value const& a) {
        app.request_user_attention(static_cast<platform::AttentionRequest>(integer(a, "kind")));
    });
    ops["idle.seconds"] = [](Value const&) -> Value {
        auto* clock = platform::get<platform::IdleClock>();
        // Without a clock the answer is 0.0, the same as for input that has just happened.
        return clock ? clock->seconds_since_last_input() : 0.0;
    };
}

void RemoteServices::observe_main_window()
{
    auto controller = m_delegate.windowController();
    auto window = controller ? controller->window() : nullptr;
    // The constructor calls this once, so the window must exist by then for its notices to be
    // broadcast. On an early return the observer id stays unset and the destructor skips the
    // removal.
    if (!window)
        return;
    m_window_observer = window->add_observer([this](platform::WindowNotice notice, platform::Window&) {
        // The window is named "main" in the payload, and the notice goes as its enum number, which
        // the receiving side must map the same way.
        m_server.broadcast(ipc::MessageName::WindowNotice, Dictionary { { "window", "main" }, { "notice", static_cast<int>(notice) } });
    });
}

void RemoteServices::observe_workspace()
{
    auto* workspace = platform::get<platform::Workspace>();
    if (!workspace)
        return;
    m_workspace_observer = workspace->add_observer([this](platform::WorkspaceNotice notice, std::optional<platform::RunningApplication> const& app) {
        Dictionary payload { { "service", "workspace" }, { "notice", static_cast<int>(notice) } };
        // Application members are added only when the notice concerns one. Then both keys are
        // present, with Null for a name or URL that is not known, so a receiver can tell an
        // unnamed application from a notice without one.
        if (app) {
            payload.set("localizedName", app->localized_name ? Value(*app->localized_name) : Value(Null {}));
            payload.set("bundleURL", app->bundle_url ? Value(*app->bundle_url) : Value(Null {}));
        }
        m_server.broadcast(ipc::MessageName::ServiceNotice, payload);
    });
}

}
