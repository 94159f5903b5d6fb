#pragma once

// A StatusNotifierItem of our own over D-Bus: what KDE, GNOME (with the
// AppIndicator extension), Xfce and most panels show today. Activate is the
// click; ContextMenu and, with a menu, Activate pop the menu up at the
// pointer. Only made when a StatusNotifierWatcher is on the session bus.

#include "platform/status_bar.h"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <memory>
#include <optional>
#include <string>

namespace pontis::gtk {

class GtkShellMenu;

class SniItem final : public platform::StatusItem {
public:
    // Nothing when no watcher listens.
    static std::shared_ptr<SniItem> create(std::string const& id);
    ~SniItem() override;

    void set_title(std::string const& title, double font_size) override;
    std::optional<std::string> title() const override { return m_title; }
    bool set_image(std::optional<std::string> const& path) override;
    bool set_alternate_image(std::optional<std::string> const& path) override;
    void set_menu(std::shared_ptr<platform::Menu> const& menu) override;
    void set_action(Action action) override { m_action = std::move(action); }
    void set_highlight_mode(bool) override { }

private:
    SniItem() = default;
    static void on_method(GDBusConnection*, gchar const*, gchar const*, gchar const*, gchar const*, GVariant*, GDBusMethodInvocation*, gpointer);
    static GVariant* on_property(GDBusConnection*, gchar const*, gchar const*, gchar const*, gchar const*, GError**, gpointer);
    void emit(char const* signal);
    void clicked(bool context_menu);
    GVariant* pixmap() const;

    GDBusConnection* m_bus { nullptr };
    guint m_object { 0 };
    guint m_name { 0 };
    std::string m_bus_name;
    std::string m_id;
    std::optional<std::string> m_title;
    GdkPixbuf* m_image { nullptr };
    std::shared_ptr<GtkShellMenu> m_menu;
    Action m_action;
};

}
