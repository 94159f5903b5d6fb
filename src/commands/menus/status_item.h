#pragma once

// `Pontis.StatusItem`: one item in the system status bar with a title
// and/or an image, which either opens a menu the page made or reports its
// clicks (to a callback, or as the event "statusItemClick" on `document`).

#include "bridge/callback.h"
#include "bridge/export_table.h"
#include "commands/page/command.h"
#include "foundation/maybe.h"

#include <memory>
#include <optional>

namespace pontis::bridge {
class ContextData;
}

namespace pontis::platform {
class StatusItem;
}

namespace pontis::commands {

class Menu;

class StatusItem final : public Command {
    PONTIS_SCRIPT_CLASS
public:
    explicit StatusItem(std::shared_ptr<PageController> const& controller);

    // Page members.
    void create_item(bridge::ScriptValue options);
    bridge::ScriptValue menu() const;
    void set_menu(bridge::ScriptValue menu);
    // The title the status item shows now.
    Text title() const;
    void set_title(Text title);

    // Native members.
    void item_clicked();
    std::shared_ptr<platform::StatusItem> const& status_item() const { return m_status_item; }
    bridge::Callback const& callback() const { return m_callback; }
    std::optional<double> title_font_size() const { return m_title_font_size; }

private:
    void show_images(Text const& image, Text const& alternate_image);
    void leave_with_page(JSContextRef context);

    bridge::Callback m_menu_value;
    std::shared_ptr<Menu> m_menu;
    std::shared_ptr<platform::StatusItem> m_status_item;
    std::weak_ptr<bridge::ContextData> m_watched_context;
    bridge::Callback m_callback;
    std::optional<double> m_title_font_size;
};

}
