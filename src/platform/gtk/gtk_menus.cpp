/*
 * Builds the application's menus from GTK widgets and runs the actions of chosen items. Items and
 * menus own a reference to their widget; a menu holds its items and an item its submenu, while the
 * links back up are weak. A change travels up those links and reaches the listeners of each menu
 * on the way. The accelerators share one group, and a check at key time decides whether an item
 * may answer. A choice arrives in on_activate, which first answers a waiting pop_up and then runs
 * the action.
 */
#include "platform/gtk/gtk_menus.h"

#include "platform/gtk/gtk_screen.h"
#include "platform/gtk/gtk_window.h"
#include "platform/menu_rules.h"

#include <algorithm>

namespace pontis::gtk {

namespace {

// The menu shown by pop_up and who waits for its outcome.
struct PopUp {
    std::shared_ptr<GtkShellMenu> menu;
    platform::Menus::PopUpDone done;
};
// Whoever answers the pop-up moves it out and resets this before calling done, so the same done is
// not called again from inside its own call.
PopUp g_pop_up;

// The main menu, whose items' key equivalents work in every window; the keys
// of other menus (a status item's) work only while their menu is open.
std::weak_ptr<GtkShellMenu> g_main_menu;

// Climbs from a menu to the one without a parent; null stays null. The limit of 64 levels ends the
// walk even if the parents should form a ring.
std::shared_ptr<platform::Menu> root_of(std::shared_ptr<platform::Menu> menu)
{
    for (int depth = 0; menu && depth < 64; ++depth) {
        auto parent = menu->supermenu();
        if (!parent)
            return menu;
        menu = std::move(parent);
    }
    return menu;
}

// Key equivalents given as characters the platform they come from uses for
// keys without a character: its function-key range (U+F700 on) and the
// control characters of Return, Tab, Escape and the delete keys.
guint special_keyval(gunichar character)
{
    // The function keys run in the same order in both ranges: 0xF704 gives F1, 0xF70F lies 11
    // further and gives F12, and 0xF726 gives F35.
    if (character >= 0xF704 && character <= 0xF726)
        return GDK_KEY_F1 + (character - 0xF704);
    switch (character) {
    case 0xF700:
        return GDK_KEY_Up;
    case 0xF701:
        return GDK_KEY_Down;
    case 0xF702:
        return GDK_KEY_Left;
    case 0xF703:
        return GDK_KEY_Right;
    case 0xF727:
        return GDK_KEY_Insert;
    case 0xF728:
        return GDK_KEY_Delete;
    case 0xF729:
        return GDK_KEY_Home;
    case 0xF72B:
        return GDK_KEY_End;
    case 0xF72C:
        return GDK_KEY_Page_Up;
    case 0xF72D:
        return GDK_KEY_Page_Down;
    case 0xF739:
        return GDK_KEY_Clear;
    case 0xF746:
        return GDK_KEY_Help;
    case '\r':
    case '\n':
    case 0x03:
        return GDK_KEY_Return;
    case '\t':
        return GDK_KEY_Tab;
    case 0x1B:
        return GDK_KEY_Escape;
    case 0x08:
    case 0x7F:
        return GDK_KEY_BackSpace;
    default:
        // Not a special key; the caller then converts the character itself.
        return 0;
    }
}

// Maps the modifiers of a key equivalent to GDK's; bits other than the four tested here are
// dropped. Command with Shift gives Control and Shift.
GdkModifierType gdk_modifiers(std::uint32_t mask)
{
    unsigned mods = 0;
    // Command and Control both mean the Control key here.
    if (mask & (platform::ModifierCommand | platform::ModifierControl))
        mods |= GDK_CONTROL_MASK;
    if (mask & platform::ModifierShift)
        mods |= GDK_SHIFT_MASK;
    if (mask & platform::ModifierOption)
        mods |= GDK_MOD1_MASK;
    return static_cast<GdkModifierType>(mods);
}

}

GtkShellMenuItem::GtkShellMenuItem(std::string title, std::string key, bool separator)
    : KeptMenuItem(std::move(title), std::move(key), separator)
{
    m_widget = separator ? gtk_separator_menu_item_new() : gtk_menu_item_new_with_label("");
    // Takes over the floating reference, so the widget outlives its removal from a menu and can be
    // inserted into another.
    g_object_ref_sink(m_widget);
    // A destroyed widget (its menu went first) has lost its accelerators.
    g_signal_connect_swapped(m_widget, "destroy", G_CALLBACK(+[](GtkShellMenuItem* self) { self->m_accel_key = 0; }), this);
    if (!separator) {
        g_signal_connect(m_widget, "activate", G_CALLBACK(on_activate), this);
        g_signal_connect(m_widget, "can-activate-accel", G_CALLBACK(on_can_activate_accel), this);
        update_label();
        update_accelerator();
    }
    gtk_widget_show(m_widget);
}

GtkShellMenuItem::~GtkShellMenuItem()
{
    // First of all, so that no signal sent while the widget is taken apart reaches this
    // half-destroyed item.
    g_signal_handlers_disconnect_by_data(m_widget, this);
    if (m_accel_key)
        gtk_widget_remove_accelerator(m_widget, GtkMenus::accelerators(), m_accel_key, m_accel_mods);
    // The parent holds a reference of its own: without the removal the entry would stay in the
    // menu after its item is gone.
    if (auto* parent = gtk_widget_get_parent(m_widget))
        gtk_container_remove(GTK_CONTAINER(parent), m_widget);
    g_object_unref(m_widget);
}

void GtkShellMenuItem::update_label()
{
    if (m_separator)
        return;
    // A check mark in front of items that are on.
    std::string label = (m_state == platform::ItemStateOn ? "✓ " : "") + m_title;
    gtk_menu_item_set_label(GTK_MENU_ITEM(m_widget), label.c_str());
}

void GtkShellMenuItem::update_accelerator()
{
    if (m_separator)
        return;
    // The old accelerator goes before the new key is looked at, so each early return below leaves
    // the item with none. Removal needs the very key and modifiers it was added with, which is why
    // both are kept.
    if (m_accel_key)
        gtk_widget_remove_accelerator(m_widget, GtkMenus::accelerators(), m_accel_key, m_accel_mods);
    m_accel_key = 0;
    if (m_key.empty())
        return;
    // The first character alone counts. The results -1 and -2 stand for invalid and incomplete
    // UTF-8.
    gunichar character = g_utf8_get_char_validated(m_key.c_str(), -1);
    if (character == static_cast<gunichar>(-1) || character == static_cast<gunichar>(-2))
        return;
    guint special = special_keyval(character);
    // The keyval is lower-cased and the case carried by Shift instead: "Z" with Command becomes
    // Control+Shift+z, "z" with Command becomes Control+z.
    guint key = special ? special : gdk_unicode_to_keyval(g_unichar_tolower(character));
    auto mods = gdk_modifiers(m_mask);
    // An upper-case key equivalent implies Shift, as on the platform it comes from.
    if (!special && g_unichar_isupper(character))
        mods = static_cast<GdkModifierType>(mods | GDK_SHIFT_MASK);
    if (!gtk_accelerator_valid(key, mods))
        return;
    gtk_widget_add_accelerator(m_widget, "activate", GtkMenus::accelerators(), key, mods, GTK_ACCEL_VISIBLE);
    m_accel_key = key;
    m_accel_mods = mods;
}

// Brings the widget in line with the changed property, then reports the change up the tree. An
// action counts for sensitivity too, since automatic enabling depends on what an item can do.
void GtkShellMenuItem::item_changed(Change change)
{
    switch (change) {
    case Change::Title:
        update_label();
        break;
    case Change::KeyEquivalent:
        update_accelerator();
        break;
    case Change::Enabled:
    case Change::Action:
        update_sensitivity();
        break;
    case Change::State:
        // An item whose state was ever set shows a check box.
        m_checkable = true;
        update_label();
        break;
    }
    changed();
}

// An item in no menu has nobody to tell.
void GtkShellMenuItem::changed() const
{
    if (auto holder = m_menu.lock())
        holder->changed();
}

void GtkShellMenuItem::attach_to(std::shared_ptr<GtkShellMenu> const& menu)
{
    // A weak link, as the menu owns the item. Sensitivity is worked out afresh because the new
    // menu may enable its items automatically.
    m_menu = menu;
    update_sensitivity();
}

bool GtkShellMenuItem::shows_enabled() const
{
    return platform::menu_rules::shows_enabled(*this);
}

void GtkShellMenuItem::update_sensitivity()
{
    if (!m_separator)
        gtk_widget_set_sensitive(m_widget, shows_enabled());
}

std::shared_ptr<platform::Menu> GtkShellMenuItem::submenu() const
{
    return m_submenu;
}

// Returns true if the item has the wanted submenu afterwards, so an unchanged one succeeds without
// touching a widget or telling listeners. The item must already be held by a shared_ptr, or the
// submenu's link to its parent would be empty.
bool GtkShellMenuItem::set_submenu(std::shared_ptr<platform::Menu> const& menu)
{
    std::shared_ptr<GtkShellMenu> submenu;
    auto change = platform::menu_rules::submenu_change(*this, menu, submenu);
    if (change != platform::menu_rules::SubmenuChange::Change)
        return change == platform::menu_rules::SubmenuChange::Unchanged;
    // The old submenu loses its parent before it is let go; if someone else holds it, its changes
    // no longer travel up through this item.
    if (m_submenu)
        m_submenu->set_parent_item({});
    m_submenu = submenu;
    if (submenu) {
        submenu->set_parent_item(weak_from_this());
        // A GtkMenu can be attached to one widget at a time, so it leaves an earlier one before it
        // is set here.
        if (auto* attached = gtk_menu_get_attach_widget(GTK_MENU(submenu->widget())); attached && attached != m_widget)
            gtk_menu_detach(GTK_MENU(submenu->widget()));
    }
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(m_widget), submenu ? submenu->widget() : nullptr);
    update_sensitivity();
    changed();
    return true;
}

std::shared_ptr<platform::Menu> GtkShellMenuItem::menu() const
{
    return m_menu.lock();
}

void GtkShellMenuItem::run_action()
{
    // Checked here as well, since a caller other than GTK has not gone through the widget's
    // sensitivity.
    if (m_action && shows_enabled())
        m_action();
}

// Decides at key time whether an accelerator may fire, which is needed because the menus share one
// group. The topmost menu counts, not the item's own: a key in a closed submenu works while the
// root is open. An item in no menu has no root and is refused.
gboolean GtkShellMenuItem::on_can_activate_accel(GtkWidget* widget, guint, gpointer data)
{
    auto* self = static_cast<GtkShellMenuItem*>(data);
    auto root = std::static_pointer_cast<GtkShellMenu>(root_of(self->menu()));
    if (self->shows_enabled() && root && (root == g_main_menu.lock() || gtk_widget_get_mapped(root->widget())))
        return TRUE;
    // A false answer alone lets GTK's own check decide; stopping here refuses.
    g_signal_stop_emission_by_name(widget, "can-activate-accel");
    return FALSE;
}

void GtkShellMenuItem::on_activate(GtkMenuItem*, gpointer data)
{
    auto* self = static_cast<GtkShellMenuItem*>(data);
    // Activating an entry with a submenu opens that submenu and is no choice.
    if (self->m_submenu)
        return;
    // Keeps the item alive while done and the action run, as either may drop the menu that holds
    // it.
    auto keep = self->shared_from_this();
    // The pop-up hears of the choice before the action runs. An item chosen by its key in another
    // menu lies outside the pop-up and leaves it waiting.
    if (g_pop_up.menu && platform::menu_rules::lies_within(self->menu().get(), g_pop_up.menu.get())) {
        auto pending = std::move(g_pop_up);
        g_pop_up = {};
        if (pending.done)
            pending.done(keep);
    }
    self->run_action();
}

GtkShellMenu::GtkShellMenu(std::string title)
    : m_widget(gtk_menu_new())
    , m_title(std::move(title))
{
    g_object_ref_sink(m_widget);
    gtk_menu_set_accel_group(GTK_MENU(m_widget), GtkMenus::accelerators());
    g_signal_connect(m_widget, "show", G_CALLBACK(on_show), this);
}

// The items go while the menu's widget still exists, so those released here can take their own
// widgets out of it. The menu is then detached from its parent entry before it is destroyed.
GtkShellMenu::~GtkShellMenu()
{
    g_signal_handlers_disconnect_by_data(m_widget, this);
    m_items.clear();
    if (gtk_menu_get_attach_widget(GTK_MENU(m_widget)))
        gtk_menu_detach(GTK_MENU(m_widget));
    gtk_widget_destroy(m_widget);
    g_object_unref(m_widget);
}

void GtkShellMenu::on_show(GtkWidget*, gpointer data)
{
    static_cast<GtkShellMenu*>(data)->validate_items();
}

// Runs at each show and when automatic enabling is switched. It does not call changed(), so
// listeners hear nothing of it.
void GtkShellMenu::validate_items()
{
    // Items that can do something are enabled; the rest are not.
    for (auto const& item : m_items)
        item->update_sensitivity();
}

void GtkShellMenu::set_title(std::string const& title)
{
    m_title = title;
    // A submenu's title is what its entry in the parent menu shows.
    if (auto item = m_parent_item.lock())
        item->set_title(title);
    changed();
}

void GtkShellMenu::set_autoenables_items(bool on)
{
    m_autoenables = on;
    validate_items();
    changed();
}

void GtkShellMenu::set_parent_item(std::weak_ptr<GtkShellMenuItem> item)
{
    m_parent_item = std::move(item);
}

// Tokens count up from 1 and are not handed out again after a removal, which leaves 0 free to mean
// no listener.
int GtkShellMenu::add_listener(Listener listener)
{
    m_listeners.emplace_back(m_next_listener, std::move(listener));
    return m_next_listener++;
}

void GtkShellMenu::remove_listener(int token)
{
    std::erase_if(m_listeners, [token](auto const& entry) { return entry.first == token; });
}

// Tells this menu's listeners, then climbs through the parent item to the menu above, so a
// listener on the root hears of changes at any depth. A listener must not add or remove listeners
// of this menu while it runs, since the loop walks the vector itself.
void GtkShellMenu::changed() const
{
    for (auto const& [token, listener] : m_listeners)
        listener();
    if (auto item = m_parent_item.lock())
        if (auto holder = item->menu())
            std::static_pointer_cast<GtkShellMenu>(holder)->changed();
}

// The same index places the item in the list and in the widget, which keeps both in one order. A
// refused item leaves the menu untouched and listeners untold. The menu must be held by a
// shared_ptr for shared_from_this.
bool GtkShellMenu::insert_item(std::shared_ptr<platform::MenuItem> const& item, std::size_t index)
{
    auto gtk_item = m_items.insert(*this, item, index);
    if (!gtk_item)
        return false;
    gtk_item->attach_to(shared_from_this());
    gtk_menu_shell_insert(GTK_MENU_SHELL(m_widget), gtk_item->widget(), static_cast<gint>(index));
    changed();
    return true;
}

void GtkShellMenu::remove_item(std::shared_ptr<platform::MenuItem> const& item)
{
    // The returned pointer keeps the item, and so its widget, alive until it has left the
    // container.
    auto gtk_item = m_items.remove(item);
    if (!gtk_item)
        return;
    gtk_item->detach();
    gtk_container_remove(GTK_CONTAINER(m_widget), gtk_item->widget());
    changed();
}

std::shared_ptr<platform::Menu> GtkShellMenu::supermenu() const
{
    auto item = m_parent_item.lock();
    return item ? item->menu() : nullptr;
}

platform::Size GtkShellMenu::size() const
{
    // GTK can compute the natural size without the menu being open.
    GtkRequisition natural {};
    gtk_widget_get_preferred_size(m_widget, nullptr, &natural);
    return { static_cast<double>(natural.width), static_cast<double>(natural.height) };
}

// Made at first use and kept for the life of the process: items reach it without a GtkMenus, even
// from their destructors.
GtkAccelGroup* GtkMenus::accelerators()
{
    static GtkAccelGroup* group = gtk_accel_group_new();
    return group;
}

GtkMenus::GtkMenus()
    : m_main_menu(std::make_shared<GtkShellMenu>("Main Menu"))
{
    // Set once the menu exists, so that on_can_activate_accel can tell the main menu from the
    // others; being weak, it does not keep the menu alive.
    g_main_menu = m_main_menu;
}

std::shared_ptr<platform::Menu> GtkMenus::main_menu()
{
    return m_main_menu;
}

std::shared_ptr<platform::Menu> GtkMenus::create_menu(std::string const& title)
{
    return std::make_shared<GtkShellMenu>(title);
}

std::shared_ptr<platform::MenuItem> GtkMenus::create_item(std::string const& title, std::string const& key_equivalent)
{
    return std::make_shared<GtkShellMenuItem>(title, key_equivalent, false);
}

std::shared_ptr<platform::MenuItem> GtkMenus::create_separator()
{
    return std::make_shared<GtkShellMenuItem>("", "", true);
}

// Opens a menu and returns at once; the outcome comes through `done`, with the chosen item or with
// null. A menu of another kind is answered with null right away.
void GtkMenus::pop_up(
    std::shared_ptr<platform::Menu> const& menu, platform::Point location, std::shared_ptr<platform::Window> const& window, PopUpDone done)
{
    auto gtk_menu = std::dynamic_pointer_cast<GtkShellMenu>(menu);
    auto* shell_window = dynamic_cast<GtkShellWindow*>(window.get());
    if (!gtk_menu) {
        if (done)
            done(nullptr);
        return;
    }
    // A menu still open from before is dismissed.
    if (g_pop_up.done) {
        auto earlier = std::move(g_pop_up);
        g_pop_up = {};
        earlier.done(nullptr);
    }
    g_pop_up = { gtk_menu, std::move(done) };
    GtkWidget* widget = gtk_menu->widget();
    g_signal_connect(widget, "deactivate", G_CALLBACK(+[](GtkMenuShell*, gpointer) {
        // The chosen item's activate comes after this; wait for it.
        g_idle_add(
            [](gpointer) -> gboolean {
                // A choice made in the meantime has emptied this already; what is still waiting
                // was dismissed.
                if (g_pop_up.done) {
                    auto dismissed = std::move(g_pop_up);
                    g_pop_up = {};
                    dismissed.done(nullptr);
                }
                return G_SOURCE_REMOVE;
            },
            nullptr);
    }),
        nullptr);
    // Without a shell window, or before it has a GdkWindow, there is nothing to anchor to, and the
    // menu opens at the pointer.
    GdkWindow* gdk_window = shell_window ? gtk_widget_get_window(GTK_WIDGET(shell_window->widget())) : nullptr;
    if (!gdk_window) {
        gtk_menu_popup_at_pointer(GTK_MENU(widget), nullptr);
        return;
    }
    // The location is a point on the screen in page coordinates.
    auto root = ScreenSpace::to_root({ location.x, location.y, 0, 0 });
    int origin_x = 0, origin_y = 0;
    gdk_window_get_origin(gdk_window, &origin_x, &origin_y);
    // GTK wants the anchor relative to the window: a root point of 500, 300 with the window's
    // origin at 420, 260 gives 80, 40. Equal gravities then put the menu's top left corner on that
    // point.
    GdkRectangle anchor { root.x - origin_x, root.y - origin_y, 1, 1 };
    gtk_menu_popup_at_rect(GTK_MENU(widget), gdk_window, &anchor, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST, nullptr);
}

void GtkMenus::show_main_menu(GtkWidget* anchor, GdkEvent const* event)
{
    // The menu's top right corner meets the anchor's bottom right one, so the menu extends to the
    // left below the button.
    gtk_menu_popup_at_widget(GTK_MENU(m_main_menu->widget()), anchor, GDK_GRAVITY_SOUTH_EAST, GDK_GRAVITY_NORTH_EAST, event);
}

void GtkMenus::add_standard_menus(std::string const& application_name, std::function<void()> quit)
{
    // The main menu keeps the item and the item keeps the submenu, so the returned pointer is
    // needed just for filling it.
    auto add_menu = [this](std::string const& title) {
        auto item = std::dynamic_pointer_cast<GtkShellMenuItem>(create_item(title, ""));
        auto submenu = std::make_shared<GtkShellMenu>(title);
        m_main_menu->add_item(item);
        item->set_submenu(submenu);
        return submenu;
    };
    auto app = add_menu(application_name);
    auto quit_item = create_item("Quit " + application_name, "q");
    // With "q" this becomes Control+Q, which works in every window because the item hangs below
    // the main menu.
    quit_item->set_key_equivalent_modifier_mask(platform::ModifierCommand);
    quit_item->set_action(std::move(quit));
    app->add_item(quit_item);

    // Editing goes to the focused web view, which handles the keys itself.
    auto edit = add_menu("Edit");
    for (auto const* title : { "Undo", "Redo", "Cut", "Copy", "Paste", "Select All" })
        edit->add_item(create_item(title, ""));
    add_menu("Window");
}

}
