/*
 * Builds a shell window and its web view from the window resource, configures both from the
 * bundle's config.json, and makes page commands on demand. The full path is for_page(), which
 * prepares the window, loads the page and then applies the configured size; for_request() stores
 * just the URL, and for_scripts() takes a given window and view and reads the configuration.
 * Settings, the map from plugin names to class names and the table of live commands are shared by
 * these steps, so the configuration must be read before a size is applied or a command is looked
 * up. Instances have to be owned by a shared_ptr, since setup and registration call
 * shared_from_this().
 */
#include "shell/window_controller.h"

#include "commands/configured_commands.h"
#include "commands/page/command.h"
#include "commands/page/page_call.h"
#include "foundation/json.h"
#include "foundation/log.h"
#include "foundation/url.h"
#include "platform/bundle.h"
#include "platform/menu.h"
#include "platform/paths.h"
#include "platform/script_contexts.h"
#include "platform/services.h"
#include "platform/shell_preferences.h"
#include "platform/view.h"
#include "platform/window.h"
#include "platform/windows.h"
#include "shell/draggable_view.h"
#include "shell/web_view_delegate.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace pontis::shell {

namespace {

// Titled, closable, miniaturizable, resizable, full-size content view.
constexpr std::uint32_t WindowStyleMask = 32783;
constexpr double DragStripHeight = 25;
constexpr double SidebarMinimumWindowWidth = 900;

platform::ScriptContexts& script_contexts()
{
    // The fallback is one static object, so contexts retained and released without an installed
    // service go through the same instance.
    static platform::ScriptContexts plain;
    auto* installed = platform::get<platform::ScriptContexts>();
    return installed ? *installed : plain;
}

// A relative text names a file of the resource folder; one with a scheme
// stands for itself.
std::string resolve_page_url(std::string const& text)
{
    // With a bundle, "index.html" becomes the file URL of that name under the resource path.
    // Without one the text is returned unchanged.
    if (url_scheme(text))
        return text;
    auto* bundle = platform::get<platform::Bundle>();
    if (!bundle)
        return text;
    return file_url_from_path(bundle->resource_path() + "/" + text);
}

std::string local_storage_path()
{
    auto* paths = platform::get<platform::Paths>();
    std::string path = paths ? paths->user_directory(platform::Paths::Directory::ApplicationSupport).value_or("") : "";
    auto* bundle = platform::get<platform::Bundle>();
    auto name = bundle ? bundle->info_value("name") : std::nullopt;
    // A bundle named "Pontis" gives <support>/Pontis/LocalStorage. A missing or empty name drops
    // its folder, leaving <support>/LocalStorage.
    if (name && !name->empty())
        path += "/" + *name;
    return path + "/LocalStorage";
}

std::optional<std::string> read_file(std::string const& path)
{
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened gives nullopt, whereas an empty file gives an empty string.
    if (!file)
        return std::nullopt;
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string lower_case(std::string text)
{
    // std::tolower is undefined for negative values other than EOF, and a plain char above 127 may
    // be negative, hence the cast to unsigned char first.
    for (auto& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}

WindowController::~WindowController()
{
    // Balances the retain made by set_js_context() for the context still held.
    if (m_js_context)
        script_contexts().release(m_js_context);
}

void WindowController::install_pop_up_opener()
{
    // The commands open pop-ups through their own interface; they are made here.
    commands::PageController::set_opener(
        [](std::string const& url) -> std::shared_ptr<commands::PageController> { return WindowController::for_page(url); });
}

std::shared_ptr<WindowController> WindowController::for_page(std::string const& text)
{
    auto controller = std::make_shared<WindowController>();
    controller->m_url = resolve_page_url(text);
    auto* windows = platform::get<platform::Windows>();
    auto loaded = windows ? windows->load_window_resource(WindowResourceName) : std::nullopt;
    // The caller still gets a controller, never null, but it has only its URL: no window, no view
    // and no configuration.
    if (!loaded || !loaded->window || !loaded->web_view)
        return controller;
    controller->m_window = loaded->window;
    controller->m_web_view = loaded->web_view;
    // Preparation comes before loading so that the preferences and the delegate are in place when
    // the page creates its script context. Loading first could leave that context without the
    // namespace.
    controller->prepare_window();
    controller->load_page();
    // The configuration's window size and limits apply first; a frame the
    // user left the window in last time wins over them.
    controller->set_window_params();
    controller->m_window->set_frame_autosave_name(FrameAutosaveName);
    return controller;
}

std::shared_ptr<WindowController> WindowController::for_request(std::string const& request_url)
{
    // The resource is not loaded, so there is no web view to load into.
    auto controller = std::make_shared<WindowController>();
    controller->m_url = request_url;
    if (controller->m_web_view)
        controller->m_web_view->load_url(request_url);
    return controller;
}

std::shared_ptr<WindowController> WindowController::for_scripts(
    std::shared_ptr<platform::Window> window, std::shared_ptr<platform::WebView> web_view, std::string const& url)
{
    auto controller = std::make_shared<WindowController>();
    controller->m_url = url;
    controller->m_window = std::move(window);
    controller->m_web_view = std::move(web_view);
    // prepare_window() is not run here, so the given window and view keep their settings,
    // web_view_delegate() stays null and no local-storage path is set.
    controller->read_configuration();
    auto* preferences = platform::get<platform::ShellPreferences>();
    controller->m_web_preferences.developer_extras_enabled = preferences && preferences->bool_value("spiderhorse").value_or(false);
    return controller;
}

// The order matters: the preferences are reset first because prepare_web_view() adds its flags to
// them and passes the whole set to the view. Running this again empties the command table, so
// later lookups make new commands.
void WindowController::prepare_window()
{
    // The preferences object and the local-storage folder.
    m_web_preferences = {};
    m_web_preferences.local_storage_path = local_storage_path();
    // The configuration.
    read_configuration();
    // The web view.
    prepare_web_view();
    // An empty command table.
    m_plugin_objects.clear();
    // The window's look.
    give_window_its_look();
}

void WindowController::read_configuration()
{
    // Both are emptied before anything is read, so a missing, unreadable or malformed file leaves
    // an empty configuration, not the previous one.
    m_settings = Dictionary {};
    m_plugins_map = {};
    auto* bundle = platform::get<platform::Bundle>();
    auto path = bundle ? bundle->path_for_resource("config.json", "./public") : std::nullopt;
    auto text = path ? read_file(*path) : std::nullopt;
    if (!text)
        return;
    Value parsed = JSONObject(*text);
    if (!parsed.is_dictionary())
        return;
    // The settings keep the whole document even when "plugins" is absent or no dictionary; in that
    // case just the name map stays empty.
    m_settings = parsed;
    Value plugins = parsed.member("plugins");
    if (plugins.is_dictionary())
        m_plugins_map = plugins.as_dictionary();
}

void WindowController::prepare_web_view()
{
    auto* preferences = platform::get<platform::ShellPreferences>();
    // Storage, databases, the inspector by the plain key "spiderhorse".
    m_web_preferences.local_storage_enabled = true;
    m_web_preferences.databases_enabled = true;
    m_web_preferences.developer_extras_enabled = preferences && preferences->bool_value("spiderhorse").value_or(false);
    m_web_preferences.offline_application_cache_enabled = true;
    m_web_preferences.webgl_enabled = true;
    // The flags above are set even without a view, so web_preferences() still reports them.
    if (!m_web_view)
        return;
    m_web_view->set_preferences(m_web_preferences);
    m_web_view->set_cookie_accept_policy(platform::CookieAcceptPolicy::Always);
    m_web_view->set_application_name_for_user_agent("Pontis");
    // The one delegate of this view.
    auto* menus = platform::get<platform::Menus>();
    m_web_view_delegate = std::make_shared<WebViewDelegate>(menus ? menus->main_menu() : nullptr);
    // The delegate learns its controller and its view before it becomes the client. Otherwise an
    // early callback would find no controller, and calling_view() would answer null.
    m_web_view_delegate->set_window_controller(shared_from_this());
    m_web_view_delegate->set_web_view(m_web_view);
    m_web_view->set_client(m_web_view_delegate);
    // Transparent, kept when the window closes, in the group "Pontis".
    m_web_view->set_draws_background(false);
    m_web_view->set_should_close_with_window(false);
    m_web_view->set_group_name("Pontis");
}

void WindowController::give_window_its_look()
{
    if (!m_window)
        return;
    m_window->set_title_hidden(true);
    m_window->set_titlebar_transparent(true);
    // 32783 is 1 + 2 + 4 + 8 + 32768: the four ordinary title-bar and resize bits plus the
    // full-size content bit.
    m_window->set_style_mask(WindowStyleMask);
    m_window->set_movable_by_background(true);
}

void WindowController::load_page()
{
    if (m_web_view)
        m_web_view->load_url(m_url);
}

void WindowController::set_js_context(JSGlobalContextRef context)
{
    // Setting the held context again changes nothing, so its retain count does not grow. Null
    // releases the current context and holds none.
    if (context == m_js_context)
        return;
    // The new context is retained before the old one is released, so there is no moment at which
    // neither is held.
    if (context)
        script_contexts().retain(context);
    if (m_js_context)
        script_contexts().release(m_js_context);
    m_js_context = context;
}

// The strip is placed from the bottom edge: a frame 700 high puts it at y = 675, 25 high and as
// wide as the window.
void WindowController::window_resized(platform::Window const* window)
{
    // All zero without a window.
    platform::Rect frame = window ? window->frame() : platform::Rect {};
    // The top strip of the content, title-bar area included.
    if (m_draggable_view)
        m_draggable_view->set_frame({ 0, frame.height - DragStripHeight, frame.width, DragStripHeight });
    // The comparison is strict, so a window exactly 900 wide hides the sidebar and one 901 wide
    // shows it if the translucent flag is on. Without a window the width is 0 and it is hidden.
    if (m_sidebar_view)
        m_sidebar_view->set_hidden(!(frame.width > SidebarMinimumWindowWidth && m_translucent_sidebar));
}

void WindowController::window_did_become_key()
{
    if (m_web_view)
        m_web_view->evaluate_script(commands::call_if_defined("app.native.fixCapitan", "app.native.fixCapitan()"));
}

void WindowController::window_will_close()
{
    // The page is told through a flag in its own script. The view can still run it, as
    // prepare_web_view() keeps it from closing with the window.
    if (m_web_view)
        m_web_view->evaluate_script(commands::run_if_defined("app.native", "app.native.windowClosed = true"));
}

void WindowController::show_window()
{
    if (m_window)
        m_window->make_key_and_order_front();
}

void WindowController::close()
{
    if (m_window)
        m_window->close();
}

void WindowController::set_window_params()
{
    if (!m_window)
        return;
    Value params = m_settings.member("window");
    // A member that is missing or not a number gives no value, and the matching part of the frame
    // stays. With a frame of 800 by 600 and just "width": 1000 configured, the result is 1000 by
    // 600.
    auto number = [&](char const* key) { return params.member(key).number(); };
    // The frame taken first; its size changes below.
    auto frame = m_window->frame();
    if (auto width = number("width"))
        frame.width = *width;
    if (auto height = number("height"))
        frame.height = *height;
    // Limits apply in pairs: a minimum width without a minimum height is ignored, and the maximum
    // below works the same way.
    if (auto w = number("min_width"), h = number("min_height"); w && h)
        m_window->set_min_size({ *w, *h });
    if (auto w = number("max_width"), h = number("max_height"); w && h)
        m_window->set_max_size({ *w, *h });
    if (Value title = params.member("title"); title.is_string())
        m_window->set_title(title.as_string());
    // Centering follows the resize, because the centered position depends on the final size.
    m_window->set_frame(frame, false);
    if (params.member("position") == Value("center"))
        m_window->center();
}

void WindowController::register_plugin_with_class_name(std::shared_ptr<commands::Command> const& command, std::string const& class_name)
{
    if (!command)
        return;
    // The command gets its controller and its place in the table before it is initialized, so its
    // start-up code can already rely on both. An earlier command under the same class name is
    // replaced.
    command->set_window_controller(shared_from_this());
    m_plugin_objects[class_name] = command;
    command->initialize_plugin();
}

void WindowController::register_plugin_with_plugin_name(std::shared_ptr<commands::Command> const& command, std::string const& plugin_name)
{
    if (!command)
        return;
    command->set_window_controller(shared_from_this());
    auto class_name = command->export_name();
    m_plugin_objects[class_name] = command;
    // The name is stored in lower case to match the first lookup in get_command_instance():
    // "Dialog" is kept as "dialog" and found under either spelling. Both tables are filled before
    // the command initializes.
    m_plugins_map.set(lower_case(plugin_name), class_name);
    command->initialize_plugin();
}

std::shared_ptr<commands::Command> WindowController::get_command_instance(std::string const& plugin_name)
{
    // The lower-cased name first, then the name as given.
    Value const* entry = m_plugins_map.find(lower_case(plugin_name));
    // An entry that is not a string counts as missing. A configured key "App" is found by asking
    // for "App", through the second lookup, but not by "app", while a key "app" is found by
    // either.
    if (!entry || !entry->is_string())
        entry = m_plugins_map.find(plugin_name);
    if (!entry || !entry->is_string())
        return nullptr;
    std::string class_name = entry->as_string();
    // One shared object per class.
    if (auto it = m_plugin_objects.find(class_name); it != m_plugin_objects.end())
        return it->second;
    // Made on first use.
    auto factory = commands::configured_command_factory(class_name);
    // An unknown class has no factory, and a factory may also return null; both are logged and
    // answered with null. Nothing is stored, so the next request tries again.
    auto command = factory ? factory(shared_from_this()) : nullptr;
    if (!command) {
        log_format("Plugin class %@ (pluginName: %@) does not exist.", class_name, plugin_name);
        return nullptr;
    }
    // Registration uses the class name from the configuration, which is the key searched above, so
    // the next request returns this same object.
    register_plugin_with_class_name(command, class_name);
    return command;
}

}
