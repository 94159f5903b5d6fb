#include "platform/gtk/gtk_sni_item.h"

#include "platform/gtk/gtk_menus.h"

#include <unistd.h>

namespace pontis::gtk {

namespace {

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
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
  </interface>
</node>)XML";

GDBusInterfaceInfo* interface_info()
{
    static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(interface_xml, nullptr);
    return node ? node->interfaces[0] : nullptr;
}

bool watcher_present(GDBusConnection* bus)
{
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
        g_variant_new("(s)", "org.kde.StatusNotifierWatcher"), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 500, nullptr, nullptr);
    if (!reply)
        return false;
    gboolean owned = FALSE;
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
    return owned;
}

}

std::shared_ptr<SniItem> SniItem::create(std::string const& id)
{
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus)
        return nullptr;
    if (!watcher_present(bus) || !interface_info()) {
        g_object_unref(bus);
        return nullptr;
    }
    static int counter = 0;
    std::shared_ptr<SniItem> item(new SniItem);
    item->m_bus = bus;
    item->m_id = id;
    item->m_bus_name = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
    static GDBusInterfaceVTable const vtable { on_method, on_property, nullptr, {} };
    item->m_object = g_dbus_connection_register_object(bus, "/StatusNotifierItem", interface_info(), &vtable, item.get(), nullptr, nullptr);
    item->m_name = g_bus_own_name_on_connection(bus, item->m_bus_name.c_str(), G_BUS_NAME_OWNER_FLAGS_NONE, nullptr, nullptr, nullptr, nullptr);
    g_dbus_connection_call(bus, "org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher",
        "RegisterStatusNotifierItem", g_variant_new("(s)", item->m_bus_name.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
    return item;
}

SniItem::~SniItem()
{
    if (m_name)
        g_bus_unown_name(m_name);
    if (m_object)
        g_dbus_connection_unregister_object(m_bus, m_object);
    if (m_image)
        g_object_unref(m_image);
    if (m_bus)
        g_object_unref(m_bus);
}

void SniItem::emit(char const* signal)
{
    g_dbus_connection_emit_signal(m_bus, nullptr, "/StatusNotifierItem", "org.kde.StatusNotifierItem", signal, nullptr, nullptr);
}

void SniItem::set_title(std::string const& title, double)
{
    m_title = title;
    emit("NewTitle");
    emit("NewToolTip");
}

bool SniItem::set_image(std::optional<std::string> const& path)
{
    GdkPixbuf* image = nullptr;
    if (path) {
        image = gdk_pixbuf_new_from_file(path->c_str(), nullptr);
        if (!image)
            return false;
    }
    if (m_image)
        g_object_unref(m_image);
    m_image = image;
    emit("NewIcon");
    return true;
}

bool SniItem::set_alternate_image(std::optional<std::string> const& path)
{
    // Panels draw the pressed state themselves; the image is only checked.
    if (!path)
        return true;
    GdkPixbuf* image = gdk_pixbuf_new_from_file(path->c_str(), nullptr);
    if (image)
        g_object_unref(image);
    return image != nullptr;
}

void SniItem::set_menu(std::shared_ptr<platform::Menu> const& menu)
{
    m_menu = std::dynamic_pointer_cast<GtkShellMenu>(menu);
}

GVariant* SniItem::pixmap() const
{
    GVariantBuilder pixmaps;
    g_variant_builder_init(&pixmaps, G_VARIANT_TYPE("a(iiay)"));
    if (m_image) {
        GdkPixbuf* rgba = gdk_pixbuf_get_has_alpha(m_image) ? g_object_ref(m_image) : gdk_pixbuf_add_alpha(m_image, FALSE, 0, 0, 0);
        int width = gdk_pixbuf_get_width(rgba), height = gdk_pixbuf_get_height(rgba), stride = gdk_pixbuf_get_rowstride(rgba);
        guchar const* pixels = gdk_pixbuf_read_pixels(rgba);
        // ARGB32 in network byte order, row after row.
        GByteArray* argb = g_byte_array_sized_new(static_cast<guint>(width * height * 4));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                guchar const* p = pixels + y * stride + x * 4;
                guint8 bytes[4] = { p[3], p[0], p[1], p[2] };
                g_byte_array_append(argb, bytes, 4);
            }
        }
        GVariant* data = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, argb->data, argb->len, 1);
        g_variant_builder_add(&pixmaps, "(ii@ay)", width, height, data);
        g_byte_array_unref(argb);
        g_object_unref(rgba);
    }
    return g_variant_builder_end(&pixmaps);
}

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
    if (property == "IconName")
        return g_variant_new_string(self->m_image ? "" : "application-x-executable");
    if (property == "IconPixmap")
        return self->pixmap();
    if (property == "ToolTip")
        return g_variant_new("(s@a(iiay)ss)", "", g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0), title.c_str(), "");
    if (property == "ItemIsMenu")
        return g_variant_new_boolean(self->m_menu != nullptr);
    return nullptr;
}

void SniItem::on_method(GDBusConnection*, gchar const*, gchar const*, gchar const*, gchar const* method, GVariant*, GDBusMethodInvocation* invocation,
    gpointer data)
{
    auto* self = static_cast<SniItem*>(data);
    std::string name = method;
    g_dbus_method_invocation_return_value(invocation, nullptr);
    if (name == "Activate" || name == "ContextMenu")
        self->clicked(name == "ContextMenu");
}

void SniItem::clicked(bool context_menu)
{
    if (m_menu) {
        m_menu->validate_items();
        gtk_menu_popup_at_pointer(GTK_MENU(m_menu->widget()), nullptr);
        return;
    }
    if (!context_menu && m_action)
        m_action();
}

}
