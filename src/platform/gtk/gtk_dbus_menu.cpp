/*
 * Exports a GtkShellMenu tree on D-Bus so that a panel can draw it and report clicks. Calls arrive
 * in on_method, which validates the items and picks a handler; layout() walks the tree and gives
 * items their ids through id_of, and later calls name items by those ids. Changes go the other
 * way: the menu's listener calls tree_changed, which emits LayoutUpdated from an idle callback. Id
 * 0 is the root menu throughout. The id tables do not own the items, so an id can outlive its
 * item.
 */
#include "platform/gtk/gtk_dbus_menu.h"

#include "foundation/log.h"
#include "platform/gtk/gtk_dbus_interface.h"
#include "platform/gtk/gtk_menus.h"

#include <string_view>
#include <utility>
#include <vector>

namespace pontis::gtk {

namespace {

// GDBus checks incoming calls against these signatures, and the handlers unpack their arguments
// with format strings that have to match them.
constexpr char const* interface_xml = R"XML(<node>
  <interface name="com.canonical.dbusmenu">
    <property name="Version" type="u" access="read"/>
    <property name="TextDirection" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconThemePath" type="as" access="read"/>
    <method name="GetLayout">
      <arg name="parentId" type="i" direction="in"/>
      <arg name="recursionDepth" type="i" direction="in"/>
      <arg name="propertyNames" type="as" direction="in"/>
      <arg name="revision" type="u" direction="out"/>
      <arg name="layout" type="(ia{sv}av)" direction="out"/>
    </method>
    <method name="GetGroupProperties">
      <arg name="ids" type="ai" direction="in"/>
      <arg name="propertyNames" type="as" direction="in"/>
      <arg name="properties" type="a(ia{sv})" direction="out"/>
    </method>
    <method name="GetProperty">
      <arg name="id" type="i" direction="in"/>
      <arg name="name" type="s" direction="in"/>
      <arg name="value" type="v" direction="out"/>
    </method>
    <method name="Event">
      <arg name="id" type="i" direction="in"/>
      <arg name="eventId" type="s" direction="in"/>
      <arg name="data" type="v" direction="in"/>
      <arg name="timestamp" type="u" direction="in"/>
    </method>
    <method name="EventGroup">
      <arg name="events" type="a(isvu)" direction="in"/>
      <arg name="idErrors" type="ai" direction="out"/>
    </method>
    <method name="AboutToShow">
      <arg name="id" type="i" direction="in"/>
      <arg name="needUpdate" type="b" direction="out"/>
    </method>
    <method name="AboutToShowGroup">
      <arg name="ids" type="ai" direction="in"/>
      <arg name="updatesNeeded" type="ai" direction="out"/>
      <arg name="idErrors" type="ai" direction="out"/>
    </method>
    <signal name="ItemsPropertiesUpdated">
      <arg name="updatedProps" type="a(ia{sv})"/>
      <arg name="removedProps" type="a(ias)"/>
    </signal>
    <signal name="LayoutUpdated">
      <arg name="revision" type="u"/>
      <arg name="parent" type="i"/>
    </signal>
    <signal name="ItemActivationRequested">
      <arg name="id" type="i"/>
      <arg name="timestamp" type="u"/>
    </signal>
  </interface>
</node>)XML";

// Must equal the interface name in the XML, since LayoutUpdated is emitted under this string.
constexpr char const* interface_name = "com.canonical.dbusmenu";

// Parsed once, on the first call. The reference is never dropped, so the info outlasts the objects
// exported with it.
GDBusInterfaceInfo* interface_info()
{
    static GDBusInterfaceInfo* info = first_interface(interface_xml);
    return info;
}

// Labels carry mnemonics after "_"; a title's own underscores are doubled.
std::string escaped_label(std::string const& title)
{
    std::string label;
    for (char c : title) {
        label += c;
        // "save_as" goes out as "save__as", which a panel shows with a single underscore again.
        if (c == '_')
            label += '_';
    }
    return label;
}

// The shortcut as panels draw it: modifier names, then the key's name.
GVariant* shortcut(guint key, GdkModifierType mods)
{
    GVariantBuilder keys;
    g_variant_builder_init(&keys, G_VARIANT_TYPE("as"));
    if (mods & GDK_CONTROL_MASK)
        g_variant_builder_add(&keys, "s", "Control");
    if (mods & GDK_MOD1_MASK)
        g_variant_builder_add(&keys, "s", "Alt");
    if (mods & GDK_SHIFT_MASK)
        g_variant_builder_add(&keys, "s", "Shift");
    // gdk_keyval_name returns null for a key it has no name for, and a GVariant string must not be
    // null.
    char const* name = gdk_keyval_name(key);
    g_variant_builder_add(&keys, "s", name ? name : "");
    GVariantBuilder shortcuts;
    // The property holds a list of key combinations, so the single one is wrapped in an outer
    // array: Control and Shift with GDK_KEY_s give [["Control", "Shift", "s"]].
    g_variant_builder_init(&shortcuts, G_VARIANT_TYPE("aas"));
    g_variant_builder_add_value(&shortcuts, g_variant_builder_end(&keys));
    return g_variant_builder_end(&shortcuts);
}

// Runs the automatic enabling of the whole tree, as opening it does.
void validate_tree(GtkShellMenu& menu, int depth = 0)
{
    menu.validate_items();
    // Bounds the recursion. The check follows the validation, so a menu at depth 65 is still
    // validated but its submenus are not.
    if (depth > 64)
        return;
    for (auto const& item : menu.shell_items()) {
        if (auto submenu = std::static_pointer_cast<GtkShellMenu>(item->submenu()))
            validate_tree(*submenu, depth + 1);
    }
}

}

DbusMenu::DbusMenu(GDBusConnection* bus, std::string path)
    : m_bus(bus)
    , m_path(std::move(path))
{
    // There is no setter because the properties in the XML are all read-only.
    static GDBusInterfaceVTable const vtable { on_method, on_property, nullptr, {} };
    GError* error = nullptr;
    if (interface_info())
        m_object = g_dbus_connection_register_object(m_bus, m_path.c_str(), interface_info(), &vtable, this, nullptr, &error);
    // A failed export is not fatal: m_object stays 0, and tree_changed and the destructor test it
    // before they use the bus.
    if (!m_object) {
        log_format("Status item: the menu could not be exported at %@: %@", m_path, std::string(error ? error->message : "no interface"));
        g_clear_error(&error);
    }
}

DbusMenu::~DbusMenu()
{
    // Letting go of the menu can itself queue an update through tree_changed, so the idle source
    // is removed after this step. Its callback holds a raw pointer to this object and must not run
    // later.
    set_menu(nullptr);
    if (m_pending_update)
        g_source_remove(m_pending_update);
    if (m_object)
        g_dbus_connection_unregister_object(m_bus, m_object);
}

void DbusMenu::set_menu(std::shared_ptr<GtkShellMenu> menu)
{
    if (menu == m_menu)
        return;
    // The old menu may live on with other owners, and its listener captures a raw this.
    if (m_menu && m_listener)
        m_menu->remove_listener(m_listener);
    m_listener = 0;
    m_menu = std::move(menu);
    if (m_menu)
        m_listener = m_menu->add_listener([this] { tree_changed(); });
    // Announced for a null menu too: the panel then fetches a root without children and drops the
    // old items.
    tree_changed();
}

void DbusMenu::tree_changed()
{
    // A page changing many items at once gives the panel one update.
    if (m_pending_update || !m_object)
        return;
    m_pending_update = g_idle_add(
        [](gpointer data) -> gboolean {
            auto* self = static_cast<DbusMenu*>(data);
            // Cleared first, so a change from here on queues a new update. The source ends with
            // this callback, and the destructor must not try to remove it by a stale id.
            self->m_pending_update = 0;
            ++self->m_revision;
            // Parent 0 says that the layout may have changed anywhere below the root.
            g_dbus_connection_emit_signal(self->m_bus, nullptr, self->m_path.c_str(), interface_name, "LayoutUpdated",
                g_variant_new("(ui)", self->m_revision, 0), nullptr);
            return G_SOURCE_REMOVE;
        },
        this);
}

// Returns the same id for an item as long as it lives and makes one at first sight. Ids count
// upwards and are not handed out again, so an old id still held by the panel cannot hit a newer
// item.
int DbusMenu::id_of(GtkShellMenuItem const* item)
{
    if (auto it = m_ids.find(item); it != m_ids.end()) {
        // An address reused by a newer item names a new item.
        if (m_items[it->second].lock().get() == item)
            return it->second;
        m_items.erase(it->second);
        m_ids.erase(it);
    }
    int id = m_next_id++;
    m_ids[item] = id;
    // On a const item weak_from_this would give a pointer to const, which m_items does not hold.
    m_items[id] = const_cast<GtkShellMenuItem*>(item)->weak_from_this();
    return id;
}

// Null both for an id that was not handed out and for one whose item is gone.
std::shared_ptr<GtkShellMenuItem> DbusMenu::item_of(int id) const
{
    auto it = m_items.find(id);
    return it == m_items.end() ? nullptr : it->second.lock();
}

// Null means that there is nothing to list: no menu set for id 0, an item that is gone, or one
// without a submenu.
std::shared_ptr<GtkShellMenu> DbusMenu::menu_of(int id) const
{
    if (id == 0)
        return m_menu;
    auto item = item_of(id);
    return item ? std::static_pointer_cast<GtkShellMenu>(item->submenu()) : nullptr;
}

// Returns a floating dictionary for the caller to consume or sink. An id without a living item
// gives an empty one, not an error, so callers that must tell the two apart check item_of first.
GVariant* DbusMenu::properties(int id)
{
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
    if (id == 0) {
        g_variant_builder_add(&properties, "{sv}", "children-display", g_variant_new_string("submenu"));
        return g_variant_builder_end(&properties);
    }
    auto item = item_of(id);
    if (!item)
        return g_variant_builder_end(&properties);
    if (item->is_separator()) {
        g_variant_builder_add(&properties, "{sv}", "type", g_variant_new_string("separator"));
        return g_variant_builder_end(&properties);
    }
    g_variant_builder_add(&properties, "{sv}", "label", g_variant_new_string(escaped_label(item->title()).c_str()));
    g_variant_builder_add(&properties, "{sv}", "enabled", g_variant_new_boolean(item->shows_enabled()));
    if (item->is_checkable()) {
        g_variant_builder_add(&properties, "{sv}", "toggle-type", g_variant_new_string("checkmark"));
        // Any state other than ItemStateOn goes out as 0.
        g_variant_builder_add(&properties, "{sv}", "toggle-state", g_variant_new_int32(item->state() == platform::ItemStateOn ? 1 : 0));
    }
    if (item->submenu())
        g_variant_builder_add(&properties, "{sv}", "children-display", g_variant_new_string("submenu"));
    if (item->accel_key())
        g_variant_builder_add(&properties, "{sv}", "shortcut", shortcut(item->accel_key(), item->accel_mods()));
    return g_variant_builder_end(&properties);
}

// Builds the node for one id and, by recursion, those below it. depth is the number of levels
// still to go: 0 gives no children, and a negative value stays -1 all the way down and gives the
// whole tree. With depth 2 at the root, its items are built with 1 and their children with 0,
// where the walk stops.
GVariant* DbusMenu::layout(int id, int depth)
{
    GVariantBuilder children;
    g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
    auto menu = menu_of(id);
    if (menu && depth != 0) {
        for (auto const& item : menu->shell_items())
            g_variant_builder_add(&children, "v", layout(id_of(item.get()), depth < 0 ? -1 : depth - 1));
    }
    // The plain "av" takes the open builder and ends it, while "@a{sv}" takes the finished value
    // from properties().
    return g_variant_new("(i@a{sv}av)", id, properties(id), &children);
}

// Returns false only for a nonzero id whose item is unknown or gone. Opening and closing are
// passed on for the root alone; events with no action here still count as handled.
bool DbusMenu::event(int id, std::string const& name)
{
    if (id == 0 && (name == "opened" || name == "closed")) {
        if (m_on_open)
            m_on_open(name == "opened");
        return true;
    }
    // This shared pointer keeps the item alive while its action runs, even if the action takes it
    // out of the menu.
    auto item = item_of(id);
    if (!item)
        return id == 0;
    if (name == "clicked" && !item->submenu())
        item->run_action();
    return true;
}

GVariant* DbusMenu::on_property(GDBusConnection*, gchar const*, gchar const*, gchar const*, gchar const* name, GError**, gpointer)
{
    std::string property = name;
    if (property == "Version")
        return g_variant_new_uint32(3);
    if (property == "TextDirection")
        return g_variant_new_string(gtk_widget_get_default_direction() == GTK_TEXT_DIR_RTL ? "rtl" : "ltr");
    if (property == "Status")
        return g_variant_new_string("normal");
    // With a length of 0 the null pointer is not read, and the result is an empty array.
    if (property == "IconThemePath")
        return g_variant_new_strv(nullptr, 0);
    return nullptr;
}

// ^ The methods, one handler each. Every handler answers the invocation.

void DbusMenu::get_layout(GVariant* parameters, GDBusMethodInvocation* invocation)
{
    gint32 parent = 0, depth = -1;
    // The null skips propertyNames: the answer carries all properties, whichever ones the panel
    // listed.
    g_variant_get(parameters, "(ii@as)", &parent, &depth, nullptr);
    if (parent != 0 && !item_of(parent)) {
        g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS, "No item %d", parent);
        return;
    }
    // A change still waiting for the idle callback is already in this layout but not yet in the
    // revision; the LayoutUpdated that follows carries the higher number.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(u@(ia{sv}av))", m_revision, layout(parent, depth)));
}

void DbusMenu::get_group_properties(GVariant* parameters, GDBusMethodInvocation* invocation)
{
    GVariantIter* ids = nullptr;
    g_variant_get(parameters, "(ai@as)", &ids, nullptr);
    std::vector<int> wanted;
    gint32 id = 0;
    while (g_variant_iter_next(ids, "i", &id))
        wanted.push_back(id);
    g_variant_iter_free(ids);
    // No ids ask for every item the panel has seen.
    if (wanted.empty()) {
        wanted.push_back(0);
        for (auto const& [known, item] : m_items)
            wanted.push_back(known);
    }
    GVariantBuilder result;
    g_variant_builder_init(&result, G_VARIANT_TYPE("a(ia{sv})"));
    for (int wanted_id : wanted) {
        // Both the panel's list and m_items can name items that are gone. These are left out
        // without an error.
        if (wanted_id == 0 || item_of(wanted_id))
            g_variant_builder_add(&result, "(i@a{sv})", wanted_id, properties(wanted_id));
    }
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(a(ia{sv}))", &result));
}

void DbusMenu::get_property(GVariant* parameters, GDBusMethodInvocation* invocation)
{
    gint32 id = 0;
    gchar const* property = nullptr;
    g_variant_get(parameters, "(i&s)", &id, &property);
    GVariant* all = properties(id);
    GVariant* value = g_variant_lookup_value(all, property, nullptr);
    // Nothing has consumed the floating dictionary, so it is sunk before it is released. The
    // lookup gave value a reference of its own, which keeps it valid. An unknown item has an empty
    // dictionary and so ends in the same error as an unknown property.
    g_variant_unref(g_variant_ref_sink(all));
    if (!value) {
        g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS, "No property %s", property);
        return;
    }
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
    // g_variant_new took its own reference, as value is not floating; this drops the one from the
    // lookup.
    g_variant_unref(value);
}

void DbusMenu::event_method(GVariant* parameters, GDBusMethodInvocation* invocation)
{
    gint32 id = 0;
    gchar const* event_id = nullptr;
    g_variant_get(parameters, "(i&svu)", &id, &event_id, nullptr, nullptr);
    // "&s" only borrows the text from the parameters, which the invocation holds and may release
    // once it is answered, hence the copy.
    std::string name = event_id;
    // The answer goes first: the action may run for long, or end this menu.
    g_dbus_method_invocation_return_value(invocation, nullptr);
    // The result is dropped, so a click on an item that is gone does nothing and the panel has
    // still had its empty reply. The action may have destroyed this object, so no member is used
    // afterwards.
    event(id, name);
}

void DbusMenu::event_group(GVariant* parameters, GDBusMethodInvocation* invocation)
{
    GVariantIter* events = nullptr;
    g_variant_get(parameters, "(a(isvu))", &events);
    // Copied out in full, because the events run only after the answer has given up the invocation
    // and its parameters.
    std::vector<std::pair<int, std::string>> pending;
    gint32 id = 0;
    gchar const* event_id = nullptr;
    GVariant* event_data = nullptr;
    guint32 timestamp = 0;
    while (g_variant_iter_next(events, "(i&svu)", &id, &event_id, &event_data, &timestamp)) {
        pending.emplace_back(id, event_id);
        // "v" hands over a new reference for each entry, unlike the borrowed "&s".
        g_variant_unref(event_data);
    }
    g_variant_iter_free(events);
    GVariantBuilder errors;
    g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
    for (auto const& [event_item, name] : pending) {
        if (event_item != 0 && !item_of(event_item))
            g_variant_builder_add(&errors, "i", event_item);
    }
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(ai)", &errors));
    // An action may destroy this object, and m_alive with it. The weak pointer is a local, so it
    // can still be asked before the next event touches a member. An item removed by an earlier
    // event is no trouble either: event() looks it up again and does nothing.
    std::weak_ptr<int> alive = m_alive;
    for (auto const& [event_item, name] : pending) {
        if (alive.expired())
            break;
        event(event_item, name);
    }
}

void DbusMenu::about_to_show(GVariant*, GDBusMethodInvocation* invocation)
{
    // The tree is current already; changes arrive as LayoutUpdated.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", FALSE));
}

// Two empty lists: no menu needs fetching again, and no id is reported as wrong, not even an
// unknown one.
void DbusMenu::about_to_show_group(GVariant*, GDBusMethodInvocation* invocation)
{
    g_dbus_method_invocation_return_value(invocation,
        g_variant_new(
            "(@ai@ai)", g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0), g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0)));
}

void DbusMenu::on_method(GDBusConnection*, gchar const*, gchar const*, gchar const*, gchar const* method, GVariant* parameters,
    GDBusMethodInvocation* invocation, gpointer data)
{
    using Handler = void (DbusMenu::*)(GVariant*, GDBusMethodInvocation*);
    static std::pair<std::string_view, Handler> const handlers[] = {
        { "GetLayout", &DbusMenu::get_layout },
        { "GetGroupProperties", &DbusMenu::get_group_properties },
        { "GetProperty", &DbusMenu::get_property },
        { "Event", &DbusMenu::event_method },
        { "EventGroup", &DbusMenu::event_group },
        { "AboutToShow", &DbusMenu::about_to_show },
        { "AboutToShowGroup", &DbusMenu::about_to_show_group },
    };
    auto* self = static_cast<DbusMenu*>(data);
    // Whatever the panel asks, it sees the items enabled as an open menu shows them.
    if (self->m_menu)
        validate_tree(*self->m_menu);
    for (auto const& [name, handler] : handlers) {
        // The string_view compares characters, not pointers.
        if (name == method) {
            (self->*handler)(parameters, invocation);
            // The handler may have ended this object, so self must not be used after it returns.
            return;
        }
    }
    // Answers for a method that has no entry in the table; without a reply the caller would wait
    // until its timeout.
    g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD, "No method %s", method);
}

}
