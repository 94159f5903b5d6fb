#pragma once

// The display's services as a web process sees them: each call is a
// blocking request to the host, answered from the host's cached state;
// notices arrive over the same socket and reach observers on the main loop.

#include "ipc/client.h"
#include "platform/application.h"
#include "platform/screen.h"
#include "platform/window.h"
#include "platform/workspace.h"

#include <map>
#include <memory>

namespace pontis::remote {

class HostLink {
public:
    explicit HostLink(std::shared_ptr<ipc::Client> client) : m_client(std::move(client)) { }
    Value window(std::string const& op, Value args = {}) const { return call(ipc::MessageName::WindowCall, op, std::move(args)); }
    Value service(std::string const& op, Value args = {}) const { return call(ipc::MessageName::ServiceCall, op, std::move(args)); }
    Value menu(std::string const& op, Value args = {}) const { return call(ipc::MessageName::MenuCall, op, std::move(args)); }

private:
    Value call(ipc::MessageName, std::string const& op, Value args) const;
    std::shared_ptr<ipc::Client> m_client;
};

class RemoteSidebar;

class RemoteWindow final : public platform::Window {
public:
    // The host's main window, or the one it made under `id`.
    explicit RemoteWindow(HostLink link, std::int64_t id = 0) : m_link(std::move(link)), m_id(id) { }
    std::int64_t id() const { return m_id; }

    platform::Rect frame() const override;
    void set_frame(platform::Rect, bool animate) override;
    platform::Size min_size() const override;
    void set_min_size(platform::Size) override;
    platform::Size max_size() const override;
    void set_max_size(platform::Size) override;
    void center() override;
    std::uint32_t style_mask() const override;
    void set_style_mask(std::uint32_t) override;
    bool is_button_enabled(platform::WindowButton) const override;
    void set_button_enabled(platform::WindowButton, bool) override;
    std::string title() const override;
    void set_title(std::string const&) override;
    // The look is the host's business: it set it when it made the window.
    void set_title_hidden(bool) override { }
    void set_titlebar_transparent(bool) override { }
    void set_movable_by_background(bool) override { }
    void set_background(platform::WindowBackground) override;
    void set_frame_autosave_name(std::string const&) override { }
    void set_released_when_closed(bool) override { }
    bool is_visible() const override;
    bool is_key() const override;
    bool is_miniaturized() const override;
    void make_key_and_order_front() override;
    void make_key() override;
    void order_out() override;
    void close() override;
    void miniaturize() override;
    void toggle_full_screen() override;
    // Content views are made by the host; the page reaches the sidebar
    // through sidebar().
    std::shared_ptr<platform::VisualEffectView> add_visual_effect_view_below(platform::Rect, unsigned,
        platform::VisualEffectView::BlendingMode, platform::VisualEffectView::Material, bool) override
    {
        return nullptr;
    }
    std::shared_ptr<platform::DragStrip> add_drag_strip_on_top(platform::Rect) override { return nullptr; }
    ObserverId add_observer(Observer) override;
    void remove_observer(ObserverId) override;

    // The host's sidebar, if its window has one.
    std::shared_ptr<platform::VisualEffectView> sidebar();
    // A notice from the host.
    void deliver(platform::WindowNotice);

private:
    Value state(char const* key) const;
    Value call(std::string const& op, Dictionary args = {}) const;
    HostLink m_link;
    std::int64_t m_id { 0 };
    std::map<ObserverId, Observer> m_observers;
    ObserverId m_next { 0 };
};

class RemoteScreen final : public platform::Screen {
public:
    explicit RemoteScreen(HostLink link) : m_link(std::move(link)) { }
    std::optional<platform::Rect> main_visible_frame() const override;
    std::optional<platform::Rect> main_frame() const override;
    platform::Point mouse_location() const override;

private:
    HostLink m_link;
};

class RemoteApplication final : public platform::Application {
public:
    explicit RemoteApplication(HostLink link) : m_link(std::move(link)) { }
    void terminate() override { m_link.service("application.terminate"); }
    void activate_ignoring_other_apps() override { m_link.service("application.activate"); }
    void hide() override { m_link.service("application.hide"); }
    void unhide() override { m_link.service("application.unhide"); }
    void beep() override { m_link.service("application.beep"); }
    void request_user_attention(platform::AttentionRequest kind) override
    {
        m_link.service("application.request_user_attention", Dictionary { { "kind", static_cast<int>(kind) } });
    }
    // Links reach the host's application delegate, not the page's process.
    void set_url_handler(std::function<void(std::string const&)>) override { }

private:
    HostLink m_link;
};

// The host checks: its dialog offers a newer version.
class RemoteSoftwareUpdater final : public platform::SoftwareUpdater {
public:
    explicit RemoteSoftwareUpdater(HostLink link) : m_link(std::move(link)) { }
    void check_for_updates() override { m_link.service("updates.check"); }

private:
    HostLink m_link;
};

class RemoteIdleClock final : public platform::IdleClock {
public:
    explicit RemoteIdleClock(HostLink link) : m_link(std::move(link)) { }
    double seconds_since_last_input() const override;

private:
    HostLink m_link;
};

class RemoteWorkspace final : public platform::Workspace {
public:
    explicit RemoteWorkspace(HostLink link) : m_link(std::move(link)) { }
    bool open_url(std::string const& url, bool activate) override;
    bool launch_application(std::string const& name) override;
    ObserverId add_observer(Observer) override;
    void remove_observer(ObserverId) override;
    void deliver(Value const& notice);

private:
    HostLink m_link;
    std::map<ObserverId, Observer> m_observers;
    ObserverId m_next { 0 };
};

}
