#pragma once

// The status item as a StatusNotifierItem, or a tray icon (the XEmbed system
// tray) where no panel watches for those; the dock badge as the launcher
// entry's count (numbers) and a "(badge) " prefix of the windows' titles,
// kept apart from the title the page sets.

#include "platform/dock_tile.h"
#include "platform/status_bar.h"

#include <gtk/gtk.h>

#include <memory>
#include <string>

namespace pontis::gtk {

class GtkStatusBar final : public platform::StatusBar {
public:
    explicit GtkStatusBar(std::string id) : m_id(std::move(id)) { }
    std::shared_ptr<platform::StatusItem> status_item_with_variable_length() override;

private:
    std::string m_id;
};

// `title` as a window shows it: after the badge, while there is one.
std::string badged_title(std::string const& title);

class GtkDockTile final : public platform::DockTile {
public:
    explicit GtkDockTile(std::string desktop_id) : m_desktop_id(std::move(desktop_id)) { }
    std::optional<std::string> badge_label() const override { return m_badge; }
    void set_badge_label(std::optional<std::string> const& label) override;

private:
    void tell_launcher() const;
    std::string m_desktop_id;
    std::optional<std::string> m_badge;
};

}
