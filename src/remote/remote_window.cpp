#include "remote/remote_window.h"

#include "remote/codec.h"

namespace pontis::remote {

Value HostLink::call(ipc::MessageName name, std::string const& op, Value args) const
{
    if (!m_client)
        return {};
    Dictionary payload { { "op", op } };
    if (!args.is_empty())
        payload.set("args", std::move(args));
    return m_client->request(name, std::move(payload)).member("result");
}

// ^platform::VisualEffectView: the host window's sidebar.
class RemoteSidebar final : public platform::VisualEffectView {
public:
    explicit RemoteSidebar(HostLink link) : m_link(std::move(link)) { }
    platform::Rect frame() const override { return decode_rect(m_link.window("sidebar.state").member("frame")); }
    void set_frame(platform::Rect frame) override { m_link.window("sidebar.set_frame", Dictionary { { "frame", encode(frame) } }); }
    bool is_hidden() const override { return m_link.window("sidebar.state").member("hidden") == Value(true); }
    void set_hidden(bool hidden) override { m_link.window("sidebar.set_hidden", Dictionary { { "hidden", hidden } }); }
    Material material() const override
    {
        return static_cast<Material>(m_link.window("sidebar.state").member("material").number().value_or(1));
    }
    void set_material(Material material) override { m_link.window("sidebar.set_material", Dictionary { { "material", static_cast<int>(material) } }); }

private:
    HostLink m_link;
};

Value RemoteWindow::call(std::string const& op, Dictionary args) const
{
    if (m_id)
        args.set("window", static_cast<double>(m_id));
    return m_link.window(op, std::move(args));
}

platform::Rect RemoteWindow::frame() const
{
    return decode_rect(call("frame"));
}

void RemoteWindow::set_background(platform::WindowBackground background)
{
    call("set_background", { { "background", static_cast<int>(background) } });
}

void RemoteWindow::set_frame(platform::Rect frame, bool animate)
{
    call("set_frame", { { "frame", encode(frame) }, { "animate", animate } });
}

platform::Size RemoteWindow::min_size() const
{
    return decode_size(call("min_size"));
}

void RemoteWindow::set_min_size(platform::Size size)
{
    call("set_min_size", { { "size", encode(size) } });
}

platform::Size RemoteWindow::max_size() const
{
    return decode_size(call("max_size"));
}

void RemoteWindow::set_max_size(platform::Size size)
{
    call("set_max_size", { { "size", encode(size) } });
}

void RemoteWindow::center()
{
    call("center");
}

std::uint32_t RemoteWindow::style_mask() const
{
    return static_cast<std::uint32_t>(call("style_mask").number().value_or(0));
}

void RemoteWindow::set_style_mask(std::uint32_t mask)
{
    call("set_style_mask", { { "mask", static_cast<double>(mask) } });
}

bool RemoteWindow::is_button_enabled(platform::WindowButton button) const
{
    return call("is_button_enabled", { { "button", static_cast<int>(button) } }) == Value(true);
}

void RemoteWindow::set_button_enabled(platform::WindowButton button, bool enabled)
{
    call("set_button_enabled", { { "button", static_cast<int>(button) }, { "enabled", enabled } });
}

std::string RemoteWindow::title() const
{
    return call("title").string_or();
}

void RemoteWindow::set_title(std::string const& title)
{
    call("set_title", { { "title", title } });
}

Value RemoteWindow::state(char const* key) const
{
    return call("state").member(key);
}

bool RemoteWindow::is_visible() const
{
    return state("visible") == Value(true);
}

bool RemoteWindow::is_key() const
{
    return state("key") == Value(true);
}

bool RemoteWindow::is_miniaturized() const
{
    return state("miniaturized") == Value(true);
}

void RemoteWindow::make_key_and_order_front()
{
    call("make_key_and_order_front");
}

void RemoteWindow::make_key()
{
    call("make_key");
}

void RemoteWindow::order_out()
{
    call("order_out");
}

void RemoteWindow::close()
{
    call("close");
}

void RemoteWindow::miniaturize()
{
    call("miniaturize");
}

void RemoteWindow::toggle_full_screen()
{
    call("toggle_full_screen");
}

platform::Window::ObserverId RemoteWindow::add_observer(Observer observer)
{
    m_observers.emplace(++m_next, std::move(observer));
    return m_next;
}

void RemoteWindow::remove_observer(ObserverId id)
{
    m_observers.erase(id);
}

std::shared_ptr<platform::VisualEffectView> RemoteWindow::sidebar()
{
    if (m_link.window("sidebar.state").is_empty())
        return nullptr;
    return std::make_shared<RemoteSidebar>(m_link);
}

void RemoteWindow::deliver(platform::WindowNotice notice)
{
    auto observers = m_observers;
    for (auto const& [id, observer] : observers)
        observer(notice, *this);
}

std::optional<platform::Rect> RemoteScreen::main_visible_frame() const
{
    Value frame = m_link.service("screen.main_visible_frame");
    return frame.is_array() ? std::optional(decode_rect(frame)) : std::nullopt;
}

std::optional<platform::Rect> RemoteScreen::main_frame() const
{
    Value frame = m_link.service("screen.main_frame");
    return frame.is_array() ? std::optional(decode_rect(frame)) : std::nullopt;
}

platform::Point RemoteScreen::mouse_location() const
{
    return decode_point(m_link.service("screen.mouse_location"));
}

double RemoteIdleClock::seconds_since_last_input() const
{
    return m_link.service("idle.seconds").number().value_or(0);
}

bool RemoteWorkspace::open_url(std::string const& url, bool activate)
{
    return m_link.service("workspace.open_url", Dictionary { { "url", url }, { "activate", activate } }) == Value(true);
}

bool RemoteWorkspace::launch_application(std::string const& name)
{
    return m_link.service("workspace.launch_application", Dictionary { { "name", name } }) == Value(true);
}

platform::Workspace::ObserverId RemoteWorkspace::add_observer(Observer observer)
{
    m_observers.emplace(++m_next, std::move(observer));
    return m_next;
}

void RemoteWorkspace::remove_observer(ObserverId id)
{
    m_observers.erase(id);
}

void RemoteWorkspace::deliver(Value const& notice)
{
    auto kind = static_cast<platform::WorkspaceNotice>(notice.member("notice").number().value_or(0));
    std::optional<platform::RunningApplication> app;
    if (notice.as_dictionary().contains("localizedName") || notice.as_dictionary().contains("bundleURL")) {
        app = platform::RunningApplication {};
        if (auto name = notice.member("localizedName"); name.is_string())
            app->localized_name = name.as_string();
        if (auto url = notice.member("bundleURL"); url.is_string())
            app->bundle_url = url.as_string();
    }
    auto observers = m_observers;
    for (auto const& [id, observer] : observers)
        observer(kind, app);
}

}
