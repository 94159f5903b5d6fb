#include "commands/menus/status_item.h"

#include "bridge/context_data.h"
#include "bridge/convert.h"
#include "commands/menus/menu.h"
#include "commands/page/event.h"
#include "commands/page/page_args.h"
#include "commands/page/resources.h"
#include "foundation/log.h"
#include "platform/services.h"
#include "platform/status_bar.h"

#include <cmath>

namespace pontis::commands {

bridge::ScriptClass const& StatusItem::exports()
{
    static auto const table = bridge::ExportTable<StatusItem>("StatusItem")
                                  .method<&StatusItem::create_item>("createItem:", "create")
                                  .readwrite<&StatusItem::menu, &StatusItem::set_menu>("menu")
                                  .readwrite<&StatusItem::title, &StatusItem::set_title>("title")
                                  .build();
    return table;
}

namespace {

// The full path of an image named by the page, or nothing.
std::optional<std::string> image_path(Text const& name)
{
    if (!name.has_value())
        return std::nullopt;
    std::string path = path_for_resource(*name);
    if (path.empty()) {
        log_format("StatusItem image not found: %@", *name);
        return std::nullopt;
    }
    return path;
}

}

StatusItem::StatusItem(std::shared_ptr<PageController> const& controller)
    : Command(controller)
{ }

void StatusItem::create_item(bridge::ScriptValue options)
{
    // Anything but an object counts as options with no members.
    PageOptions given(options);
    if (!given.is_object_or_nothing())
        log_line("StatusItem create: options are not an object");
    Text title = given.text("title");
    auto font_size = given.number("titleFontSize");
    Text image = given.text("image");
    Text alternate_image = given.text("alternateImage");
    auto on_click = given.member("onClick");
    // A new callback replaces the old one; without one the old stays.
    if (on_click.is_set())
        m_callback = bridge::Callback(on_click, *this);
    // Likewise the font size; one that is no size gives the standard size.
    if (font_size) {
        if (!std::isfinite(*font_size) || *font_size < 0) {
            log_line("StatusItem create: titleFontSize is not a size, the standard size is used");
            font_size = 0;
        }
        m_title_font_size = font_size;
    }
    auto* bar = platform::get<platform::StatusBar>();
    if (!bar)
        return;
    // The old item leaves the bar before the new one appears, so a panel
    // never shows both or confuses one with the other.
    m_status_item.reset();
    m_status_item = bar->status_item_with_variable_length();
    if (!m_status_item)
        return;
    leave_with_page(options.context());
    if (title.has_value())
        set_title(title);
    show_images(image, alternate_image);
    std::weak_ptr<StatusItem> self = std::static_pointer_cast<StatusItem>(shared_from_this());
    m_status_item->set_action([self] {
        if (auto command = self.lock())
            command->item_clicked();
    });
    m_status_item->set_highlight_mode(true);
}

void StatusItem::leave_with_page(JSContextRef context)
{
    auto data = context ? bridge::ContextData::of(context) : nullptr;
    if (!data || data == m_watched_context.lock())
        return;
    m_watched_context = data;
    // A reloaded or closed page leaves no item behind in the bar.
    std::weak_ptr<StatusItem> self = std::static_pointer_cast<StatusItem>(shared_from_this());
    data->when_discarded([self] {
        if (auto command = self.lock())
            command->m_status_item.reset();
    });
}

void StatusItem::show_images(Text const& image, Text const& alternate_image)
{
    auto path = image_path(image);
    if (!m_status_item->set_image(path))
        log_format("StatusItem image is not an image: %@", path.value_or(""));
    auto alternate_path = image_path(alternate_image);
    if (!m_status_item->set_alternate_image(alternate_path))
        log_format("StatusItem image is not an image: %@", alternate_path.value_or(""));
}

void StatusItem::set_title(Text title)
{
    if (!title.has_value() || !m_status_item)
        return;
    m_status_item->set_title(*title, m_title_font_size.value_or(0));
}

Text StatusItem::title() const
{
    if (!m_status_item)
        return {};
    auto shown = m_status_item->title();
    return shown ? Text(*shown) : Text {};
}

bridge::ScriptValue StatusItem::menu() const
{
    return held_value_for_caller(m_menu_value);
}

void StatusItem::set_menu(bridge::ScriptValue value)
{
    std::shared_ptr<Menu> menu;
    if (value.is_set() && !value.is_undefined() && !value.is_null()) {
        menu = std::dynamic_pointer_cast<Menu>(bridge::unwrap_object(value.context(), value.value()));
        if (!menu) {
            log_line("StatusItem menu: the value is not a Menu, ignored");
            return;
        }
    }
    // A Menu shows as the item's menu; nothing takes the menu off again.
    m_menu_value = menu ? bridge::Callback(value, *this) : bridge::Callback {};
    m_menu = menu;
    if (m_status_item)
        m_status_item->set_menu(menu ? menu->menu() : nullptr);
}

void StatusItem::item_clicked()
{
    if (m_callback.is_set()) {
        m_callback.call();
        return;
    }
    Event::trigger_event("statusItemClick", web_view());
}

}
