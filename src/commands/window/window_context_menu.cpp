// The Window command's context menus: built from the page's entries, shown
// at a place the page chooses, the chosen entry handed back as JSON.

#include "commands/page/page_args.h"
#include "commands/page/page_call.h"
#include "commands/page/page_controller.h"
#include "commands/window/window.h"
#include "foundation/js_literal.h"
#include "foundation/json.h"
#include "platform/menu.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "platform/web_view.h"

#include <cmath>

namespace pontis::commands {

namespace {

// A 24-point title-bar allowance, none in full screen.
constexpr double TitleBarAllowance = 24;

std::function<bool(Value const&)>& entry_handler()
{
    static std::function<bool(Value const&)> handler;
    return handler;
}

bool has_key(Value const& entry, char const* key)
{
    return entry.is_dictionary() && entry.as_dictionary().contains(key);
}

// A flag of an entry, read as the platform reads a number object's truth.
bool is_true(Value const& value)
{
    if (value.is_bool())
        return value.as_bool();
    if (value.is_number())
        return value.as_number() != 0;
    if (value.is_string())
        return integer_value(value) != 0 || value.as_string() == "true" || value.as_string() == "YES";
    return false;
}

// A location member: present unless missing or undefined.
std::optional<double> location_member(Value const& location, char const* key)
{
    Value const* member = location.as_dictionary().find(key);
    if (!member || member->is_empty())
        return std::nullopt;
    return integer_value(*member);
}

}

void Window::set_context_menu_entry_handler(std::function<bool(Value const&)> handler)
{
    entry_handler() = std::move(handler);
}

void Window::context_menu_item_clicked(Value const& entry)
{
    if (entry_handler() && entry_handler()(entry))
        return;
    // Without an application delegate the page that showed the menu hears it.
    auto view = m_window_controller ? m_window_controller->web_view() : nullptr;
    auto json = write_json(entry, false);
    if (view && json)
        view->evaluate_script(
            call_if_defined("app.native.clickedContextMenu", "app.native.clickedContextMenu(" + javascript_string_literal(*json) + ")"));
}

std::shared_ptr<platform::Menu> Window::create_context_menu(Array const& entries)
{
    auto* menus = platform::get<platform::Menus>();
    if (!menus)
        return nullptr;
    // Every item enabled unless its entry says otherwise.
    auto menu = menus->create_menu("Contextual Menu");
    menu->set_autoenables_items(false);
    std::weak_ptr<Window*> alive = m_alive;
    // One item per entry, item i for entry i.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Value const& entry = entries[i];
        if (has_key(entry, "separator")) {
            menu->add_item(menus->create_separator());
            continue;
        }
        Value title = entry.member("title");
        auto item = menus->create_item(title.is_string() ? title.as_string() : "", "");
        item->set_action([alive, entry] {
            if (auto self = alive.lock())
                (*self)->context_menu_item_clicked(entry);
        });
        menu->insert_item(item, std::min(i, menu->item_count()));
    }
    // Flags, the entry itself, submenus.
    for (std::size_t k = 0; k < menu->item_count() && k < entries.size(); ++k) {
        auto item = menu->item_at(k);
        Value const& entry = entries[k];
        if (is_true(entry.member("disabled")))
            item->set_enabled(false);
        if (is_true(entry.member("checked")))
            item->set_state(platform::ItemStateOn);
        item->set_represented_object(entry);
        Value submenu = entry.member("submenu");
        if (submenu.is_array()) {
            if (auto built = create_context_menu(submenu.as_array()))
                item->set_submenu(built);
        }
    }
    return menu;
}

platform::Point Window::context_menu_location(Value const& location, platform::Menu const& menu) const
{
    auto w = window();
    auto* screen = platform::get<platform::Screen>();
    if (!location.is_dictionary() || !w)
        return screen ? screen->mouse_location() : platform::Point {};
    auto frame = w->frame();
    auto size = menu.size();
    double x = 0;
    double y = 0;
    if (auto right = location_member(location, "right"))
        x = frame.x + frame.width - size.width - *right;
    else
        x = frame.x + location_member(location, "left").value_or(0);
    if (auto top = location_member(location, "top")) {
        double allowance = (w->style_mask() & platform::StyleMaskFullScreen) ? 0 : TitleBarAllowance;
        y = frame.y + frame.height - *top - allowance;
    } else {
        y = frame.y + location_member(location, "bottom").value_or(0) + size.height;
    }
    return { std::trunc(x), std::trunc(y) };
}

void Window::show_context_menu(Value items, Value location)
{
    auto* menus = platform::get<platform::Menus>();
    // Detached, or nothing a menu could be built from.
    if (!menus || !m_window_controller || !items.is_array())
        return;
    // The top-level menu tells this command when it closes.
    auto menu = create_context_menu(items.as_array());
    if (!menu)
        return;
    // Its top-left corner on the screen.
    auto point = context_menu_location(location, *menu);
    // The close call comes first, then the chosen entry's.
    std::weak_ptr<Window*> alive = m_alive;
    menus->pop_up(menu, point, window(), [alive](std::shared_ptr<platform::MenuItem> const&) {
        if (auto self = alive.lock())
            (*self)->menu_did_close();
    });
}

void Window::menu_did_close()
{
    auto view = m_window_controller ? m_window_controller->web_view() : nullptr;
    if (view)
        view->evaluate_script(call_if_defined("app.native.clickedContextMenu", "app.native.clickedContextMenu()"));
}

}
