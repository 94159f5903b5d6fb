/*
 * Simulates windows and the system that owns the keyboard focus, without drawing anything. Frame
 * changes from code, user gestures, zoom and full screen all meet in apply_frame, which updates
 * the contents, autosaves and then posts notices. Visibility, miniaturizing and closing are flags
 * whose order against the notices matters, because observers run synchronously and may read them.
 * FakeWindows loads windows, finds them again through weak references, and makes the others give
 * up key status when one becomes key.
 */
#include "platform/fake/fake_window.h"

#include "platform/fake/fake_web_view.h"
#include "platform/fake/journal.h"
#include "platform/frame_limits.h"
#include "platform/screen.h"
#include "platform/services.h"

#include <algorithm>

namespace pontis::fake {

using platform::WindowNotice;

// A window can exist without a system: it then has no shared autosaves and makes no other window
// resign the key.
FakeWindow::FakeWindow(FakeWindows* system, platform::Rect frame, std::uint32_t style_mask)
    : m_system(system)
    , m_frame(frame)
    , m_style_mask(style_mask)
    , m_autosave(system ? system->m_autosaves : nullptr)
{ }

void FakeWindow::post(WindowNotice notice)
{
    m_observers.notify(notice, *this);
}

// Observers are told last, so they find the new frame stored, the web view and content resized and
// the autosave done. Size and origin are compared separately: a pure move posts only DidMove, a
// change of both posts DidResize first, and an unchanged frame posts nothing though it may still
// be saved.
void FakeWindow::apply_frame(platform::Rect frame, bool animate)
{
    auto old = m_frame;
    m_frame = frame;
    m_last_animate = animate;
    if (auto web_view = m_web_view.lock(); web_view && old.size() != frame.size())
        web_view->set_frame({ 0, 0, frame.width, frame.height });
    if (old.size() != frame.size())
        m_content.content_resized(frame.height);
    if (m_autosave.saves(is_full_screen()))
        m_autosave.save(frame);
    if (old.size() != frame.size())
        post(WindowNotice::DidResize);
    if (old.origin() != frame.origin())
        post(WindowNotice::DidMove);
}

void FakeWindow::set_frame(platform::Rect frame, bool animate)
{
    apply_frame(frame, animate);
}

void FakeWindow::center()
{
    auto* screen = platform::get<platform::Screen>();
    auto visible = screen ? screen->main_visible_frame() : std::nullopt;
    // Without a screen there is nothing to centre on, so the frame stays.
    if (!visible)
        return;
    apply_frame(platform::centered(m_frame, *visible), false);
}

bool FakeWindow::is_button_enabled(platform::WindowButton button) const
{
    auto it = m_buttons_disabled.find(button);
    // Buttons missing from the map count as enabled.
    return it == m_buttons_disabled.end() || !it->second;
}

void FakeWindow::set_frame_autosave_name(std::string const& name)
{
    Journal::note("window: autosave name " + name);
    // Frames in memory fit no screens: any saved frame comes back.
    auto choice = m_autosave.take_name(name, m_frame, std::nullopt);
    // A restored frame goes through apply_frame, so contents and observers follow it. Saving the
    // current frame changes nothing on screen and posts nothing.
    if (choice.step == platform::FrameAutosave::Step::Restore)
        apply_frame(choice.frame, false);
    else if (choice.step == platform::FrameAutosave::Step::SaveCurrent)
        m_autosave.save(m_frame);
}

void FakeWindow::make_key_and_order_front()
{
    // Reopening clears the closed flag, so a later close() posts WillClose again.
    m_closed = false;
    m_autosave.set_open(true);
    // Must come before make_key(), which ignores hidden windows. For a miniaturized window
    // user_deminiaturize() already makes it key, and the second call then returns early.
    m_visible = true;
    if (m_miniaturized)
        user_deminiaturize();
    make_key();
}

void FakeWindow::make_key()
{
    // Only a window on screen can take the keyboard.
    if (!m_visible || m_miniaturized || m_key)
        return;
    // The others resign before this window is marked, so observers of DidBecomeKey don't find two
    // key windows.
    if (m_system)
        m_system->window_became_key(this);
    m_key = true;
    post(WindowNotice::DidBecomeKey);
}

void FakeWindow::order_out()
{
    m_visible = false;
    m_key = false;
}

void FakeWindow::close()
{
    if (m_closed)
        return;
    // Posted while the window still has its visible and key state, so observers can read it as it
    // was. A second close() posts nothing.
    post(WindowNotice::WillClose);
    m_closed = true;
    m_autosave.set_open(false);
    m_visible = false;
    m_key = false;
}

void FakeWindow::miniaturize()
{
    if (!m_visible || m_miniaturized)
        return;
    post(WindowNotice::WillMiniaturize);
    // The window stays marked visible, which lets make_key() succeed when it is deminiaturized.
    m_miniaturized = true;
    m_key = false;
    post(WindowNotice::DidMiniaturize);
}

void FakeWindow::user_deminiaturize()
{
    if (!m_miniaturized)
        return;
    m_miniaturized = false;
    post(WindowNotice::DidDeminiaturize);
    make_key();
}

void FakeWindow::toggle_full_screen()
{
    if (!is_full_screen()) {
        post(WindowNotice::WillEnterFullScreen);
        // Saved before the frame changes, as leaving full screen returns to exactly this frame.
        m_frame_before_full_screen = m_frame;
        // The mask changes before apply_frame, so the autosave check there already runs in the
        // full-screen state. Leaving clears the flag first for the same reason.
        m_style_mask |= platform::StyleMaskFullScreen;
        auto* screen = platform::get<platform::Screen>();
        // Without a screen the window keeps its own frame as the target. On a 1440 by 900 screen
        // with a maximum width of 1000, the result is 1000 by 900 at the screen's origin.
        auto target = screen && screen->main_frame() ? *screen->main_frame() : m_frame;
        // The window grows only as far as its maximum size allows.
        target.width = std::min(target.width, m_max_size.width);
        target.height = std::min(target.height, m_max_size.height);
        apply_frame(target, false);
        post(WindowNotice::DidEnterFullScreen);
        return;
    }
    post(WindowNotice::WillExitFullScreen);
    m_style_mask &= ~platform::StyleMaskFullScreen;
    apply_frame(m_frame_before_full_screen, false);
    post(WindowNotice::DidExitFullScreen);
}

std::shared_ptr<platform::VisualEffectView> FakeWindow::add_visual_effect_view_below(platform::Rect frame, unsigned autoresizing_mask,
    platform::VisualEffectView::BlendingMode blending, platform::VisualEffectView::Material material, bool hidden)
{
    Journal::note("window: visual effect view below");
    auto view = std::make_shared<FakeVisualEffectView>(frame, autoresizing_mask, blending, material, hidden);
    m_content.add_below(view);
    return view;
}

std::shared_ptr<platform::DragStrip> FakeWindow::add_drag_strip_on_top(platform::Rect frame)
{
    Journal::note("window: drag strip on top");
    auto strip = std::make_shared<FakeDragStrip>(frame);
    m_content.add_on_top(strip);
    return strip;
}

platform::Window::ObserverId FakeWindow::add_observer(Observer observer)
{
    Journal::note("window: observer");
    return m_observers.add(std::move(observer));
}

void FakeWindow::user_resize(double width, double height)
{
    if (!(m_style_mask & platform::StyleMaskResizable))
        return;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // forbids; if the limits conflict, the minimum wins. The new y moves with the height: y 100
    // and height 400 put the top at 500, so shrinking to 300 gives y 200.
    width = std::clamp(width, m_min_size.width, std::max(m_min_size.width, m_max_size.width));
    height = std::clamp(height, m_min_size.height, std::max(m_min_size.height, m_max_size.height));
    // Dragging the bottom-right corner keeps the top edge in place.
    apply_frame({ m_frame.x, m_frame.y + m_frame.height - height, width, height }, false);
}

void FakeWindow::user_move(double x, double y)
{
    apply_frame({ x, y, m_frame.width, m_frame.height }, false);
}

void FakeWindow::user_click_close()
{
    // Both the style mask and the button must allow it; close() called from code checks neither.
    if ((m_style_mask & platform::StyleMaskClosable) && is_button_enabled(platform::WindowButton::Close))
        close();
}

void FakeWindow::user_click_miniaturize()
{
    if ((m_style_mask & platform::StyleMaskMiniaturizable) && is_button_enabled(platform::WindowButton::Miniaturize))
        miniaturize();
}

void FakeWindow::user_click_zoom()
{
    if (!is_button_enabled(platform::WindowButton::Zoom) || !(m_style_mask & platform::StyleMaskResizable))
        return;
    auto* screen = platform::get<platform::Screen>();
    // A repeated click doesn't restore the earlier frame: it applies the visible frame again,
    // which posts no notices.
    if (auto visible = screen ? screen->main_visible_frame() : std::nullopt)
        apply_frame(*visible, true);
}

std::optional<platform::LoadedWindow> FakeWindows::load_window_resource(std::string const& name)
{
    Journal::note("windows: load " + name);
    // Counted before the availability check, so failed loads count too.
    ++loads;
    if (!resource_available)
        return std::nullopt;
    auto window = std::make_shared<FakeWindow>(this, resource_frame, resource_style_mask);
    auto web_view = std::make_shared<FakeWebView>("about:blank");
    web_view->set_frame({ 0, 0, resource_frame.width, resource_frame.height });
    window->set_web_view(web_view);
    // The list holds the window weakly and the window holds its web view weakly, so the caller
    // must keep what it gets here.
    m_windows.push_back(window);
    // The resource's window is visible at launch.
    window->make_key_and_order_front();
    return platform::LoadedWindow { window, web_view };
}

// Windows come in loading order, and those already destroyed are skipped.
std::vector<std::shared_ptr<FakeWindow>> FakeWindows::windows() const
{
    std::vector<std::shared_ptr<FakeWindow>> out;
    for (auto const& weak : m_windows) {
        if (auto window = weak.lock())
            out.push_back(window);
    }
    return out;
}

std::shared_ptr<FakeWindow> FakeWindows::key_window() const
{
    for (auto const& window : windows()) {
        if (window->is_key())
            return window;
    }
    return nullptr;
}

std::shared_ptr<FakeWindow> FakeWindows::last_window() const
{
    auto all = windows();
    return all.empty() ? nullptr : all.back();
}

void FakeWindows::window_became_key(FakeWindow* window)
{
    // windows() answers a copy with strong references, so the loop stays valid even if a window's
    // last other owner lets go meanwhile.
    for (auto const& other : windows()) {
        if (other.get() != window)
            other->resign_key();
    }
}

}
