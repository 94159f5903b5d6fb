/*
 * Wraps one platform menu item for the page and passes label, state, shortcut and submenu changes
 * on to it. Lookups go through the item's slot, so an item that already has a wrapper gets the
 * same one back. A new wrapper is pinned and put in the slot before its submenu is wrapped, which
 * in turn wraps the items below. Clicks travel from the platform item's action through a weak
 * reference to the wrapper's callback.
 */
#include "commands/menus/menu_item.h"

#include "bridge/call_scope.h"
#include "commands/menus/menu.h"
#include "commands/menus/wrapper_slot.h"
#include "commands/page/page_args.h"
#include "foundation/log.h"
#include "platform/menu.h"
#include "platform/services.h"

namespace pontis::commands {

bridge::ScriptClass const& MenuItem::exports()
{
    static auto const table = bridge::ExportTable<MenuItem>("MenuItem")
                                  .method<&MenuItem::set_label>("setLabel:")
                                  .method<&MenuItem::get_label>("getLabel")
                                  .method<&MenuItem::enable>("enable:")
                                  .method<&MenuItem::set_checked>("setChecked:")
                                  .method<&MenuItem::add_submenu>("addSubmenu:")
                                  .method<&MenuItem::remove>("remove")
                                  .method<&MenuItem::set_key>("setKey:")
                                  .readwrite<&MenuItem::callback, &MenuItem::set_callback>("callback")
                                  .readwrite<&MenuItem::enabled, &MenuItem::set_enabled>("enabled")
                                  .readonly<&MenuItem::submenu>("submenu")
                                  .build();
    return table;
}

MenuItem::MenuItem(std::shared_ptr<platform::MenuItem> item)
    : m_item(std::move(item))
{ }

MenuItem::~MenuItem()
{
    log_line("Menu Item Deallocated");
}

std::shared_ptr<MenuItem> MenuItem::for_item(JSContextRef context, std::shared_ptr<platform::MenuItem> const& item)
{
    if (!item)
        return nullptr;
    if (auto existing = wrapper_in_slot<MenuItem>(*item))
        return existing;
    // Data of another kind in the slot is left as it is, at the price of the item having no
    // wrapper.
    if (item->represented_object().has_value()) {
        log_line("Menu item not wrapped: its slot holds other data");
        return nullptr;
    }
    return make(context, item);
}

std::shared_ptr<MenuItem> MenuItem::make(JSContextRef context, std::shared_ptr<platform::MenuItem> const& item)
{
    // The item's slot holds the wrapper from now on, and the wrapper's
    //    script objects stay alive as long as it is there.
    std::shared_ptr<MenuItem> wrapper(new MenuItem(item));
    wrapper->pin_wrappers();
    put_in_slot(*item, wrapper);
    // The field and the item agree on the enabled state.
    wrapper->set_enabled_state(item->is_enabled());
    // A submenu is wrapped at once, with its own items.
    if (auto submenu = item->submenu())
        wrapper->m_submenu = Menu::for_menu(context, submenu);
    return wrapper;
}

void MenuItem::set_label(Text title)
{
    // Absent text leaves the title alone; empty text clears it.
    if (title.has_value())
        m_item->set_title(*title);
}

std::string MenuItem::get_label() const
{
    return m_item->title();
}

// The field and the platform item are written together here, so state changes should come through
// this method.
void MenuItem::set_enabled_state(bool enabled)
{
    m_enabled = enabled;
    m_item->set_enabled(enabled);
}

void MenuItem::set_enabled(bridge::ScriptValue value)
{
    if (!value.is_set())
        return;
    JSContextRef context = value.context();
    if (JSValueIsBoolean(context, value.value())) {
        set_enabled_state(JSValueToBoolean(context, value.value()));
        return;
    }
    // Of the numbers, 1 and 0 alone count: 2 or NaN leaves the state unchanged, and so does text
    // such as "true".
    if (JSValueIsNumber(context, value.value())) {
        double number = JSValueToNumber(context, value.value(), nullptr);
        if (number == 1 || number == 0)
            set_enabled_state(number == 1);
    }
}

void MenuItem::enable(bool flag)
{
    // The menu stops recomputing its items' states, so every item of it
    // keeps the state it has now.
    if (auto menu = m_item->menu())
        menu->set_autoenables_items(false);
    set_enabled_state(flag);
}

void MenuItem::set_checked(bool flag)
{
    m_item->set_state(flag ? platform::ItemStateOn : platform::ItemStateOff);
}

std::shared_ptr<Menu> MenuItem::add_submenu(Text title)
{
    // An item keeps the submenu it has, and the title is then ignored.
    if (m_submenu)
        return m_submenu;
    JSContextRef context = bridge::current_context();
    // A submenu attached natively after this wrapper was made.
    if (auto existing = m_item->submenu()) {
        // This can give null when the menu's slot holds other data; the field then stays empty and
        // a later call tries again.
        m_submenu = Menu::for_menu(context, existing);
        return m_submenu;
    }
    auto* menus = platform::get<platform::Menus>();
    if (!menus)
        return nullptr;
    auto menu = menus->create_menu(title.value_or(""));
    // With automatic enabling off, the states set on the new menu's items are kept.
    menu->set_autoenables_items(false);
    // The wrapper is made after the platform accepts the menu, so a refusal leaves the field
    // empty.
    if (!m_item->set_submenu(menu))
        return nullptr;
    m_submenu = Menu::for_menu(context, menu);
    return m_submenu;
}

void MenuItem::remove()
{
    // An item in no menu is left alone. The wrapper still holds the item after removal, so its
    // other methods keep working on it.
    if (auto menu = m_item->menu())
        menu->remove_item(m_item);
}

void MenuItem::set_key(Text keys)
{
    // Both halves come from the same text: "cmd+s" gives the key "s" and the command modifier.
    // Absent text clears both.
    m_item->set_key_equivalent(Menu::get_key_from_string(keys));
    m_item->set_key_equivalent_modifier_mask(Menu::get_modifiers_from_string(keys));
}

bridge::ScriptValue MenuItem::callback() const
{
    return held_value_for_caller(m_callback);
}

void MenuItem::set_callback(bridge::ScriptValue callback)
{
    m_callback = bridge::Callback(callback, *this);
    // From now on a click only calls the callback; an action the item had
    // of its own is gone.
    std::weak_ptr<MenuItem> self = std::static_pointer_cast<MenuItem>(shared_from_this());
    // The wrapper owns the item and the item owns this action, so a strong reference here would
    // keep both alive for good. A click after the wrapper is gone does nothing.
    m_item->set_action([self] {
        if (auto item = self.lock())
            item->fire_callback();
    });
}

void MenuItem::fire_callback()
{
    m_callback.call();
}

}
