#pragma once

// A shell window on GTK: an undecorated toplevel whose whole content is an
// overlay (sidebar behind, web view, drag strip and the standard buttons on
// top), so the page runs under a transparent title area. The frame is kept
// in page coordinates and updated from configure events, so queries never
// ask the X server.

#include "platform/content_views.h"
#include "platform/frame_autosave.h"
#include "platform/gtk/gtk_move_coalescer.h"
#include "platform/observers.h"
#include "platform/window.h"

#include <gtk/gtk.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace pontis::gtk {

class GtkShellWindow final : public platform::Window, public std::enable_shared_from_this<GtkShellWindow> {
public:
    using Rect = platform::Rect;

    // The window keeps its autosave name and frames with `autosaves`.
    GtkShellWindow(platform::Rect frame, std::shared_ptr<platform::FrameAutosaves> autosaves);
    ~GtkShellWindow() override;

    GtkWindow* widget() const { return m_window; }
    // Shows the application's main menu from a window's menu button or F10.
    using MenuPresenter = std::function<void(GtkWidget* anchor, GdkEvent const* event)>;
    static void set_menu_presenter(MenuPresenter);
    // The web view's widget goes here, above the sidebar.
    void set_content(GtkWidget* web_view);
    // What the page shows where it draws nothing: the sidebar's colour while
    // it is shown (a web view cannot show the widgets behind it without a
    // compositor), the window's otherwise.
    void update_page_backdrop();
    double content_height() const { return m_frame.height; }
    double content_width() const { return m_frame.width; }

    // ^platform::Window
    platform::Rect frame() const override { return m_frame; }
    void set_frame(platform::Rect, bool animate) override;
    void set_origin(platform::Point) override;
    std::optional<std::vector<platform::Rect>> screens_moves_fit() const override;
    platform::Size min_size() const override { return m_min_size; }
    void set_min_size(platform::Size) override;
    platform::Size max_size() const override { return m_max_size; }
    void set_max_size(platform::Size) override;
    void center() override;
    std::uint32_t style_mask() const override { return m_style_mask; }
    void set_style_mask(std::uint32_t) override;
    bool is_button_enabled(platform::WindowButton) const override;
    void set_button_enabled(platform::WindowButton, bool) override;
    std::string title() const override { return m_title; }
    void set_title(std::string const&) override;
    void set_title_hidden(bool) override { }
    void set_titlebar_transparent(bool) override { }
    void set_movable_by_background(bool) override { }
    void set_background(platform::WindowBackground) override;
    void set_frame_autosave_name(std::string const&) override;
    void set_released_when_closed(bool released) override { m_released_when_closed = released; }
    bool is_visible() const override;
    bool is_key() const override;
    bool is_miniaturized() const override { return m_miniaturized; }
    bool is_full_screen() const override { return m_full_screen; }
    void make_key_and_order_front() override;
    void make_key() override;
    void order_out() override;
    void close() override;
    void miniaturize() override;
    void toggle_full_screen() override;
    std::shared_ptr<platform::VisualEffectView> add_visual_effect_view_below(Rect frame, unsigned autoresizing_mask,
        platform::VisualEffectView::BlendingMode, platform::VisualEffectView::Material, bool hidden) override;
    std::shared_ptr<platform::DragStrip> add_drag_strip_on_top(Rect frame) override;
    ObserverId add_observer(Observer observer) override { return m_observers.add(std::move(observer)); }
    void remove_observer(ObserverId id) override { m_observers.remove(id); }

private:
    static gboolean on_configure(GtkWidget*, GdkEventConfigure*, gpointer);
    void request_root_geometry(GdkRectangle root, bool resize = true);
    static gboolean on_window_state(GtkWidget*, GdkEventWindowState*, gpointer);
    static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer);
    static void on_active_changed(GObject*, GParamSpec*, gpointer);
    static gboolean on_animation_step(gpointer);
    static gboolean on_move_due(gpointer);
    void cancel_pending_move();
    // The frame set next asks the display itself: the pending move is only told.
    void finish_pending_move();
    static gboolean on_key_press(GtkWidget*, GdkEventKey*, gpointer);

    void post(platform::WindowNotice);
    void apply_frame(Rect, bool from_system);
    void apply_geometry_hints();
    void layout_views();
    void save_frame();
    static gboolean on_save_due(gpointer);
    void write_pending_save();
    void build_buttons();
    void raise_buttons();
    bool window_manager_supports(char const* hint) const;

    GtkWindow* m_window { nullptr };
    GtkWidget* m_overlay { nullptr };
    GtkWidget* m_back { nullptr };
    GtkWidget* m_buttons { nullptr };
    GtkWidget* m_button_widgets[3] {};
    GtkWidget* m_menu_button { nullptr };
    GtkWidget* m_web_view { nullptr };
    bool m_backdrop_set { false };
    // The main window's frame in page coordinates: the truth. The page's
    // writes and the system's configure events both land here; the host's
    // copy of it (host::StateCopy, window.frame) is computed again from
    // frame() after every request and at every turn of the main loop, and
    // a move answered ahead (host::Landing<&Window::set_origin>) puts into
    // that copy what set_origin will leave here, by the same fit. Nothing
    // writes a copy back. See docs/ARCHITECTURE.md, "The main window's frame".
    Rect m_frame;
    Rect m_frame_before_full_screen;
    platform::Size m_min_size { 0, 0 };
    platform::Size m_max_size { platform::UnlimitedSize, platform::UnlimitedSize };
    std::uint32_t m_style_mask { platform::StyleMaskTitled | platform::StyleMaskClosable | platform::StyleMaskMiniaturizable
        | platform::StyleMaskResizable };
    std::string m_title;
    platform::FrameAutosave m_autosave;
    std::optional<Rect> m_pending_save;
    guint m_save_source { 0 };
    bool m_released_when_closed { false };
    bool m_miniaturized { false };
    bool m_full_screen { false };
    // Asked of the window manager, not yet reported.
    bool m_entering_full_screen { false };
    bool m_was_active { false };
    platform::Observers<Observer> m_observers;
    platform::ContentViews m_content;
    // An animated frame change in progress.
    Rect m_animation_from, m_animation_to;
    gint64 m_animation_start { 0 };
    guint m_animation_source { 0 };
    // A move for the page, asked of the display once pending requests are served.
    guint m_move_source { 0 };
    // The geometry last asked of the display, until it reports it: reports
    // in between answer earlier requests and would undo this one.
    std::unique_ptr<GtkMoveCoalescer> m_move_coalescer;
    std::optional<GdkRectangle> m_requested;
    gint64 m_requested_at { 0 };
};

}
