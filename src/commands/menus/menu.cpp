#include "commands/menus/menu.h"

#include "bridge/call_scope.h"
#include "bridge/convert.h"
#include "commands/menus/menu_item.h"
#include "commands/menus/wrapper_slot.h"
#include "commands/page/page_args.h"
#include "foundation/json.h"
#include "foundation/log.h"
#include "foundation/utf.h"
#include "platform/menu.h"
#include "platform/services.h"

#include <cmath>

namespace pontis::commands {

bridge::ScriptClass const& Menu::exports()
{
    static auto const table = bridge::ExportTable<Menu>("Menu")
                                  .method<&Menu::create>("create:type:", "create")
                                  .method<&Menu::add_item>("addItem:callback:", "addItem")
                                  .method<&Menu::add_separator>("addSeparator")
                                  .method<&Menu::item_for_key>("itemForKey:", "getItem")
                                  .method<&Menu::set_label>("setLabel:")
                                  .readonly<&Menu::type>("type")
                                  .readonly<&Menu::menu_items>("menuItems")
                                  .class_method<&Menu::get_key_from_string>("getKeyFromString:")
                                  .build();
    return table;
}

namespace {

struct ModifierName {
    char const* name;
    std::uint32_t flag;
};

constexpr ModifierName modifier_names[] = {
    { "caps", platform::ModifierCapsLock },
    { "shift", platform::ModifierShift },
    { "ctrl", platform::ModifierControl },
    { "opt", platform::ModifierOption },
    { "alt", platform::ModifierOption },
    { "cmd", platform::ModifierCommand },
};

// U+2026, the one-character ellipsis of titles such as "Save As…".
constexpr char const* ellipsis = "\xE2\x80\xA6";

// A page key for getItem: a number (booleans as 1 or 0), a title, or
// nothing for any other kind of value.
Value item_key(bridge::ScriptValue const& key)
{
    if (!key.is_set())
        return {};
    JSContextRef context = key.context();
    switch (JSValueGetType(context, key.value())) {
    case kJSTypeBoolean:
        return JSValueToBoolean(context, key.value()) ? 1 : 0;
    case kJSTypeNumber:
        return JSValueToNumber(context, key.value(), nullptr);
    case kJSTypeString:
        return bridge::to_text(context, key.value(), nullptr).value_or("");
    default:
        return {};
    }
}

std::string describe(Value const& value)
{
    return write_json(value, false).value_or("?");
}

// Where addItem puts its item: at `index` cut to an integer, or at the end.
// Positions outside the menu are clamped into it.
std::size_t insertion_index(PageOptions const& options, std::size_t count)
{
    auto member = options.member("index");
    if (!member.is_set())
        return count;
    JSValueRef exception = nullptr;
    double number = bridge::to_double(member.context(), member.value(), &exception);
    std::string text = bridge::to_text(member.context(), member.value(), nullptr).value_or("?");
    if (exception || std::isnan(number)) {
        log_format("Menu addItem: index %@ is not a number, item added at the end", text);
        return count;
    }
    double position = std::trunc(number);
    if (position < 0) {
        log_format("Menu addItem: index %@ is below 0, item added first", text);
        return 0;
    }
    if (position > static_cast<double>(count)) {
        log_format("Menu addItem: index %@ is past the last item, item added at the end", text);
        return count;
    }
    return static_cast<std::size_t>(position);
}

}

Menu::Menu(JSContextRef context, std::shared_ptr<platform::Menu> menu, std::string type)
    : Command(context)
    , m_menu(std::move(menu))
    , m_type(std::move(type))
{ }

Menu::~Menu()
{
    // The slot let go of this wrapper before it could be destroyed.
    log_line("Menu Deallocated");
}

std::shared_ptr<Menu> Menu::for_menu(JSContextRef context, std::shared_ptr<platform::Menu> const& menu)
{
    if (!menu)
        return nullptr;
    if (auto existing = wrapper_in_slot<Menu>(*menu)) {
        log_line("MP cache hit");
        return existing;
    }
    if (menu->represented_object().has_value()) {
        log_line("Menu not wrapped: its slot holds other data");
        return nullptr;
    }
    return make(context, menu, {});
}

std::shared_ptr<Menu> Menu::make(JSContextRef context, std::shared_ptr<platform::Menu> const& menu, std::string type)
{
    // The command base retains the context; the menu and type are kept.
    std::shared_ptr<Menu> wrapper(new Menu(context, menu, std::move(type)));
    // From now on the menu's slot holds the wrapper.
    put_in_slot(*menu, wrapper);
    // The items as they are now; an item with a submenu wraps that too,
    //    so a whole tree is wrapped at once.
    for (auto const& item : menu->items()) {
        if (auto item_wrapper = wrapper->wrap_item(item))
            wrapper->m_menu_items.push_back(std::move(item_wrapper));
    }
    return wrapper;
}

std::shared_ptr<MenuItem> Menu::wrap_item(std::shared_ptr<platform::MenuItem> const& item) const
{
    return MenuItem::for_item(js_context(), item);
}

std::shared_ptr<Menu> Menu::create(Text title, Text type)
{
    auto* menus = platform::get<platform::Menus>();
    if (!menus)
        return nullptr;
    auto wrapper = make(bridge::current_context(), menus->create_menu(title.value_or("")), {});
    wrapper->set_type(type.value_or(""));
    return wrapper;
}

bool Menu::is_top_level() const
{
    return !m_menu->supermenu();
}

std::shared_ptr<MenuItem> Menu::add_item(bridge::ScriptValue options, bridge::ScriptValue callback)
{
    auto* menus = platform::get<platform::Menus>();
    if (!menus)
        return nullptr;
    // The options; anything but an object counts as one with no members.
    PageOptions given(options);
    if (!given.is_object_or_nothing())
        log_line("Menu addItem: options are not an object");
    std::string label = given.text("label").value_or("");
    Text keys = given.text("keys");
    // The item, with its key equivalent and no action, where `index` says.
    auto item = menus->create_item(label, get_key_from_string(keys));
    if (!m_menu->insert_item(item, insertion_index(given, m_menu->item_count())))
        return nullptr;
    item->set_key_equivalent_modifier_mask(get_modifiers_from_string(keys));
    // Top-level menus other than a status bar's get menus as items.
    if (is_top_level() && m_type != "statusbar")
        item->set_submenu(menus->create_menu(label));
    // The wrapper, which finds the submenu, and the click wiring, which
    //    happens whatever the page passed as the callback.
    auto wrapper = wrap_item(item);
    if (wrapper)
        wrapper->set_callback(callback);
    return wrapper;
}

std::shared_ptr<Menu> Menu::add_separator()
{
    if (auto* menus = platform::get<platform::Menus>())
        m_menu->add_item(menus->create_separator());
    return std::static_pointer_cast<Menu>(shared_from_this());
}

std::shared_ptr<platform::MenuItem> Menu::find_item(Value const& key) const
{
    if (key.is_number()) {
        double position = std::trunc(key.as_number());
        if (std::isnan(position) || position < 0 || position >= static_cast<double>(m_menu->item_count()))
            return nullptr;
        return m_menu->item_at(static_cast<std::size_t>(position));
    }
    if (key.is_string()) {
        if (auto exact = m_menu->item_with_title(key.as_string()))
            return exact;
        return m_menu->item_with_title(key.as_string() + ellipsis);
    }
    return nullptr;
}

std::shared_ptr<MenuItem> Menu::item_for_key(bridge::ScriptValue key)
{
    auto item = find_item(item_key(key));
    return item ? wrap_item(item) : nullptr;
}

std::shared_ptr<platform::Menu> Menu::remove_item(Value const& key)
{
    Value lookup = key.is_bool() ? Value(key.as_bool() ? 1 : 0) : key;
    auto item = find_item(lookup);
    if (!item) {
        log_format("Menu removeItem: no item for %@", describe(key));
        return nullptr;
    }
    m_menu->remove_item(item);
    return m_menu;
}

void Menu::set_label(Text title)
{
    if (title.has_value())
        m_menu->set_title(*title);
}

Text Menu::type() const
{
    return m_type.empty() ? Text {} : Text(m_type);
}

Value Menu::menu_items() const
{
    Array items;
    items.reserve(m_menu_items.size());
    for (auto const& item : m_menu_items)
        items.emplace_back(item);
    return items;
}

std::string Menu::get_key_from_string(Text keys)
{
    if (!keys.has_value() || keys->empty())
        return {};
    std::u16string units = utf8_to_utf16(*keys);
    return utf16_to_utf8(std::u16string(1, units.back()));
}

std::uint32_t Menu::get_modifiers_from_string(Text keys)
{
    if (!keys.has_value())
        return 0;
    std::uint32_t mask = 0;
    for (auto const& modifier : modifier_names) {
        if (keys->find(modifier.name) != std::string::npos)
            mask |= modifier.flag;
    }
    return mask;
}

}
