#pragma once

// A window of the host as the web process sees it: the main one (target 0)
// or one the host made for a page. Each call is a blocking request answered
// from the host's cached state; notices reach observers on the main loop.

#include "platform/observers.h"
#include "platform/window.h"
#include "remote/host_link.h"

#include <memory>

namespace pontis::remote {

class RemoteWindow final : public platform::Window {
public:
    explicit RemoteWindow(HostLink link, std::int64_t id = 0)
        : m_host(std::move(link), id)
    { }
    std::int64_t id() const { return m_host.target(); }

    platform::Rect frame() const override { return m_host.call<&Window::frame>(); }
    void set_frame(platform::Rect frame, bool animate) override { m_host.call<&Window::set_frame>(frame, animate); }
    void set_origin(platform::Point origin) override { m_host.call<&Window::set_origin>(origin); }
    platform::Size min_size() const override { return m_host.call<&Window::min_size>(); }
    void set_min_size(platform::Size size) override { m_host.call<&Window::set_min_size>(size); }
    platform::Size max_size() const override { return m_host.call<&Window::max_size>(); }
    void set_max_size(platform::Size size) override { m_host.call<&Window::set_max_size>(size); }
    void center() override { m_host.call<&Window::center>(); }
    std::uint32_t style_mask() const override { return m_host.call<&Window::style_mask>(); }
    void set_style_mask(std::uint32_t mask) override { m_host.call<&Window::set_style_mask>(mask); }
    bool is_button_enabled(platform::WindowButton button) const override { return m_host.call<&Window::is_button_enabled>(button); }
    void set_button_enabled(platform::WindowButton button, bool on) override { m_host.call<&Window::set_button_enabled>(button, on); }
    std::string title() const override { return m_host.call<&Window::title>(); }
    void set_title(std::string const& title) override { m_host.call<&Window::set_title>(title); }
    // The look is the host's business: it set it when it made the window.
    void set_title_hidden(bool) override { }
    void set_titlebar_transparent(bool) override { }
    void set_movable_by_background(bool) override { }
    void set_background(platform::WindowBackground background) override { m_host.call<&Window::set_background>(background); }
    void set_frame_autosave_name(std::string const&) override { }
    void set_released_when_closed(bool) override { }
    bool is_visible() const override { return m_host.call<&Window::is_visible>(); }
    bool is_key() const override { return m_host.call<&Window::is_key>(); }
    bool is_miniaturized() const override { return m_host.call<&Window::is_miniaturized>(); }
    bool is_full_screen() const override { return m_host.call<&Window::is_full_screen>(); }
    void make_key_and_order_front() override { m_host.call<&Window::make_key_and_order_front>(); }
    void make_key() override { m_host.call<&Window::make_key>(); }
    void order_out() override { m_host.call<&Window::order_out>(); }
    void close() override { m_host.call<&Window::close>(); }
    void miniaturize() override { m_host.call<&Window::miniaturize>(); }
    void toggle_full_screen() override { m_host.call<&Window::toggle_full_screen>(); }
    // Content views are made by the host; the page reaches the sidebar
    // through sidebar().
    std::shared_ptr<platform::VisualEffectView> add_visual_effect_view_below(
        platform::Rect, unsigned, platform::VisualEffectView::BlendingMode, platform::VisualEffectView::Material, bool) override
    {
        return nullptr;
    }
    std::shared_ptr<platform::DragStrip> add_drag_strip_on_top(platform::Rect) override { return nullptr; }
    ObserverId add_observer(Observer observer) override { return m_observers.add(std::move(observer)); }
    void remove_observer(ObserverId id) override { m_observers.remove(id); }

    // The host window's sidebar, if it has one.
    std::shared_ptr<platform::VisualEffectView> sidebar();
    // A notice from the host.
    void deliver(platform::WindowNotice);

private:
    Proxy<platform::Window> m_host;
    platform::Observers<Observer> m_observers;
};

}
