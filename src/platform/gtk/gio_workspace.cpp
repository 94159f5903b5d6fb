/*
 * Opens addresses and starts programs through GIO, and turns system events into workspace notices.
 * Sleep and wake come from a logind signal on the system bus, subscribed in the constructor;
 * application changes come from an X11 property on the root window, followed once
 * watch_active_window() has been called. Both paths end in post().
 */
#include "platform/gtk/gio_workspace.h"

#include "foundation/log.h"
#include "platform/launch_environment.h"

#include <X11/Xutil.h>
#include <gdk/gdkx.h>
#include <gio/gdesktopappinfo.h>

#include <filesystem>

extern char** environ;

namespace pontis::gtk {

GioWorkspace::GioWorkspace()
{
    GError* error = nullptr;
    m_system_bus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
    if (!m_system_bus) {
        // No system bus (a container, a test): no sleep and wake notices.
        g_clear_error(&error);
        return;
    }
    // The callback gets a plain pointer to this object, so the destructor ends the subscription
    // before dropping the bus reference.
    m_sleep_subscription = g_dbus_connection_signal_subscribe(m_system_bus, "org.freedesktop.login1", "org.freedesktop.login1.Manager",
        "PrepareForSleep", "/org/freedesktop/login1", nullptr, G_DBUS_SIGNAL_FLAGS_NONE, on_logind_signal, this, nullptr);
}

GioWorkspace::~GioWorkspace()
{
    if (m_system_bus) {
        if (m_sleep_subscription)
            g_dbus_connection_signal_unsubscribe(m_system_bus, m_sleep_subscription);
        g_object_unref(m_system_bus);
    }
}

void GioWorkspace::on_logind_signal(
    GDBusConnection*, gchar const*, gchar const*, gchar const*, gchar const*, GVariant* parameters, gpointer data)
{
    gboolean going_to_sleep = FALSE;
    // The signal's one boolean is true just before the computer sleeps and false after it wakes.
    g_variant_get(parameters, "(b)", &going_to_sleep);
    static_cast<GioWorkspace*>(data)->post(
        going_to_sleep ? platform::WorkspaceNotice::WillSleep : platform::WorkspaceNotice::DidWake, std::nullopt);
}

namespace {

// A launch context that gives the started program the user's environment,
// without the shell's own choices for its engine; with the display's
// start-up notification when the program should come to the front.
GAppLaunchContext* user_launch_context(bool activate)
{
    // The caller owns the returned reference, whichever branch makes the context, and must unref
    // it after the launch.
    GAppLaunchContext* context = nullptr;
    if (activate) {
        if (auto* display = gdk_display_get_default())
            context = G_APP_LAUNCH_CONTEXT(gdk_display_get_app_launch_context(display));
    }
    if (!context)
        context = g_app_launch_context_new();
    for (auto const& [name, value] : platform::LaunchEnvironment::restores()) {
        if (value)
            g_app_launch_context_setenv(context, name.c_str(), value->c_str());
        else
            g_app_launch_context_unsetenv(context, name.c_str());
    }
    return context;
}

}

bool GioWorkspace::open_url(std::string const& url, bool activate)
{
    GError* error = nullptr;
    GAppLaunchContext* context = user_launch_context(activate);
    bool ok = g_app_info_launch_default_for_uri(url.c_str(), context, &error);
    g_object_unref(context);
    if (!ok) {
        log_format("Cannot open %@: %@", url, error ? error->message : "no handler");
        g_clear_error(&error);
    }
    return ok;
}

bool GioWorkspace::launch_application(std::string const& name)
{
    GError* error = nullptr;
    if (!name.empty() && name.front() == '/') {
        // A path runs that program directly, without a shell.
        gchar* argv[] = { const_cast<gchar*>(name.c_str()), nullptr };
        auto environment = platform::LaunchEnvironment::for_programs(environ);
        // Success means only that the program started; its exit status isn't collected.
        bool ok = g_spawn_async(nullptr, argv, environment.envp(), G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, &error);
        g_clear_error(&error);
        return ok;
    }
    // ".desktop" has eight characters, so the size test demands something before the suffix.
    // "editor" becomes "editor.desktop", and "editor.desktop" stays as it is.
    std::string id = name.size() > 8 && name.ends_with(".desktop") ? name : name + ".desktop";
    GDesktopAppInfo* info = g_desktop_app_info_new(id.c_str());
    if (!info) {
        // Desktop entries are named by identifier; try the display name too.
        gchar*** found = g_desktop_app_info_search(name.c_str());
        if (found && found[0] && found[0][0])
            info = g_desktop_app_info_new(found[0][0]);
        for (gchar*** group = found; group && *group; ++group)
            g_strfreev(*group);
        g_free(found);
    }
    if (!info)
        return false;
    GAppLaunchContext* context = user_launch_context(false);
    bool ok = g_app_info_launch(G_APP_INFO(info), nullptr, context, &error);
    g_object_unref(context);
    g_clear_error(&error);
    g_object_unref(info);
    return ok;
}

void GioWorkspace::watch_active_window()
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display))
        return;
    GdkWindow* root = gdk_get_default_root_window();
    // The new mask is added to the current one, because setting it alone would drop the events GDK
    // already selected on the root window.
    gdk_window_set_events(root, static_cast<GdkEventMask>(gdk_window_get_events(root) | GDK_PROPERTY_CHANGE_MASK));
    gdk_window_add_filter(root, on_root_event, this);
}

GdkFilterReturn GioWorkspace::on_root_event(GdkXEvent* xevent, GdkEvent*, gpointer data)
{
    // Every path returns GDK_FILTER_CONTINUE, so GDK still handles the event itself.
    auto* event = static_cast<XEvent*>(xevent);
    if (event->type != PropertyNotify)
        return GDK_FILTER_CONTINUE;
    static Atom const active = gdk_x11_get_xatom_by_name("_NET_ACTIVE_WINDOW");
    if (event->xproperty.atom == active)
        static_cast<GioWorkspace*>(data)->active_window_changed();
    return GDK_FILTER_CONTINUE;
}

namespace {

// A window property of 32-bit items, as the first item.
std::optional<unsigned long> cardinal_property(Display* x, Window window, char const* name)
{
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    // The length 1 asks for a single 32-bit unit. A property that doesn't exist also returns
    // Success, but with no items, so the item count is checked too.
    if (XGetWindowProperty(x, window, gdk_x11_get_xatom_by_name(name), 0, 1, False, AnyPropertyType, &type, &format, &items, &after, &data)
        != Success)
        return std::nullopt;
    std::optional<unsigned long> value;
    if (data && items > 0 && format == 32)
        value = *reinterpret_cast<unsigned long*>(data);
    if (data)
        XFree(data);
    return value;
}

}

void GioWorkspace::active_window_changed()
{
    Display* x = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    auto window = cardinal_property(x, DefaultRootWindow(x), "_NET_ACTIVE_WINDOW");
    // The property may be written again with the same window, or hold 0 when none is active;
    // neither posts a notice.
    if (!window || *window == 0 || *window == m_active_window)
        return;
    m_active_window = *window;
    // The window belongs to another program and can vanish between these requests. Without the
    // trap, the resulting X error would by default end this process.
    gdk_x11_display_error_trap_push(gdk_display_get_default());
    auto pid = cardinal_property(x, static_cast<Window>(*window), "_NET_WM_PID");
    XClassHint hint {};
    std::optional<std::string> name;
    if (XGetClassHint(x, static_cast<Window>(*window), &hint)) {
        if (hint.res_class)
            name = hint.res_class;
        // Xlib allocates both strings, so the unused res_name is freed as well.
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
    platform::RunningApplication application;
    application.localized_name = name;
    if (pid) {
        // The program's file stands for its bundle.
        std::error_code ec;
        // The error code overload doesn't throw when the process has gone or its link can't be
        // read; the notice is then posted without a bundle address.
        auto exe = std::filesystem::read_symlink("/proc/" + std::to_string(*pid) + "/exe", ec);
        if (!ec) {
            gchar* uri = g_filename_to_uri(exe.c_str(), nullptr, nullptr);
            if (uri)
                application.bundle_url = uri;
            g_free(uri);
        }
    }
    post(platform::WorkspaceNotice::DidActivateApplication, application);
}

}
