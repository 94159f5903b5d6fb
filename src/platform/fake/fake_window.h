#pragma once

// Windows in memory: frames, style masks, buttons, key and front state, full
// screen, miniaturising, content views and notices, with the autosaved
// frames of a preferences file. Tests play the user (drag, resize, click the
// standard buttons) and the system.

#include "platform/content_views.h"
#include "platform/frame_autosave.h"
#include "platform/observers.h"
#include "platform/window.h"
#include "platform/windows.h"

#include <map>
#include <memory>
#include <vector>

namespace pontis::fake {

class FakeWebView;
class FakeWindows;

// The content views keep their state by the shared rules; the fake only
// lets a test play the user on them.
class FakeVisualEffectView final : public platform::KeptVisualEffectView {
public:
    using KeptVisualEffectView::KeptVisualEffectView;
};

class FakeDragStrip final : public platform::KeptDragStrip {
public:
    using KeptDragStrip::KeptDragStrip;
};

class FakeWindow final : public platform::Window, public std::enable_shared_from_this<FakeWindow> {
public:
    explicit FakeWindow(FakeWindows* system, platform::Rect frame, std::uint32_t style_mask);

    // ^platform::Window
    platform::Rect frame() const override { return m_frame; }
    void set_frame(platform::Rect, bool animate) override;
    platform::Size min_size() const override { return m_min_size; }
    void set_min_size(platform::Size size) override { m_min_size = size; }
    platform::Size max_size() const override { return m_max_size; }
    void set_max_size(platform::Size size) override { m_max_size = size; }
    void center() override;
    std::uint32_t style_mask() const override { return m_style_mask; }
    void set_style_mask(std::uint32_t mask) override { m_style_mask = mask; }
    bool is_button_enabled(platform::WindowButton button) const override;
    void set_button_enabled(platform::WindowButton button, bool enabled) override { m_buttons_disabled[button] = !enabled; }
    std::string title() const override { return m_title; }
    void set_title(std::string const& title) override { m_title = title; }
    void set_title_hidden(bool hidden) override { title_hidden = hidden; }
    void set_titlebar_transparent(bool transparent) override { titlebar_transparent = transparent; }
    void set_movable_by_background(bool movable) override { movable_by_background = movable; }
    void set_background(platform::WindowBackground background) override { this->background = background; }
    void set_frame_autosave_name(std::string const&) override;
    void set_released_when_closed(bool released) override { released_when_closed = released; }
    bool is_visible() const override { return m_visible; }
    bool is_key() const override { return m_key; }
    bool is_miniaturized() const override { return m_miniaturized; }
    bool is_full_screen() const override { return (m_style_mask & platform::StyleMaskFullScreen) != 0; }
    void make_key_and_order_front() override;
    void make_key() override;
    void order_out() override;
    void close() override;
    void miniaturize() override;
    void toggle_full_screen() override;
    std::shared_ptr<platform::VisualEffectView> add_visual_effect_view_below(platform::Rect, unsigned autoresizing_mask,
        platform::VisualEffectView::BlendingMode, platform::VisualEffectView::Material, bool hidden) override;
    std::shared_ptr<platform::DragStrip> add_drag_strip_on_top(platform::Rect) override;
    ObserverId add_observer(Observer) override;
    void remove_observer(ObserverId id) override { m_observers.remove(id); }

    // The user, through the window's frame and buttons.
    void user_resize(double width, double height);
    void user_move(double x, double y);
    void user_click_close();
    void user_click_miniaturize();
    void user_click_zoom();
    void user_deminiaturize();
    // The system resigns key state when another window becomes key.
    void resign_key() { m_key = false; }

    bool is_closed() const { return m_closed; }
    bool last_frame_animated() const { return m_last_animate; }
    std::string const& autosave_name() const { return m_autosave.name(); }
    // Content views, back to front (the web view is not among them).
    std::vector<std::shared_ptr<platform::View>> const& views() const { return m_content.views(); }
    std::shared_ptr<FakeWebView> web_view() const { return m_web_view.lock(); }
    void set_web_view(std::shared_ptr<FakeWebView> const& web_view) { m_web_view = web_view; }
    std::size_t observer_count() const { return m_observers.size(); }

    bool title_hidden { false };
    bool titlebar_transparent { false };
    bool movable_by_background { false };
    bool released_when_closed { false };
    platform::WindowBackground background { platform::WindowBackground::Default };

private:
    void post(platform::WindowNotice);
    void apply_frame(platform::Rect, bool animate);

    FakeWindows* m_system;
    platform::Rect m_frame;
    platform::Rect m_frame_before_full_screen;
    platform::Size m_min_size { 0, 0 };
    platform::Size m_max_size { platform::UnlimitedSize, platform::UnlimitedSize };
    std::uint32_t m_style_mask;
    std::map<platform::WindowButton, bool> m_buttons_disabled;
    std::string m_title;
    platform::FrameAutosave m_autosave;
    bool m_visible { false };
    bool m_key { false };
    bool m_miniaturized { false };
    bool m_closed { false };
    bool m_last_animate { false };
    platform::ContentViews m_content;
    std::weak_ptr<FakeWebView> m_web_view;
    platform::Observers<Observer> m_observers;
};

// The window system: makes windows from the window resource, keeps which
// one is key and the frames saved under autosave names.
class FakeWindows final : public platform::Windows {
public:
    std::optional<platform::LoadedWindow> load_window_resource(std::string const& name) override;

    // What the window resource gives a new window.
    platform::Rect resource_frame { 100, 100, 1000, 700 };
    std::uint32_t resource_style_mask { platform::StyleMaskTitled | platform::StyleMaskClosable | platform::StyleMaskMiniaturizable
        | platform::StyleMaskResizable };
    bool resource_available { true };

    std::vector<std::shared_ptr<FakeWindow>> windows() const;
    std::shared_ptr<FakeWindow> key_window() const;
    std::shared_ptr<FakeWindow> last_window() const;
    int loads { 0 };

    // The frames saved under autosave names.
    platform::SavedFramesInMemory& saved_frames() const { return *m_saved_frames; }

private:
    friend class FakeWindow;
    void window_became_key(FakeWindow*);
    std::vector<std::weak_ptr<FakeWindow>> m_windows;
    std::shared_ptr<platform::SavedFramesInMemory> m_saved_frames { std::make_shared<platform::SavedFramesInMemory>() };
    std::shared_ptr<platform::FrameAutosaves> m_autosaves { std::make_shared<platform::FrameAutosaves>(m_saved_frames) };
};

}
