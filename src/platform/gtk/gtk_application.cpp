#include "platform/gtk/gtk_application.h"

#include "foundation/log.h"

#include <X11/extensions/scrnsaver.h>
#include <gdk/gdkx.h>
#include <gio/gdesktopappinfo.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <filesystem>

namespace pontis::gtk {

namespace {

std::vector<GtkWindow*> shell_windows()
{
    std::vector<GtkWindow*> out;
    GList* windows = gtk_window_list_toplevels();
    for (GList* node = windows; node; node = node->next) {
        auto* window = GTK_WINDOW(node->data);
        if (gtk_window_get_window_type(window) == GTK_WINDOW_TOPLEVEL && gtk_style_context_has_class(gtk_widget_get_style_context(GTK_WIDGET(window)), "pontis-window"))
            out.push_back(window);
    }
    g_list_free(windows);
    return out;
}

}

void GtkShellApplication::terminate()
{
    g_application_quit(m_application);
}

void GtkShellApplication::activate_ignoring_other_apps()
{
    for (auto* window : shell_windows()) {
        if (gtk_widget_get_visible(GTK_WIDGET(window)))
            gtk_window_present(window);
    }
}

GtkShellApplication::~GtkShellApplication()
{
    forget_hidden();
}

void GtkShellApplication::forget_hidden()
{
    for (auto*& window : m_hidden) {
        if (window)
            g_object_remove_weak_pointer(G_OBJECT(window), reinterpret_cast<gpointer*>(&window));
    }
    m_hidden.clear();
}

void GtkShellApplication::hide()
{
    // Only what shows now comes back at unhide: a window the user closed, or
    // one a page ordered out, stays away.
    std::vector<GtkWindow*> visible;
    for (auto* window : shell_windows()) {
        if (gtk_widget_get_visible(GTK_WIDGET(window)))
            visible.push_back(window);
    }
    if (visible.empty())
        return;
    forget_hidden();
    // Stable addresses: each slot is cleared by GLib when its window goes.
    m_hidden.reserve(visible.size());
    for (auto* window : visible) {
        m_hidden.push_back(window);
        g_object_add_weak_pointer(G_OBJECT(window), reinterpret_cast<gpointer*>(&m_hidden.back()));
        gtk_widget_hide(GTK_WIDGET(window));
    }
}

void GtkShellApplication::unhide()
{
    for (auto* window : m_hidden) {
        if (window)
            gtk_widget_show(GTK_WIDGET(window));
    }
    forget_hidden();
}

void GtkShellApplication::beep()
{
    if (auto* display = gdk_display_get_default())
        gdk_display_beep(display);
}

namespace {

// The request is answered once the user comes to the window; a hint left
// set would make every later request a no-op for the panel.
void clear_urgency_when_active(GtkWindow* window, GParamSpec*, gpointer)
{
    if (gtk_window_is_active(window))
        gtk_window_set_urgency_hint(window, FALSE);
}

}

void GtkShellApplication::request_user_attention(platform::AttentionRequest)
{
    auto windows = shell_windows();
    // The user is already here: there is nothing to ask for.
    if (std::any_of(windows.begin(), windows.end(), [](GtkWindow* window) { return gtk_window_is_active(window); }))
        return;
    // The urgency hint is what panels show as a bouncing or flashing entry.
    for (auto* window : windows) {
        if (!g_object_get_data(G_OBJECT(window), "pontis-urgency-watch")) {
            g_signal_connect(window, "notify::is-active", G_CALLBACK(clear_urgency_when_active), nullptr);
            g_object_set_data(G_OBJECT(window), "pontis-urgency-watch", GINT_TO_POINTER(1));
        }
        gtk_window_set_urgency_hint(window, TRUE);
    }
}

void GtkShellApplication::open_link(std::string const& link)
{
    if (m_url_handler)
        m_url_handler(link);
}

double XIdleClock::seconds_since_last_input() const
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display))
        return 0;
    Display* x = GDK_DISPLAY_XDISPLAY(display);
    int event_base = 0, error_base = 0;
    if (!XScreenSaverQueryExtension(x, &event_base, &error_base))
        return 0;
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    XScreenSaverQueryInfo(x, DefaultRootWindow(x), info);
    double seconds = info->idle / 1000.0;
    XFree(info);
    return seconds;
}

GioWorkspace::GioWorkspace()
{
    GError* error = nullptr;
    m_system_bus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
    if (!m_system_bus) {
        // No system bus (a container, a test): no sleep and wake notices.
        g_clear_error(&error);
        return;
    }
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

void GioWorkspace::on_logind_signal(GDBusConnection*, gchar const*, gchar const*, gchar const*, gchar const*, GVariant* parameters, gpointer data)
{
    gboolean going_to_sleep = FALSE;
    g_variant_get(parameters, "(b)", &going_to_sleep);
    static_cast<GioWorkspace*>(data)->post(going_to_sleep ? platform::WorkspaceNotice::WillSleep : platform::WorkspaceNotice::DidWake, std::nullopt);
}

bool GioWorkspace::open_url(std::string const& url, bool activate)
{
    GError* error = nullptr;
    GAppLaunchContext* context = nullptr;
    if (activate) {
        if (auto* display = gdk_display_get_default())
            context = G_APP_LAUNCH_CONTEXT(gdk_display_get_app_launch_context(display));
    }
    bool ok = g_app_info_launch_default_for_uri(url.c_str(), context, &error);
    if (context)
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
        bool ok = g_spawn_async(nullptr, argv, nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, &error);
        g_clear_error(&error);
        return ok;
    }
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
    bool ok = g_app_info_launch(G_APP_INFO(info), nullptr, nullptr, &error);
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
    gdk_window_set_events(root, static_cast<GdkEventMask>(gdk_window_get_events(root) | GDK_PROPERTY_CHANGE_MASK));
    gdk_window_add_filter(root, on_root_event, this);
}

GdkFilterReturn GioWorkspace::on_root_event(GdkXEvent* xevent, GdkEvent*, gpointer data)
{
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
    if (XGetWindowProperty(x, window, gdk_x11_get_xatom_by_name(name), 0, 1, False, AnyPropertyType, &type, &format, &items, &after, &data) != Success)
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
    if (!window || *window == 0 || *window == m_active_window)
        return;
    m_active_window = *window;
    gdk_x11_display_error_trap_push(gdk_display_get_default());
    auto pid = cardinal_property(x, static_cast<Window>(*window), "_NET_WM_PID");
    XClassHint hint {};
    std::optional<std::string> name;
    if (XGetClassHint(x, static_cast<Window>(*window), &hint)) {
        if (hint.res_class)
            name = hint.res_class;
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
    platform::RunningApplication application;
    application.localized_name = name;
    if (pid) {
        // The program's file stands for its bundle.
        std::error_code ec;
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

platform::Workspace::ObserverId GioWorkspace::add_observer(Observer observer)
{
    m_observers.emplace(++m_next, std::move(observer));
    return m_next;
}

void GioWorkspace::remove_observer(ObserverId id)
{
    m_observers.erase(id);
}

void GioWorkspace::post(platform::WorkspaceNotice notice, std::optional<platform::RunningApplication> const& application)
{
    auto observers = m_observers;
    for (auto const& [id, observer] : observers)
        observer(notice, application);
}

}
