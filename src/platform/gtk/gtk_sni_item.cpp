/*
 * Shows a status item in desktop panels by exporting it over D-Bus. create looks for a watcher,
 * opens a private connection, exports the item and its menu, takes a bus name and registers with
 * the watcher each time one appears. The setters change a field and then emit a signal, upon which
 * panels read the properties back through on_property, so the field has to change first. Clicks
 * come in through on_method and lead to the menu or the action. The destructor closes the
 * connection and so withdraws the item.
 */
#include "platform/gtk/gtk_sni_item.h"

#include "foundation/log.h"
#include "platform/gtk/gtk_dbus_interface.h"
#include "platform/gtk/gtk_dbus_menu.h"
#include "platform/gtk/gtk_menus.h"
#include "platform/linux/session_bus.h"

#include <gdk/gdkx.h>
#include <unistd.h>

namespace pontis::gtk {

namespace {

// GDBus checks incoming calls and property reads against this description, so the types here must
// match what on_property returns and on_method unpacks: IconPixmap, for one, is built as a(iiay)
// in pixmap.
constexpr char const* interface_xml = R"XML(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <property name="XAyatanaLabel" type="s" access="read"/>
    <property name="XAyatanaLabelGuide" type="s" access="read"/>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
    <signal name="NewMenu"/>
    <signal name="XAyatanaNewLabel"><arg name="label" type="s"/><arg name="guide" type="s"/></signal>
  </interface>
</node>)XML";

constexpr char const* item_path = "/StatusNotifierItem";
constexpr char const* menu_path = "/MenuBar";
constexpr char const* item_interface = "org.kde.StatusNotifierItem";
// Used both as the watcher's bus name and as its interface in the registration call.
constexpr char const* watcher_name = "org.kde.StatusNotifierWatcher";

GDBusInterfaceInfo* interface_info()
{
    // Parsed at the first use and kept for the life of the process, as each exported item refers
    // to it.
    static GDBusInterfaceInfo* info = first_interface(interface_xml);
    return info;
}

// A connection of the item's own: its names and objects go when it closes.
GDBusConnection* own_connection()
{
    GError* error = nullptr;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    // The message bus flag makes GDBus greet the bus and receive a unique name; without that the
    // connection could not own names or be called by panels.
    GDBusConnection* bus = address ? g_dbus_connection_new_for_address_sync(address,
                               static_cast<GDBusConnectionFlags>(
                                   G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                               nullptr, nullptr, &error)
                                   : nullptr;
    g_free(address);
    if (!bus) {
        log_format("Status item: no connection to the session bus: %@", std::string(error ? error->message : ""));
        g_clear_error(&error);
        return nullptr;
    }
    // Losing the bus costs the item but must not end the process.
    g_dbus_connection_set_exit_on_close(bus, FALSE);
    return bus;
}

// Puts the image at `path` (none for nothing) in `slot`; false when the
// file gives no image, which leaves the slot empty.
bool replace_image(GdkPixbuf*& slot, std::optional<std::string> const& path)
{
    // The new image is loaded before the old reference is dropped. A failed load gives null just
    // as a missing path does, so the return value looks at the path to tell the two apart.
    GdkPixbuf* image = path ? gdk_pixbuf_new_from_file(path->c_str(), nullptr) : nullptr;
    if (slot)
        g_object_unref(slot);
    slot = image;
    return !path || image;
}

}

std::shared_ptr<SniItem> SniItem::create(std::string const& id)
{
    // The shared connection is used only to ask about the watcher; the item itself never lives on
    // it.
    GDBusConnection* session = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!session)
        return nullptr;
    bool watched = linux_platform::bus_name_has_owner(session, watcher_name, 500);
    g_object_unref(session);
    // With no watcher running no panel would learn of the item, so the caller gets null before
    // anything has been exported.
    if (!watched || !interface_info())
        return nullptr;
    GDBusConnection* bus = own_connection();
    if (!bus)
        return nullptr;
    static int counter = 0;
    std::shared_ptr<SniItem> item(new SniItem);
    // From here the item owns the connection, and an early return closes it through the
    // destructor.
    item->m_bus = bus;
    item->m_id = id;
    // The counter keeps items of one process apart: the first in process 1234 is called
    // org.kde.StatusNotifierItem-1234-1, the second ends in -2.
    item->m_bus_name = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
    // The only shared pointer is dropped on failure, so the destructor undoes whatever part of
    // publish had succeeded.
    if (!item->publish())
        return nullptr;
    // Registers now, and again whenever a panel's watcher starts anew.
    item->m_watch = g_bus_watch_name_on_connection(
        bus, watcher_name, G_BUS_NAME_WATCHER_FLAGS_NONE,
        [](GDBusConnection*, gchar const*, gchar const*, gpointer data) { static_cast<SniItem*>(data)->register_with_watcher(); }, nullptr,
        item.get(), nullptr);
    return item;
}

// Exports the object and the menu before asking for the name, so a panel that sees the name finds
// both already there. False leaves the cleaning up to the destructor.
bool SniItem::publish()
{
    // There is no setter because the interface declares its properties as read-only.
    static GDBusInterfaceVTable const vtable { on_method, on_property, nullptr, {} };
    GError* error = nullptr;
    // The object is registered with a plain pointer to this item, which is why the destructor has
    // to unregister it.
    m_object = g_dbus_connection_register_object(m_bus, item_path, interface_info(), &vtable, this, nullptr, &error);
    if (!m_object) {
        log_format("Status item: the item could not be exported: %@", std::string(error ? error->message : ""));
        g_clear_error(&error);
        return false;
    }
    m_menu = std::make_unique<DbusMenu>(m_bus, menu_path);
    // Opening the menu highlights the item and closing it ends that, which may switch to the
    // alternate image.
    m_menu->on_open([this](bool open) { set_highlighted(open); });
    // DO_NOT_QUEUE: the name is ours at once or not at all.
    GVariant* reply = g_dbus_connection_call_sync(m_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "RequestName", g_variant_new("(su)", m_bus_name.c_str(), 4u), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &error);
    // Stays 0 when the call itself fails, so a bus error and a refused name take the same path
    // below. An answer of 1 means this connection is now the owner.
    guint32 answer = 0;
    if (reply) {
        g_variant_get(reply, "(u)", &answer);
        g_variant_unref(reply);
    }
    if (answer != 1) {
        log_format("Status item: the bus name %@ could not be owned: %@", m_bus_name, std::string(error ? error->message : "taken"));
        g_clear_error(&error);
        return false;
    }
    return true;
}

// Asynchronous, so a slow panel does not hold up the main loop. The answer handler gets its own
// copy of the name and not this item, which may be gone by then.
void SniItem::register_with_watcher()
{
    g_dbus_connection_call(
        m_bus, watcher_name, "/StatusNotifierWatcher", watcher_name, "RegisterStatusNotifierItem", g_variant_new("(s)", m_bus_name.c_str()),
        nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            // Frees the copied name on every way out of the handler.
            std::unique_ptr<gchar, decltype(&g_free)> name(static_cast<gchar*>(data), g_free);
            GError* error = nullptr;
            GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
            if (reply) {
                g_variant_unref(reply);
                return;
            }
            // A closed connection means the item went before the answer came.
            if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CLOSED))
                log_format("Status item: the panel refused %@: %@", std::string(name.get()), std::string(error->message));
            g_error_free(error);
        },
        g_strdup(m_bus_name.c_str()));
}

SniItem::~SniItem()
{
    // The watch holds a plain pointer to this item, so it is ended before anything it could use is
    // taken apart.
    if (m_watch)
        g_bus_unwatch_name(m_watch);
    // The menu was given this connection, so it goes while the connection is still open.
    m_menu.reset();
    // Zero when exporting failed, since a partly published item also ends here.
    if (m_object)
        g_dbus_connection_unregister_object(m_bus, m_object);
    if (m_bus) {
        // Closing drops the item's name, which is what makes panels let it go,
        // before a new item can appear.
        g_dbus_connection_close_sync(m_bus, nullptr, nullptr);
        // Closing does not release the object; this drops the reference own_connection handed
        // over.
        g_object_unref(m_bus);
    }
    if (m_image)
        g_object_unref(m_image);
    if (m_alternate_image)
        g_object_unref(m_alternate_image);
}

void SniItem::emit(char const* signal, GVariant* parameters)
{
    // The null destination sends the signal to every listener. A signal with parameters hands over
    // a freshly made variant, which the call consumes.
    g_dbus_connection_emit_signal(m_bus, nullptr, item_path, item_interface, signal, parameters, nullptr);
}

// One title feeds the item's title, its tooltip and the text label beside the icon. The label is
// also sent as its own width guide, as on_property answers for both.
void SniItem::set_title(std::string const& title, double)
{
    m_title = title;
    emit("NewTitle");
    emit("NewToolTip");
    emit("XAyatanaNewLabel", g_variant_new("(ss)", title.c_str(), title.c_str()));
}

bool SniItem::set_image(std::optional<std::string> const& path)
{
    bool loaded = replace_image(m_image, path);
    // Sent after a failed load too: the old image has been dropped by then, and panels must stop
    // showing it.
    emit("NewIcon");
    return loaded;
}

bool SniItem::set_alternate_image(std::optional<std::string> const& path)
{
    bool loaded = replace_image(m_alternate_image, path);
    // While the item is not highlighted the plain image is on show, so panels need not be told;
    // set_highlighted announces the alternate one when its turn comes.
    if (m_highlighted)
        emit("NewIcon");
    return loaded;
}

void SniItem::set_menu(std::shared_ptr<platform::Menu> const& menu)
{
    // A menu that is null or of another kind is passed on as null.
    m_menu->set_menu(std::dynamic_pointer_cast<GtkShellMenu>(menu));
    // Panels read ItemIsMenu again with the other properties on a change.
    emit("NewStatus", g_variant_new("(s)", "Active"));
}

void SniItem::set_highlighted(bool highlighted)
{
    // Repeated calls with the same state send nothing, which spares panels from fetching the same
    // pixels again.
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    // The picture changes only when highlighting is enabled and there is an alternate image to
    // show.
    if (m_highlight_mode && m_alternate_image)
        emit("NewIcon");
}

// Builds the IconPixmap value with at most one image in it; with no image to show it is an empty
// array, which is still valid for the type.
GVariant* SniItem::pixmap() const
{
    GVariantBuilder pixmaps;
    g_variant_builder_init(&pixmaps, G_VARIANT_TYPE("a(iiay)"));
    // The alternate image needs all three conditions; in any other case the plain one is used,
    // even during a highlight.
    GdkPixbuf* shown = m_highlighted && m_highlight_mode && m_alternate_image ? m_alternate_image : m_image;
    if (shown) {
        // Either branch gives a reference of its own, released once the pixels are copied. An
        // image without alpha gets a fully opaque channel.
        GdkPixbuf* rgba = gdk_pixbuf_get_has_alpha(shown) ? GDK_PIXBUF(g_object_ref(shown)) : gdk_pixbuf_add_alpha(shown, FALSE, 0, 0, 0);
        int width = gdk_pixbuf_get_width(rgba), height = gdk_pixbuf_get_height(rgba), stride = gdk_pixbuf_get_rowstride(rgba);
        guchar const* pixels = gdk_pixbuf_read_pixels(rgba);
        // ARGB32 in network byte order, row after row.
        GByteArray* argb = g_byte_array_sized_new(static_cast<guint>(width * height * 4));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // Rows start every `stride` bytes, which may be more than width * 4, so the offset
                // cannot be counted from the pixels alone.
                guchar const* p = pixels + y * stride + x * 4;
                // GdkPixbuf stores red, green, blue, alpha and the panel wants alpha first: opaque
                // red, 255 0 0 255, becomes 255 255 0 0.
                guint8 bytes[4] = { p[3], p[0], p[1], p[2] };
                g_byte_array_append(argb, bytes, 4);
            }
        }
        // Copies the bytes, so the array can be freed below. The "@ay" in the next call takes this
        // variant as it is, and the builder takes over its floating reference.
        GVariant* data = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, argb->data, argb->len, 1);
        g_variant_builder_add(&pixmaps, "(ii@ay)", width, height, data);
        g_byte_array_unref(argb);
        g_object_unref(rgba);
    }
    return g_variant_builder_end(&pixmaps);
}

// Answers from the item's present state at each read and keeps no cached variants, so a signal
// sent after a change is enough for panels to get new values.
GVariant* SniItem::on_property(GDBusConnection*, gchar const*, gchar const*, gchar const*, gchar const* name, GError**, gpointer data)
{
    auto* self = static_cast<SniItem*>(data);
    std::string property = name;
    std::string title = self->m_title.value_or("");
    if (property == "Category")
        return g_variant_new_string("ApplicationStatus");
    if (property == "Id")
        return g_variant_new_string(self->m_id.c_str());
    if (property == "Title")
        return g_variant_new_string(title.c_str());
    if (property == "Status")
        return g_variant_new_string("Active");
    if (property == "WindowId")
        return g_variant_new_int32(0);
    // The generic icon is named only while no image is set, since a panel may prefer a name to
    // pixels.
    if (property == "IconName")
        return g_variant_new_string(self->m_image ? "" : "application-x-executable");
    if (property == "IconPixmap")
        return self->pixmap();
    // The fields are icon name, icon pixels, title and text, so the title goes third. The empty
    // pixel array needs its element type spelled out, as it has no element to take it from.
    if (property == "ToolTip")
        return g_variant_new("(s@a(iiay)ss)", "", g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0), title.c_str(), "");
    // True tells panels that a click should open the menu and not activate the item.
    if (property == "ItemIsMenu")
        return g_variant_new_boolean(self->m_menu->menu() != nullptr);
    // An object path cannot be empty, so "/" is given while no menu is exported.
    if (property == "Menu")
        return g_variant_new_object_path(self->m_menu->exported() ? menu_path : "/");
    if (property == "XAyatanaLabel" || property == "XAyatanaLabelGuide")
        return g_variant_new_string(title.c_str());
    return nullptr;
}

void SniItem::on_method(GDBusConnection*, gchar const*, gchar const*, gchar const*, gchar const* method, GVariant* parameters,
    GDBusMethodInvocation* invocation, gpointer data)
{
    auto* self = static_cast<SniItem*>(data);
    std::string name = method;
    gint32 x = 0, y = 0;
    // These three carry two integers. Scroll has an integer and a string, which this format would
    // not match, so its arguments are left unread.
    if (name == "Activate" || name == "ContextMenu" || name == "SecondaryActivate")
        g_variant_get(parameters, "(ii)", &x, &y);
    // The answer goes first: the page's callback may replace this item.
    g_dbus_method_invocation_return_value(invocation, nullptr);
    // Scroll and SecondaryActivate are answered above and do nothing more.
    if (name == "Activate" || name == "ContextMenu")
        self->clicked(name == "ContextMenu", x, y);
}

// A menu takes precedence over the action for both kinds of click. Without one, Activate runs the
// action and ContextMenu has no effect.
void SniItem::clicked(bool context_menu, int x, int y)
{
    if (auto menu = m_menu->menu()) {
        // Panels draw the menu from /MenuBar; one that asks the item instead
        // gets a GTK pop-up where the X server can place one.
        GdkDisplay* display = gdk_display_get_default();
        // Placing the pop-up relative to the root window needs X11; on any other display the
        // request is only logged.
        if (!display || !GDK_IS_X11_DISPLAY(display)) {
            log_line("Status item: the panel asked for the menu; it is shown by the panel only");
            return;
        }
        menu->validate_items();
        // A one-pixel rectangle at the click: for a click at (300, 20) the menu's top-left corner
        // is placed at that point.
        GdkRectangle anchor { x, y, 1, 1 };
        gtk_menu_popup_at_rect(
            GTK_MENU(menu->widget()), gdk_get_default_root_window(), &anchor, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST, nullptr);
        return;
    }
    if (!context_menu && m_action)
        m_action();
}

}
