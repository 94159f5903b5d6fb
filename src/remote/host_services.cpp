/*
 * Answers requests that reach the host over its IPC server by running them on the platform's own
 * objects: windows, menus, pasteboard, panels, status items, web views and printing. The
 * constructor fills tables of lambdas keyed by operation name and then installs handle(), which
 * picks a table, runs the matching entry and wraps its result. Menus, items, status items and
 * loaded windows are kept in maps under numbers from one shared counter, and later requests name
 * them by number. What happens after a reply, such as a click, a panel's outcome or a window
 * notice, goes back as a notification.
 */
#include "remote/host_services.h"

#include "foundation/log.h"
#include "foundation/json.h"
#include "platform/application.h"
#include "platform/menu.h"
#include "platform/main_queue.h"
#include "platform/panels.h"
#include "platform/printing.h"
#include "platform/web_view.h"
#include "platform/windows.h"
#include "platform/dock_tile.h"
#include "platform/status_bar.h"
#include "platform/pasteboard.h"
#include "remote/remote_desktop.h"
#include "foundation/base64.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "platform/window.h"
#include "platform/workspace.h"
#include "remote/codec.h"
#include "shell/app_delegate.h"
#include "shell/web_view_delegate.h"
#include "shell/window_controller.h"

namespace pontis::remote {

using remote::decode_rect;
using remote::decode_size;
using remote::encode;

namespace {

// A missing or non-string member does not fail the request; string_or() supplies the fallback
// text.
std::string text(Value const& args, char const* key)
{
    return args.member(key).string_or();
}

// The member has to compare equal to a boolean true, so a flag the page leaves out reads as off.
bool flag(Value const& args, char const* key)
{
    return args.member(key) == Value(true);
}

// An answer without a result (nothing to say) carries no result member.
Value reply(Value result)
{
    Dictionary out;
    if (!result.is_empty())
        out.set("result", std::move(result));
    return out;
}

// Numbers arrive as doubles, and the cast drops the fraction: 2.9 gives 2. A missing member gives
// 0, so where the result is cast to an enum, leaving the member out selects the enumerator
// numbered 0. The number sent has to fit an int.
int integer(Value const& args, char const* key)
{
    return static_cast<int>(args.member(key).number().value_or(0));
}

}

RemoteServices::RemoteServices(ipc::Server& server, shell::AppDelegate& delegate) : m_server(server), m_delegate(delegate)
{
    // The tables are filled before the request handler is installed, so the first request already
    // finds its operation.
    add_window_operations();
    add_service_operations();
    add_menu_operations();
    add_desktop_operations();
    // The handler captures this, which is why the destructor has to take it off the server again.
    m_server.set_request_handler([this](ipc::Server::ClientId id, ipc::Message const& message) { return handle(id, message); });
    observe_main_window();
    observe_workspace();
}

RemoteServices::~RemoteServices()
{
    // Requests are cut off first, so none can reach the maps while they are being torn down. The
    // observers removed below capture this as well; left in place, a later notice would call into
    // a destroyed object.
    m_server.set_request_handler(nullptr);
    // The windows are shared, so they may outlive this object and have to be freed of its
    // observers one by one.
    for (auto& [id, made] : m_made_windows)
        made.window->remove_observer(made.observer);
    // The main window is looked up again here because no pointer to it was kept. The token test
    // skips the removal when no observer was registered.
    if (auto controller = m_delegate.windowController(); controller && controller->window() && m_window_observer)
        controller->window()->remove_observer(m_window_observer);
    if (auto* workspace = platform::get<platform::Workspace>(); workspace && m_workspace_observer)
        workspace->remove_observer(m_workspace_observer);
}

// A MenuCall is looked up in the menu table alone. For other messages the desktop table is tried
// first, by operation name: a ServiceCall with "dock.badge" runs from m_desktop_operations, while
// "idle.seconds" is not found there and goes on to m_service_operations. An operation name added
// to the desktop table therefore hides the same name in the window and service tables.
Value RemoteServices::handle(ipc::Server::ClientId client, ipc::Message const& message)
{
    auto const& args = message.payload.member("args");
    std::string op = message.payload.member("op").string_or();

    if (message.name == ipc::MessageName::MenuCall || m_desktop_operations.count(op)) {
        auto& operations = message.name == ipc::MessageName::MenuCall ? m_menu_operations : m_desktop_operations;
        auto it = operations.find(op);
        // An unknown operation answers with an empty Value, while a known one without a result
        // answers with a dictionary that lacks the result member.
        if (it == operations.end()) {
            log_format("Unknown host request %@", op);
            return {};
        }
        // Menu and desktop operations also get the client's id, because some of them notify that
        // client after the reply has gone.
        return reply(it->second(client, args));
    }
    // The choice falls to the service table for any name but WindowCall; the test below then turns
    // away other message names before the table is searched.
    auto& table = message.name == ipc::MessageName::WindowCall ? m_window_operations : m_service_operations;
    if (message.name != ipc::MessageName::WindowCall && message.name != ipc::MessageName::ServiceCall)
        return {};
    auto it = table.find(op);
    if (it == table.end()) {
        log_format("Unknown host request %@", op);
        return {};
    }
    return reply(it->second(args));
}

void RemoteServices::add_window_operations()
{
    // The main window, or a window made for a page under its id.
    auto window = [this](Value const& args) -> platform::Window* {
        // An id that matches no made window gives null and does not fall back to the main window.
        // A missing or non-numeric "window" member means the main one.
        if (auto id = args.member("window").number()) {
            auto it = m_made_windows.find(static_cast<std::int64_t>(*id));
            return it == m_made_windows.end() ? nullptr : it->second.window.get();
        }
        // The controller is asked on each call, so these operations start to work once the main
        // window exists and do nothing before that.
        auto controller = m_delegate.windowController();
        return controller ? controller->window().get() : nullptr;
    };
    // Wraps a body so that it can rely on having a window; without one the request gets an empty
    // result. Bodies have to return a Value even when they have nothing to say, because both arms
    // of the conditional need a common type.
    auto on_window = [window](auto body) {
        return [window, body](Value const& args) -> Value {
            auto* w = window(args);
            return w ? body(*w, args) : Value {};
        };
    };
    auto& ops = m_window_operations;
    ops["frame"] = on_window([](platform::Window& w, Value const&) { return encode(w.frame()); });
    ops["set_frame"] = on_window([](platform::Window& w, Value const& a) {

        // A request without "animate" moves the window without animation, since flag() reads a
        // missing member as false.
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
    // The mask travels as a double, the form numbers take in a Value; a double holds every 32-bit
    // integer exactly.
    ops["style_mask"] = on_window([](platform::Window& w, Value const&) { return Value(static_cast<double>(w.style_mask())); });
    ops["set_style_mask"] = on_window([](platform::Window& w, Value const& a) {
        w.set_style_mask(static_cast<std::uint32_t>(integer(a, "mask")));
        return Value {};
    });
    // The button is sent as the enumerator's number, so the page's side has to use the same
    // numbering as WindowButton. The same holds for the window background and the sidebar
    // material.
    ops["is_button_enabled"] = on_window(
        [](platform::Window& w, Value const& a) { return Value(w.is_button_enabled(static_cast<platform::WindowButton>(integer(a, "button")))); });
    ops["set_button_enabled"] = on_window([](platform::Window& w, Value const& a) {
        w.set_button_enabled(static_cast<platform::WindowButton>(integer(a, "button")), flag(a, "enabled"));
        return Value {};
    });
    ops["set_background"] = on_window([](platform::Window& w, Value const& a) {
        w.set_background(static_cast<platform::WindowBackground>(integer(a, "background")));
        return Value {};
    });
    ops["title"] = on_window([](platform::Window& w, Value const&) { return Value(w.title()); });
    ops["set_title"] = on_window([](platform::Window& w, Value const& a) {
        w.set_title(text(a, "title"));
        return Value {};
    });
    // The three states are read together and sent in one reply, so the page sees them as they
    // stood at one moment.
    ops["state"] = on_window([](platform::Window& w, Value const&) {
        return Value(Dictionary { { "visible", w.is_visible() }, { "key", w.is_key() }, { "miniaturized", w.is_miniaturized() } });
    });
    // Pairs an operation name with a Window method that takes no arguments, so the loop below can
    // register such methods with one lambda.
    struct Action {
        char const* name;
        void (platform::Window::*call)();
    };
    for (auto action : { Action { "make_key_and_order_front", &platform::Window::make_key_and_order_front }, Action { "make_key", &platform::Window::make_key },
             Action { "order_out", &platform::Window::order_out }, Action { "close", &platform::Window::close },
             Action { "miniaturize", &platform::Window::miniaturize }, Action { "toggle_full_screen", &platform::Window::toggle_full_screen } }) {
        // The method pointer is copied into the lambda because the loop variable is gone when a
        // request arrives. A "miniaturize" request with window 7 looks up made window 7 and calls
        // Window::miniaturize on it.
        ops[action.name] = on_window([call = action.call](platform::Window& w, Value const&) {
            (w.*call)();
            return Value {};
        });
    }
    // The sidebar lives in the host's window; the page's commands reach it here.
    auto sidebar = [this]() {
        // Sidebar requests go straight to the main window's controller, so a "window" member in
        // their arguments has no effect.
        auto controller = m_delegate.windowController();
        return controller ? controller->sidebarView() : nullptr;
    };
    // Without a sidebar the result is empty, which a page can tell apart from a sidebar that
    // exists but is hidden.
    ops["sidebar.state"] = [sidebar](Value const&) -> Value {
        auto view = sidebar();
        if (!view)
            return {};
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
    // The controller makes this change itself, so the controller is tested here and not the view.
    ops["sidebar.set_translucent"] = [this](Value const& a) -> Value {
        auto controller = m_delegate.windowController();
        if (!controller)
            return {};
        controller->setTranslucentSidebar(flag(a, "on"));
        return {};
    };
    ops["sidebar.set_material"] = [sidebar](Value const& a) -> Value {
        if (auto view = sidebar())
            view->set_material(static_cast<platform::VisualEffectView::Material>(integer(a, "material")));
        return {};
    };
}

void RemoteServices::add_service_operations()
{
    auto& ops = m_service_operations;
    // The result is empty both when the platform offers no Screen and when the screen reports no
    // frame; a page cannot tell the two apart.
    ops["screen.main_visible_frame"] = [](Value const&) -> Value {
        auto* screen = platform::get<platform::Screen>();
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
    // Answers a boolean: false stands for a missing workspace as well as for an open that failed.
    // Launching an application answers in the same way.
    ops["workspace.open_url"] = [](Value const& a) -> Value {
        auto* workspace = platform::get<platform::Workspace>();
        return workspace && workspace->open_url(text(a, "url"), flag(a, "activate"));
    };
    ops["workspace.launch_application"] = [](Value const& a) -> Value {
        auto* workspace = platform::get<platform::Workspace>();
        return workspace && workspace->launch_application(text(a, "name"));
    };
    // The bodies return nothing, so the reply has no result whether or not an Application was
    // there to act on.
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
    // A request without "kind" passes the enumerator numbered 0, through the default in integer().
    ops["application.request_user_attention"] = on_application([](platform::Application& app, Value const& a) {
        app.request_user_attention(static_cast<platform::AttentionRequest>(integer(a, "kind")));
    });
    ops["updates.check"] = [](Value const&) -> Value {
        if (auto* updater = platform::get<platform::SoftwareUpdater>())
            updater->check_for_updates();
        return {};
    };
    // Without a clock the answer is 0.0, the same as if input had just happened, so a page that
    // waits for idle time sees none.
    ops["idle.seconds"] = [](Value const&) -> Value {
        auto* clock = platform::get<platform::IdleClock>();
        return clock ? clock->seconds_since_last_input() : 0.0;
    };
}

// Called from the constructor, so the controller should have its window by then for the notices to
// flow. Without a window nothing is registered.
void RemoteServices::observe_main_window()
{
    auto controller = m_delegate.windowController();
    auto window = controller ? controller->window() : nullptr;
    if (!window)
        return;
    m_window_observer = window->add_observer([this](platform::WindowNotice notice, platform::Window&) {

        // The main window belongs to no single client, so its notices are broadcast. They carry
        // the name "main" where a made window's notices carry a number, and the notice itself goes
        // as its enumerator's number.
        m_server.broadcast(ipc::MessageName::WindowNotice, Dictionary { { "window", "main" }, { "notice", static_cast<int>(notice) } });
    });
}

void RemoteServices::observe_workspace()
{
    auto* workspace = platform::get<platform::Workspace>();
    if (!workspace)
        return;
    // A notice that concerns no application leaves out the name and URL members altogether. When
    // there is an application but one of these is unknown, that member is present and null, so the
    // page can tell the cases apart.
    m_workspace_observer = workspace->add_observer([this](platform::WorkspaceNotice notice, std::optional<platform::RunningApplication> const& app) {
        Dictionary payload { { "service", "workspace" }, { "notice", static_cast<int>(notice) } };
        if (app) {
            payload.set("localizedName", app->localized_name ? Value(*app->localized_name) : Value(Null {}));
            payload.set("bundleURL", app->bundle_url ? Value(*app->bundle_url) : Value(Null {}));
        }
        m_server.broadcast(ipc::MessageName::ServiceNotice, payload);
    });
}

}

namespace pontis::remote {

// Gives a menu its number on first sight and the same number afterwards, by storing the number in
// the menu itself. If the counter stands at 5, a new menu gets 5, is filed as m_menus[5] and is
// answered as 5.0; when it is described again, the stored 5 is found and the counter stays put. A
// null menu gives a null value.
Value RemoteServices::describe(std::shared_ptr<platform::Menu> const& menu)
{
    if (!menu)
        return Null {};
    // any_cast matches the exact type, so the stored id has to be a std::int64_t; an int of the
    // same value would not be recognised and the menu would be numbered anew.
    if (auto const* id = std::any_cast<std::int64_t>(&menu->represented_object()))
        return static_cast<double>(*id);
    auto id = m_next_id++;
    // This takes over the represented object, so host code must not keep other data there for a
    // menu that pages can reach.
    menu->set_represented_object(id);
    // The map holds a shared pointer, which keeps the menu alive between the requests that name
    // it.
    m_menus[id] = menu;
    return static_cast<double>(id);
}

// Works as for menus, but answers with a dictionary so the page learns at once whether the item is
// a separator. Menus and items draw from the same counter, so a number given to one is not reused
// for the other.
Value RemoteServices::describe(std::shared_ptr<platform::MenuItem> const& item)
{
    if (!item)
        return Null {};
    std::int64_t id;
    if (auto const* existing = std::any_cast<std::int64_t>(&item->represented_object())) {
        id = *existing;
    } else {
        id = m_next_id++;
        item->set_represented_object(id);
        m_items[id] = item;
    }
    return Dictionary { { "id", static_cast<double>(id) }, { "separator", item->is_separator() } };
}

// A value that is not a number is looked up as -1, which relies on the counter not handing out -1.
// Callers have to handle the null that an unknown id gives.
std::shared_ptr<platform::Menu> RemoteServices::menu_named(Value const& id) const
{
    auto it = m_menus.find(static_cast<std::int64_t>(id.number().value_or(-1)));
    return it == m_menus.end() ? nullptr : it->second;
}

std::shared_ptr<platform::MenuItem> RemoteServices::item_named(Value const& id) const
{
    auto it = m_items.find(static_cast<std::int64_t>(id.number().value_or(-1)));
    return it == m_items.end() ? nullptr : it->second;
}

void RemoteServices::add_menu_operations()
{
    auto& ops = m_menu_operations;
    // The Menus service is fetched at each use and tested for null, so the handlers hold no
    // pointer to it between requests.
    auto menus = [] { return platform::get<platform::Menus>(); };
    ops["main_menu"] = [this, menus](ipc::Server::ClientId, Value const&) -> Value { return menus() ? describe(menus()->main_menu()) : Value {}; };
    ops["create_menu"] = [this, menus](ipc::Server::ClientId, Value const& a) -> Value {
        return menus() ? describe(menus()->create_menu(text(a, "title"))) : Value {};
    };
    ops["create_item"] = [this, menus](ipc::Server::ClientId, Value const& a) -> Value {
        return menus() ? describe(menus()->create_item(text(a, "title"), text(a, "key"))) : Value {};
    };
    ops["create_separator"] = [this, menus](ipc::Server::ClientId, Value const&) -> Value {
        return menus() ? describe(menus()->create_separator()) : Value {};
    };
    // The reply is empty; the choice arrives separately as MenuPopUpDone. It carries back the
    // page's own "popup" value, by which the page can match it to this request.
    ops["pop_up"] = [this, menus](ipc::Server::ClientId client, Value const& a) -> Value {
        auto menu = menu_named(a.member("menu"));
        auto popup = a.member("popup");
        auto controller = m_delegate.windowController();
        auto window = controller ? controller->window() : nullptr;
        // The client and popup value are captured by copy because the callback may run after this
        // handler has returned. A null choice is sent as a null item, and an item not yet known to
        // the pages is given its number here.
        auto done = [this, client, popup](std::shared_ptr<platform::MenuItem> const& chosen) {
            m_server.notify(client, ipc::MessageName::MenuPopUpDone, Dictionary { { "popup", popup }, { "item", describe(chosen) } });
        };
        // When there is nothing to show, the page still gets its MenuPopUpDone, with a null item,
        // so code that waits for it does not hang.
        if (!menus() || !menu) {
            done(nullptr);
            return {};
        }
        menus()->pop_up(menu, remote::decode_point(a.member("location")), window, done);
        return {};
    };

    // Finds the menu before the body runs and gives an empty result if the id is unknown. The
    // local shared pointer holds the menu for the length of the call.
    auto on_menu = [this](auto body) {
        return [this, body](ipc::Server::ClientId, Value const& a) -> Value {
            auto menu = menu_named(a.member("menu"));
            return menu ? body(*menu, a) : Value {};
        };
    };
    ops["menu.title"] = on_menu([](platform::Menu& m, Value const&) { return Value(m.title()); });
    ops["menu.set_title"] = on_menu([](platform::Menu& m, Value const& a) {
        m.set_title(text(a, "title"));
        return Value {};
    });
    // Listing the items also registers those not seen before, so each entry carries an id that
    // later "item." requests can use. Entries keep the order of the menu.
    ops["menu.items"] = on_menu([this](platform::Menu& m, Value const&) {
        Array out;
        for (auto const& item : m.items())
            out.push_back(describe(item));
        return Value(std::move(out));
    });
    ops["menu.item_count"] = on_menu([](platform::Menu& m, Value const&) { return Value(static_cast<double>(m.item_count())); });
    // The index is raised to at least 0 before the cast, because turning a negative double into an
    // unsigned integer is undefined. So -3 and a missing index both give 0, and 2.7 gives 2. An
    // index past the end is left to item_at.
    ops["menu.item_at"] = on_menu([this](platform::Menu& m, Value const& a) {
        return describe(m.item_at(static_cast<std::size_t>(std::max(0.0, a.member("index").number().value_or(0)))));
    });
    ops["menu.item_with_title"] = on_menu([this](platform::Menu& m, Value const& a) { return describe(m.item_with_title(text(a, "title"))); });
    // Answers false for an unknown item without touching the menu; otherwise the answer is what
    // insert_item reports.
    ops["menu.insert_item"] = on_menu([this](platform::Menu& m, Value const& a) {
        auto item = item_named(a.member("item"));
        return Value(item && m.insert_item(item, static_cast<std::size_t>(std::max(0.0, a.member("index").number().value_or(0)))));
    });
    ops["menu.remove_item"] = on_menu([this](platform::Menu& m, Value const& a) {
        if (auto item = item_named(a.member("item")))
            m.remove_item(item);
        return Value {};
    });
    ops["menu.supermenu"] = on_menu([this](platform::Menu& m, Value const&) { return describe(m.supermenu()); });
    ops["menu.autoenables"] = on_menu([](platform::Menu& m, Value const&) { return Value(m.autoenables_items()); });
    ops["menu.set_autoenables"] = on_menu([](platform::Menu& m, Value const& a) {
        m.set_autoenables_items(flag(a, "on"));
        return Value {};
    });
    ops["menu.size"] = on_menu([](platform::Menu& m, Value const&) { return encode(m.size()); });

    // Passes the shared pointer itself and not a reference to the item, since describe() needs the
    // pointer, and adds the client for "item.set_action". Bodies that need no client take it as an
    // unnamed auto.
    auto on_item = [this](auto body) {
        return [this, body](ipc::Server::ClientId client, Value const& a) -> Value {
            auto item = item_named(a.member("item"));
            return item ? body(item, a, client) : Value {};
        };
    };
    using ItemPtr = std::shared_ptr<platform::MenuItem> const&;
    ops["item.title"] = on_item([](ItemPtr i, Value const&, auto) { return Value(i->title()); });
    ops["item.set_title"] = on_item([](ItemPtr i, Value const& a, auto) {
        i->set_title(text(a, "title"));
        return Value {};
    });
    ops["item.key"] = on_item([](ItemPtr i, Value const&, auto) { return Value(i->key_equivalent()); });
    ops["item.set_key"] = on_item([](ItemPtr i, Value const& a, auto) {
        i->set_key_equivalent(text(a, "key"));
        return Value {};
    });
    ops["item.mask"] = on_item([](ItemPtr i, Value const&, auto) { return Value(static_cast<double>(i->key_equivalent_modifier_mask())); });
    ops["item.set_mask"] = on_item([](ItemPtr i, Value const& a, auto) {
        i->set_key_equivalent_modifier_mask(static_cast<std::uint32_t>(a.member("mask").number().value_or(0)));
        return Value {};
    });
    ops["item.enabled"] = on_item([](ItemPtr i, Value const&, auto) { return Value(i->is_enabled()); });
    ops["item.set_enabled"] = on_item([](ItemPtr i, Value const& a, auto) {
        i->set_enabled(flag(a, "enabled"));
        return Value {};
    });
    ops["item.state"] = on_item([](ItemPtr i, Value const&, auto) { return Value(i->state()); });
    ops["item.set_state"] = on_item([](ItemPtr i, Value const& a, auto) {
        i->set_state(integer(a, "state"));
        return Value {};
    });
    ops["item.submenu"] = on_item([this](ItemPtr i, Value const&, auto) { return describe(i->submenu()); });
    // A null id passes a null menu on to set_submenu, while an id that is set but unknown answers
    // false and leaves the submenu as it was. The test on id tells these apart, since menu_named
    // gives null for both.
    ops["item.set_submenu"] = on_item([this](ItemPtr i, Value const& a, auto) {
        Value id = a.member("menu");
        auto menu = menu_named(id);
        if (!id.is_null() && !menu)
            return Value(false);
        return Value(i->set_submenu(menu));
    });
    ops["item.menu"] = on_item([this](ItemPtr i, Value const&, auto) { return describe(i->menu()); });
    // With "has" not true the action is removed; otherwise the host installs one that reports the
    // click, since the page's own function cannot cross the process boundary.
    ops["item.set_action"] = on_item([this](ItemPtr i, Value const& a, ipc::Server::ClientId client) {
        if (!flag(a, "has")) {
            i->set_action(nullptr);
            return Value {};
        }
        // A choice is told to the process whose page gave the item its action.
        Value id = describe(i).member("id");
        // Captures the id and not the item: an item whose action held a shared pointer to it would
        // keep itself alive.
        i->set_action([this, client, id] { m_server.notify(client, ipc::MessageName::MenuItemClicked, Dictionary { { "item", id } }); });
        return Value {};
    });
}

}

namespace pontis::remote {

namespace {

// Encodes three bytes as four characters, padding the last group with "=". The single byte 77
// gives n = 77 << 16, whose top two six-bit groups are 19 and 16, so the output is "TQ==". Empty
// input gives an empty string.
std::string base64(std::vector<std::uint8_t> const& bytes)
{
    static char const alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Rounds up to whole groups, so the string need not grow: 4 bytes give (4 + 2) / 3 * 4 = 8
    // characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Packs up to three bytes into 24 bits, first byte highest. Bytes past the end count as
        // zero bits, and the tests below put padding in their place.
        unsigned n = bytes[i] << 16 | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0) | (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        out.push_back(alphabet[(n >> 18) & 63]);
        out.push_back(alphabet[(n >> 12) & 63]);
        out.push_back(i + 1 < bytes.size() ? alphabet[(n >> 6) & 63] : '=');
        out.push_back(i + 2 < bytes.size() ? alphabet[n & 63] : '=');
    }
    return out;
}

}

// "page" takes precedence over "view": a page id that matches nothing gives null, even if a valid
// "view" was sent along.
std::shared_ptr<platform::WebView> RemoteServices::web_view(Value const& args) const
{
    // A view the host made for a page is named by its window's id; any view,
    // the main one included, by the engine's id of its page.
    if (auto page = args.member("page").number()) {
        // The main view is compared separately because it has no entry in m_made_windows.
        auto controller = m_delegate.windowController();
        if (auto main = controller ? controller->webView() : nullptr; main && main->page_id() == static_cast<std::uint64_t>(*page))
            return main;
        for (auto const& [id, made] : m_made_windows) {
            if (made.web_view->page_id() == static_cast<std::uint64_t>(*page))
                return made.web_view;
        }
        return nullptr;
    }
    auto it = m_made_windows.find(static_cast<std::int64_t>(args.member("view").number().value_or(-1)));
    return it == m_made_windows.end() ? nullptr : it->second.web_view;
}

void RemoteServices::add_desktop_operations()
{
    auto& ops = m_desktop_operations;
    using Type = platform::Pasteboard::Type;
    auto board = [] { return platform::get<platform::Pasteboard>(); };
    ops["pasteboard.clear"] = [board](ipc::Server::ClientId, Value const&) -> Value {
        if (board())
            board()->clear_contents();
        return {};
    };
    // Without the "html" flag the text is stored as plain text. Reading uses the same flag, so a
    // page has to ask for the type it wants.
    ops["pasteboard.set_string"] = [board](ipc::Server::ClientId, Value const& a) -> Value {
        if (board())
            board()->set_string(text(a, "text"), flag(a, "html") ? Type::Html : Type::PlainText);
        return {};
    };
    ops["pasteboard.string"] = [board](ipc::Server::ClientId, Value const& a) -> Value {
        // Inside this lambda the local variable hides the text() helper.
        auto text = board() ? board()->string_for_type(flag(a, "html") ? Type::Html : Type::PlainText) : std::nullopt;
        return text ? Value(*text) : Value {};
    };
    // The pixels travel as base64 text, since raw bytes do not fit a string value. Width and
    // height go with them because the bytes alone do not tell where a row ends.
    ops["pasteboard.image"] = [board](ipc::Server::ClientId, Value const&) -> Value {
        auto image = board() ? board()->read_image() : std::nullopt;
        if (!image)
            return {};
        return Dictionary { { "width", image->width }, { "height", image->height }, { "rgba", base64(image->rgba) } };
    };

    auto panels = [] { return platform::get<platform::Panels>(); };
    auto main_window = [this] {
        auto controller = m_delegate.windowController();
        return controller ? controller->window() : nullptr;
    };
    // Adds the members shared by panel outcomes. The token is the page's own value, handed back
    // unchanged so that it can match the outcome to the panel it asked for.
    auto tell = [this](ipc::Server::ClientId client, Value token, Dictionary outcome) {
        outcome.set("service", "panels");
        outcome.set("token", std::move(token));
        m_server.notify(client, ipc::MessageName::ServiceNotice, std::move(outcome));
    };
    ops["panels.open"] = [panels, tell](ipc::Server::ClientId client, Value const& a) -> Value {
        if (!panels())
            return {};
        // The braces fill the options by position, so the order files, directories, multiple has
        // to follow the order of the struct's members.
        platform::OpenPanelOptions options { flag(a, "files"), flag(a, "directories"), flag(a, "multiple") };
        // The token is copied into the callback, because the arguments belong to the request and
        // may be gone when the user closes the panel.
        panels()->begin_open_panel(options, [tell, client, token = a.member("token")](int response, std::vector<std::string> paths) {
            Array list;
            for (auto& path : paths)
                list.push_back(std::move(path));
            tell(client, token, { { "response", response }, { "paths", std::move(list) } });
        });
        return {};
    };
    ops["panels.save"] = [panels, tell, main_window](ipc::Server::ClientId client, Value const& a) -> Value {
        if (!panels())
            return {};
        panels()->begin_save_panel(remote::decode_save_options(a.member("options")), main_window(),
            [tell, client, token = a.member("token")](int response, platform::SavePanelResult result) {
                tell(client, token,
                    { { "response", response }, { "directory", result.directory }, { "filePath", result.file_path }, { "filename", result.name_field } });
            });
        return {};
    };
    // The pressed button comes later as a notice with the token, unlike "panels.modal_alert",
    // which gives it in the reply.
    ops["panels.alert"] = [panels, tell, main_window](ipc::Server::ClientId client, Value const& a) -> Value {
        if (!panels())
            return {};
        panels()->begin_alert(remote::decode_alert(a.member("options")), main_window(),
            [tell, client, token = a.member("token")](int response) { tell(client, token, { { "response", response } }); });
        return {};
    };
    auto status_item = [this](Value const& a) {
        auto it = m_status_items.find(static_cast<std::int64_t>(a.member("item").number().value_or(-1)));
        return it == m_status_items.end() ? nullptr : it->second;
    };
    // The item is filed under a new number, and the map keeps it between requests until
    // "status.release" erases the entry. If no item can be made, the result is empty and no number
    // is used up.
    ops["status.create"] = [this](ipc::Server::ClientId, Value const&) -> Value {
        auto* bar = platform::get<platform::StatusBar>();
        auto item = bar ? bar->status_item_with_variable_length() : nullptr;
        if (!item)
            return {};
        auto id = m_next_id++;
        m_status_items[id] = item;
        return static_cast<double>(id);
    };
    ops["status.release"] = [this](ipc::Server::ClientId, Value const& a) -> Value {
        m_status_items.erase(static_cast<std::int64_t>(a.member("item").number().value_or(-1)));
        return {};
    };
    ops["status.set_title"] = [status_item](ipc::Server::ClientId, Value const& a) -> Value {
        if (auto item = status_item(a))
            item->set_title(text(a, "title"), a.member("size").number().value_or(0));
        return {};
    };
    ops["status.title"] = [status_item](ipc::Server::ClientId, Value const& a) -> Value {
        auto item = status_item(a);
        auto title = item ? item->title() : std::nullopt;
        return title ? Value(*title) : Value {};
    };
    // A path that is not a string is passed on as no path at all, which differs from passing an
    // empty one. The answer is false when the item is unknown or the image could not be set.
    ops["status.set_image"] = [status_item](ipc::Server::ClientId, Value const& a) -> Value {
        auto item = status_item(a);
        auto path = a.member("path");
        return item && item->set_image(path.is_string() ? std::optional(path.as_string()) : std::nullopt);
    };
    ops["status.set_alternate_image"] = [status_item](ipc::Server::ClientId, Value const& a) -> Value {
        auto item = status_item(a);
        auto path = a.member("path");
        return item && item->set_alternate_image(path.is_string() ? std::optional(path.as_string()) : std::nullopt);
    };
    // A menu id that is null or unknown hands a null menu to the item, so the id should come from
    // an earlier "create_menu" or similar request.
    ops["status.set_menu"] = [this, status_item](ipc::Server::ClientId, Value const& a) -> Value {
        if (auto item = status_item(a))
            item->set_menu(menu_named(a.member("menu")));
        return {};
    };
    ops["status.set_action"] = [this, status_item](ipc::Server::ClientId client, Value const& a) -> Value {
        auto item = status_item(a);
        if (!item)
            return {};
        if (!flag(a, "has")) {
            item->set_action(nullptr);
            return {};
        }
        Value id = a.member("item");
        // The client that set the action is the one told of clicks. The lambda holds the item's
        // number and not the item, so the item does not keep itself alive.
        item->set_action([this, client, id] {
            m_server.notify(client, ipc::MessageName::ServiceNotice, Dictionary { { "service", "status" }, { "item", id } });
        });
        return {};
    };
    ops["status.set_highlight"] = [status_item](ipc::Server::ClientId, Value const& a) -> Value {
        if (auto item = status_item(a))
            item->set_highlight_mode(flag(a, "on"));
        return {};
    };
    ops["dock.badge"] = [](ipc::Server::ClientId, Value const&) -> Value {
        auto* dock = platform::get<platform::DockTile>();
        auto badge = dock ? dock->badge_label() : std::nullopt;
        return badge ? Value(*badge) : Value {};
    };
    // Any value that is not a string, null included, is passed on as no badge.
    ops["dock.set_badge"] = [](ipc::Server::ClientId, Value const& a) -> Value {
        if (auto* dock = platform::get<platform::DockTile>()) {
            auto badge = a.member("badge");
            dock->set_badge_label(badge.is_string() ? std::optional(badge.as_string()) : std::nullopt);
        }
        return {};
    };
    // Loads a window resource by name and files it under a new number. A resource that lacks
    // either the window or its web view is not registered, so the entries made here have both.
    ops["windows.load"] = [this](ipc::Server::ClientId client, Value const& a) -> Value {
        auto* windows = platform::get<platform::Windows>();
        auto loaded = windows ? windows->load_window_resource(text(a, "name")) : std::nullopt;
        if (!loaded || !loaded->window || !loaded->web_view)
            return {};
        // The number is drawn before the observer is added, because the observer sends it with
        // each notice. These notices go to the client that loaded the window, not to all clients.
        auto id = m_next_id++;
        auto observer = loaded->window->add_observer([this, client, id](platform::WindowNotice notice, platform::Window&) {
            m_server.notify(client, ipc::MessageName::WindowNotice,
                Dictionary { { "window", static_cast<double>(id) }, { "notice", static_cast<int>(notice) } });
        });
        // The engine's questions of the pop-up's view are answered here, as
        // for the main window: dialogs, file inputs, the context menu, the
        // new-window policy and "Pontis.load.complete".
        auto answers = std::make_shared<shell::WebViewDelegate>(nullptr);
        // The delegate learns its view before it becomes the view's client, so it is ready for the
        // first question.
        answers->setWebView(loaded->web_view);
        loaded->web_view->set_client(answers);
        // The entry keeps window, view and delegate alive together, and holds the observer token
        // the destructor needs to unregister.
        m_made_windows[id] = { loaded->window, loaded->web_view, observer, answers };
        // Two names are returned. With window 9 and page 31, window operations take "window": 9,
        // and web view operations take "view": 9 or "page": 31.
        return Dictionary { { "window", static_cast<double>(id) }, { "page", static_cast<double>(loaded->web_view->page_id()) } };
    };
    // Drops whatever the body returns, so it suits commands alone. An unknown view makes the
    // command do nothing.
    auto on_view = [this](auto body) {
        return [this, body](ipc::Server::ClientId, Value const& a) -> Value {
            if (auto view = web_view(a))
                body(*view, a);
            return {};
        };
    };
    ops["webview.evaluate"] = on_view([](platform::WebView& v, Value const& a) { v.evaluate_script(text(a, "script")); });
    ops["webview.load_url"] = on_view([](platform::WebView& v, Value const& a) { v.load_url(text(a, "url")); });
    ops["webview.set_application_name"] = on_view([](platform::WebView& v, Value const& a) { v.set_application_name_for_user_agent(text(a, "name")); });
    ops["webview.set_user_agent"] = on_view([](platform::WebView& v, Value const& a) { v.set_custom_user_agent(text(a, "agent")); });
    ops["webview.set_draws_background"] = on_view([](platform::WebView& v, Value const& a) { v.set_draws_background(flag(a, "draws")); });
    ops["webview.show_inspector"] = on_view([](platform::WebView& v, Value const&) { v.show_inspector(); });
    // Written out in full because on_view discards results and this operation has one.
    ops["webview.frame"] = [this](ipc::Server::ClientId, Value const& a) -> Value {
        auto view = web_view(a);
        return view ? encode(view->frame()) : Value {};
    };
    ops["webview.set_frame"] = on_view([](platform::WebView& v, Value const& a) { v.set_frame(decode_rect(a.member("frame"))); });
    // A missing alpha means 1, fully opaque; with 0 as the default, as elsewhere, the view would
    // vanish.
    ops["webview.set_alpha"] = on_view([](platform::WebView& v, Value const& a) { v.set_alpha(a.member("alpha").number().value_or(1)); });
    // Starts from fresh preferences and sets these four from the arguments, so a flag that is left
    // out is switched off and not kept as it was. A page should send all four each time.
    ops["webview.set_preferences"] = on_view([](platform::WebView& v, Value const& a) {
        platform::WebPreferences preferences;
        preferences.local_storage_enabled = flag(a, "localStorage");
        preferences.databases_enabled = flag(a, "databases");
        preferences.developer_extras_enabled = flag(a, "developerExtras");
        preferences.webgl_enabled = flag(a, "webgl");
        v.set_preferences(preferences);
    });
    // The view and the window are chosen separately: the view by "page" or "view", the window by
    // "window", with the main window used when no number is given. An unknown window id gives
    // null, not the main window.
    ops["printing.run"] = [this](ipc::Server::ClientId client, Value const& a) -> Value {
        auto ended = [this, client, token = a.member("token")] {
            m_server.notify(client, ipc::MessageName::ServiceNotice, Dictionary { { "service", "printing" }, { "token", token } });
        };
        auto* printing = platform::get<platform::Printing>();
        auto* queue = platform::get<platform::MainQueue>();
        auto view = web_view(a);
        std::shared_ptr<platform::Window> window;
        if (auto id = a.member("window").number()) {
            auto it = m_made_windows.find(static_cast<std::int64_t>(*id));
            window = it == m_made_windows.end() ? nullptr : it->second.window;
        } else if (auto controller = m_delegate.windowController()) {
            window = controller->window();
        }
        // If anything needed is absent, the page is told at once that printing ended, so it does
        // not wait for a dialog that will not appear.
        if (!printing || !queue || !view || !window) {
            ended();
            return {};
        }
        // The print dialog runs a loop of its own: it starts after this reply,
        // so the asking web process is never kept waiting on it.
        queue->async([printing, view, window, ended] { printing->run_print_sheet(view, window, ended); });
        return {};
    };
    // The answer is the return value of run_modal_alert, so the reply is not sent until the alert
    // has been dismissed. Without Panels the answer is 0.
    ops["panels.modal_alert"] = [panels](ipc::Server::ClientId, Value const& a) -> Value {
        return panels() ? static_cast<double>(panels()->run_modal_alert(remote::decode_alert(a.member("options")))) : 0.0;
    };
}

}
