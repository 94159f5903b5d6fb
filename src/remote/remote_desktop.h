/*
 * Declares the web process's side of the pasteboard, panels, status bar and dock badge, all
 * speaking to the host through named service requests. Reads wait for the reply's value and turn
 * an unexpected kind into nothing. Panels and status items also take notices from the host, so
 * panel_ended and item_clicked must be called when those arrive; without them no completion or
 * click action would run.
 */
#pragma once

// The pasteboard and the panels of the host, from a web process. Panels
// answer later: the host sends their outcome as a notice, handed to the
// completion on the main loop.

#include "platform/panels.h"
#include "platform/pasteboard.h"
#include "remote/remote_window.h"

#include <map>

namespace pontis::remote {

class RemotePasteboard final : public platform::Pasteboard {
public:
    explicit RemotePasteboard(HostLink link) : m_link(std::move(link)) { }
    void clear_contents() override { m_link.service("pasteboard.clear"); }
    void set_string(std::string const& text, Type type) override
    {
        // The type is reduced to one flag: Html sends true, and every other type sends false and
        // so counts as plain text.
        m_link.service("pasteboard.set_string", Dictionary { { "text", text }, { "html", type == Type::Html } });
    }
    std::optional<std::string> read_string() override { return string_for_type(Type::PlainText); }
    std::optional<std::string> string_for_type(Type type) override
    {
        Value text = m_link.service("pasteboard.string", Dictionary { { "html", type == Type::Html } });
        // A reply that is not a string means the pasteboard gave no text of this type.
        return text.is_string() ? std::optional(text.as_string()) : std::nullopt;
    }
    std::optional<Image> read_image() override;

private:
    HostLink m_link;
};

// Each panel begun here leaves one completion in m_pending until its notice arrives.
class RemotePanels final : public platform::Panels {
public:
    explicit RemotePanels(HostLink link) : m_link(std::move(link)) { }
    void begin_open_panel(platform::OpenPanelOptions const&, std::function<void(int, std::vector<std::string>)>) override;
    void begin_save_panel(platform::SavePanelOptions const&, std::shared_ptr<platform::Window> const&,
        std::function<void(int, platform::SavePanelResult)>) override;
    void begin_alert(platform::AlertOptions const&, std::shared_ptr<platform::Window> const&, std::function<void(int)>) override;
    int run_modal_alert(platform::AlertOptions const&) override;

    // The host's notice that a panel ended.
    void panel_ended(Value const& notice);

private:
    double begin(std::string const& op, Dictionary args, std::function<void(Value const&)> done);
    HostLink m_link;
    // Completions by token. An entry is removed just before its completion runs, so each runs at
    // most once.
    std::map<std::int64_t, std::function<void(Value const&)>> m_pending;
    // Starts at 1 because panel_ended reads a missing token as 0.
    std::int64_t m_next { 1 };
};

// Options of alerts as they travel, both ways.
Value encode(platform::AlertOptions const&);
// Tolerates missing members by falling back to defaults instead of failing.
platform::AlertOptions decode_alert(Value const&);
Value encode(platform::SavePanelOptions const&);
// Keeps options that were not set apart from those that were, which decode_alert does not need to
// do.
platform::SavePanelOptions decode_save_options(Value const&);

}

#include "platform/dock_tile.h"
#include "platform/status_bar.h"

namespace pontis::remote {

class RemoteMenus;

// Creates status items and routes their clicks, but does not own them: the caller must keep the
// returned pointer or the item is released at once.
class RemoteStatusBar final : public platform::StatusBar {
public:
    RemoteStatusBar(HostLink link, std::shared_ptr<RemoteMenus> menus) : m_link(std::move(link)), m_menus(std::move(menus)) { }
    std::shared_ptr<platform::StatusItem> status_item_with_variable_length() override;
    // The host's notice that an item was clicked.
    void item_clicked(std::int64_t id);

private:
    HostLink m_link;
    std::shared_ptr<RemoteMenus> m_menus;
    // Items by the host's id. An expired entry stays until a click notice for its id arrives.
    std::map<std::int64_t, std::weak_ptr<platform::StatusItem>> m_items;
};

class RemoteDockTile final : public platform::DockTile {
public:
    explicit RemoteDockTile(HostLink link) : m_link(std::move(link)) { }
    std::optional<std::string> badge_label() const override
    {
        Value badge = m_link.service("dock.badge");
        return badge.is_string() ? std::optional(badge.as_string()) : std::nullopt;
    }
    void set_badge_label(std::optional<std::string> const& label) override
    {
        // Clearing the badge sends a dictionary without a "badge" member, not a label with no
        // text.
        m_link.service("dock.set_badge", label ? Value(Dictionary { { "badge", *label } }) : Value(Dictionary {}));
    }

private:
    HostLink m_link;
};

}
