#pragma once

// A StatusNotifierItem of our own over D-Bus: what KDE, GNOME (with the
// AppIndicator extension), Xfce and most panels show today. Each item has a
// connection to the session bus of its own, so it has its own bus name
// (org.kde.StatusNotifierItem-PID-N) with the item at /StatusNotifierItem and
// its menu over com.canonical.dbusmenu at /MenuBar; closing the connection
// takes the item out of every panel at once. The title shows as the item's
// label where the panel draws one (XAyatanaLabel), the image as its icon
// (IconPixmap), the alternate image while the panel shows the menu.
// Activate is the click; a panel that asks the item to show its menu itself
// gets a GTK pop-up at the place it names. Only made when a
// StatusNotifierWatcher is on the session bus.

#include "platform/status_bar.h"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <memory>
#include <optional>
#include <string>

namespace pontis::gtk {

class DbusMenu;
class GtkShellMenu;

class SniItem final : public platform::StatusItem {
public:
    // Nothing when no watcher listens or the bus cannot be reached.
    static std::shared_ptr<SniItem> create(std::string const& id);
    ~SniItem() override;

    void set_title(std::string const& title, double font_size) override;
    std::optional<std::string> title() const override { return m_title; }
    bool set_image(std::optional<std::string> const& path) override;
    bool set_alternate_image(std::optional<std::string> const& path) override;
    void set_menu(std::shared_ptr<platform::Menu> const& menu) override;
    void set_action(Action action) override { m_action = std::move(action); }
    void set_highlight_mode(bool on) override { m_highlight_mode = on; }

    std::string const& bus_name() const { return m_bus_name; }

private:
    SniItem() = default;
    bool publish();
    void register_with_watcher();
    static void on_method(
        GDBusConnection*, gchar const*, gchar const*, gchar const*, gchar const*, GVariant*, GDBusMethodInvocation*, gpointer);
    static GVariant* on_property(GDBusConnection*, gchar const*, gchar const*, gchar const*, gchar const*, GError**, gpointer);
    void emit(char const* signal, GVariant* parameters = nullptr);
    void clicked(bool context_menu, int x, int y);
    void set_highlighted(bool);
    GVariant* pixmap() const;

    GDBusConnection* m_bus { nullptr };
    guint m_object { 0 };
    guint m_watch { 0 };
    std::string m_bus_name;
    std::string m_id;
    std::optional<std::string> m_title;
    GdkPixbuf* m_image { nullptr };
    GdkPixbuf* m_alternate_image { nullptr };
    bool m_highlight_mode { false };
    bool m_highlighted { false };
    std::unique_ptr<DbusMenu> m_menu;
    Action m_action;
};

}
