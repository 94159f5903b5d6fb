/*
 * Drives one undecorated top-level GTK window: its own title buttons, a web page laid over native
 * views, and a frame kept in page coordinates. Frame changes asked for by the program pass through
 * apply_frame, or through the batched path in set_origin, and leave as a geometry request; the
 * display's answers come back through on_configure. m_frame is the shared truth on both paths and
 * may run ahead of the display while a request, a batch or an animation is open. Saving and
 * minimised or full-screen state follow the same pattern: a flag or pending value is set, then
 * observers are told.
 */
#include "platform/gtk/gtk_window.h"

#include "platform/frame_limits.h"

#include "platform/gtk/gtk_content_views.h"
#include "platform/gtk/gtk_dock_tile.h"
#include "platform/gtk/gtk_screen.h"
#include "platform/services.h"

#include <algorithm>
#include <cmath>
#include <gdk/gdkx.h>
#include <webkit2/webkit2.h>

namespace pontis::gtk {

using platform::WindowNotice;

namespace {

// How long frame changes settle before they are saved, in ms.
constexpr guint FrameSaveDelayMs = 500;

// How long a page's moves gather before the display is asked, in ms: well
// under a frame.
constexpr guint MoveBatchMs = 4;

// How long the display may take to report a requested geometry, in µs.
constexpr gint64 RequestPatience = 1'000'000;

// update_page_backdrop repeats the window and sidebar colours as numbers (#f2f3f7 is 242, 243,
// 247), so a colour changed here has to change there too, or the page's backdrop no longer matches
// what surrounds it.
constexpr char const* window_css = R"CSS(
.pontis-window { background-color: #f2f3f7; }
.pontis-window.clear { background-color: transparent; }
.pontis-sidebar { background-color: rgba(228, 231, 240, 0.92); }
.pontis-sidebar.dark { background-color: rgba(40, 42, 50, 0.92); }
.pontis-buttons button { min-width: 12px; min-height: 12px; padding: 0; margin: 0 4px 0 0; border-radius: 7px;
  border: 1px solid rgba(0,0,0,0.15); box-shadow: none; background-image: none; }
.pontis-buttons button.close { background-color: #ff5f57; }
.pontis-buttons button.minimize { background-color: #febc2e; }
.pontis-buttons button.zoom { background-color: #28c840; }
.pontis-buttons button:disabled { background-color: #d0d0d0; }
.pontis-buttons button.pontis-menu-button { min-width: 18px; min-height: 12px; padding: 0 5px; border-radius: 6px; border: 0;
  background-color: rgba(120,120,130,0.18); color: #333; font-size: 10px; }
)CSS";

// The provider is added for the whole screen, so one installation serves every window and the
// static flag makes later calls return at once. The screen keeps its own reference, which is why
// ours can be dropped.
void install_css()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, window_css, -1, nullptr);
    gtk_style_context_add_provider_for_screen(
        gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);
}

// One presenter is shared by all windows. It is empty until set_menu_presenter is called, so
// callers test it before use: calling an empty std::function throws.
GtkShellWindow::MenuPresenter& menu_presenter()
{
    static GtkShellWindow::MenuPresenter presenter;
    return presenter;
}

// Rounds to whole pixels for GTK's hints: 99.5 gives 100, and negative sizes and NaN give 0.
// Anything from 1e9 up counts as unlimited and becomes G_MAXINT / 4 (536870911), which leaves GTK
// room to add to it without overflowing an int.
int clamp_size(double size)
{
    return size >= 1e9 ? G_MAXINT / 4 : static_cast<int>(std::lround(std::max(0.0, size)));
}

}

GtkShellWindow::GtkShellWindow(platform::Rect frame, std::shared_ptr<platform::FrameAutosaves> autosaves)
    : m_frame(frame)
    , m_autosave(std::move(autosaves))
{
    install_css();
    m_window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    // GTK holds its own reference to a top-level window and drops it on destroy. This extra one
    // keeps m_window valid until the destructor releases it.
    g_object_ref_sink(m_window);
    gtk_window_set_decorated(m_window, FALSE);
    // A visual with alpha lets a transparent page show the sidebar behind it.
    if (GdkVisual* rgba = gdk_screen_get_rgba_visual(gtk_widget_get_screen(GTK_WIDGET(m_window))))
        gtk_widget_set_visual(GTK_WIDGET(m_window), rgba);
    gtk_style_context_add_class(gtk_widget_get_style_context(GTK_WIDGET(m_window)), "pontis-window");
    m_overlay = gtk_overlay_new();
    m_back = gtk_fixed_new();
    gtk_container_add(GTK_CONTAINER(m_overlay), m_back);
    gtk_container_add(GTK_CONTAINER(m_window), m_overlay);
    build_buttons();
    g_signal_connect(m_window, "configure-event", G_CALLBACK(on_configure), this);
    m_move_coalescer = std::make_unique<GtkMoveCoalescer>(m_window, this);
    g_signal_connect(m_window, "window-state-event", G_CALLBACK(on_window_state), this);
    g_signal_connect(m_window, "delete-event", G_CALLBACK(on_delete), this);
    g_signal_connect(m_window, "notify::is-active", G_CALLBACK(on_active_changed), this);
    g_signal_connect(m_window, "key-press-event", G_CALLBACK(on_key_press), this);
    // m_frame already holds this frame, so unless fitting changes it there is no layout and no
    // notice. The call is still needed to send the first geometry request, which includes the size
    // because the window is not mapped yet.
    apply_frame(frame, false);
    gtk_widget_show_all(m_overlay);
}

// The timers hold a bare pointer to this object, so they must go before it does. A batched move is
// cancelled without a DidMove, but a frame waiting to be saved is still written. The window's
// handlers are disconnected before gtk_widget_destroy, so that signals sent during destruction do
// not reach a half-destroyed object.
GtkShellWindow::~GtkShellWindow()
{
    if (m_animation_source)
        g_source_remove(m_animation_source);
    if (m_save_source)
        g_source_remove(m_save_source);
    cancel_pending_move();
    write_pending_save();
    m_move_coalescer.reset();
    g_signal_handlers_disconnect_by_data(m_window, this);
    gtk_widget_destroy(GTK_WIDGET(m_window));
    g_object_unref(m_window);
}

void GtkShellWindow::build_buttons()
{
    m_buttons = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    gtk_style_context_add_class(gtk_widget_get_style_context(m_buttons), "pontis-buttons");
    gtk_widget_set_halign(m_buttons, GTK_ALIGN_START);
    gtk_widget_set_valign(m_buttons, GTK_ALIGN_START);
    gtk_widget_set_margin_start(m_buttons, 12);
    gtk_widget_set_margin_top(m_buttons, 6);
    // The order matters: set_style_mask uses these indices directly, and is_button_enabled and
    // set_button_enabled cast a WindowButton to an index into the same array.
    char const* classes[] = { "close", "minimize", "zoom" };
    char const* tips[] = { "Close", "Minimise", "Zoom" };
    for (int i = 0; i < 3; ++i) {
        GtkWidget* button = gtk_button_new();
        gtk_widget_set_tooltip_text(button, tips[i]);
        gtk_widget_set_can_focus(button, FALSE);
        gtk_style_context_add_class(gtk_widget_get_style_context(button), classes[i]);
        gtk_box_pack_start(GTK_BOX(m_buttons), button, FALSE, FALSE, 0);
        m_button_widgets[i] = button;
    }
    g_signal_connect_swapped(m_button_widgets[0], "clicked", G_CALLBACK(+[](GtkShellWindow* self) { self->close(); }), this);
    g_signal_connect_swapped(m_button_widgets[1], "clicked", G_CALLBACK(+[](GtkShellWindow* self) { self->miniaturize(); }), this);
    g_signal_connect_swapped(m_button_widgets[2], "clicked", G_CALLBACK(+[](GtkShellWindow* self) {
        if (gtk_window_is_maximized(self->m_window))
            gtk_window_unmaximize(self->m_window);
        else
            gtk_window_maximize(self->m_window);
    }),
        this);
    gtk_overlay_add_overlay(GTK_OVERLAY(m_overlay), m_buttons);

    // The main menu: a button beside the standard ones, and F10. (One
    // overlay child for all of them: GTK stacks sibling overlay windows
    // unreliably without a compositor.)
    m_menu_button = gtk_button_new_with_label("☰");
    gtk_widget_set_tooltip_text(m_menu_button, "Menu (F10)");
    gtk_widget_set_can_focus(m_menu_button, FALSE);
    gtk_style_context_add_class(gtk_widget_get_style_context(m_menu_button), "pontis-menu-button");
    gtk_widget_set_margin_start(m_menu_button, 8);
    g_signal_connect(m_menu_button, "button-press-event", G_CALLBACK(+[](GtkWidget* button, GdkEvent* event, gpointer) -> gboolean {
        if (menu_presenter())
            menu_presenter()(button, event);
        // TRUE ends the press here, so the button never starts its own click handling while the
        // menu is open.
        return TRUE;
    }),
        nullptr);
    gtk_box_pack_start(GTK_BOX(m_buttons), m_menu_button, FALSE, FALSE, 0);
}

void GtkShellWindow::set_menu_presenter(MenuPresenter presenter)
{
    menu_presenter() = std::move(presenter);
}

// The default modifier mask leaves out Caps Lock and Num Lock, so F10 works with either on, while
// Shift+F10 or Ctrl+F10 goes on to the page. The menu hangs from the menu button, as it does for a
// mouse press.
gboolean GtkShellWindow::on_key_press(GtkWidget*, GdkEventKey* event, gpointer data)
{
    auto* self = static_cast<GtkShellWindow*>(data);
    if (event->keyval != GDK_KEY_F10 || (event->state & gtk_accelerator_get_default_mod_mask()) || !menu_presenter())
        return FALSE;
    menu_presenter()(self->m_menu_button, reinterpret_cast<GdkEvent*>(event));
    return TRUE;
}

// Chooses the colour behind a page that does not draw its own. With a sidebar shown it is the
// sidebar's colour made opaque; without one it is fully transparent under a compositor, and the
// light window colour where there is none.
void GtkShellWindow::update_page_backdrop()
{
    if (!m_web_view || !WEBKIT_IS_WEB_VIEW(m_web_view))
        return;
    GdkRGBA current;
    // An opaque colour may also be one this method set earlier. m_backdrop_set tells the two
    // apart: without it, the first opaque backdrop would look like the page's own and could never
    // be changed again.
    webkit_web_view_get_background_color(WEBKIT_WEB_VIEW(m_web_view), &current);
    // A page that draws its own background keeps it.
    if (current.alpha == 1 && !m_backdrop_set)
        return;
    GdkRGBA color { 0, 0, 0, 0 };
    bool composited = gdk_screen_is_composited(gtk_widget_get_screen(GTK_WIDGET(m_window)));
    if (auto sidebar = m_content.shown_effect()) {
        bool dark = sidebar->material() == platform::VisualEffectView::Material::Dark;
        color = dark ? GdkRGBA { 40 / 255.0, 42 / 255.0, 50 / 255.0, 1 } : GdkRGBA { 228 / 255.0, 231 / 255.0, 240 / 255.0, 1 };
    }
    if (color.alpha == 0 && !composited)
        color = GdkRGBA { 242 / 255.0, 243 / 255.0, 247 / 255.0, 1 };
    m_backdrop_set = true;
    webkit_web_view_set_background_color(WEBKIT_WEB_VIEW(m_web_view), &color);
}

void GtkShellWindow::set_content(GtkWidget* web_view)
{
    m_web_view = web_view;
    gtk_overlay_add_overlay(GTK_OVERLAY(m_overlay), web_view);
    // The buttons and drag strips stay above the page.
    gtk_overlay_reorder_overlay(GTK_OVERLAY(m_overlay), web_view, 0);
    gtk_widget_show(web_view);
}

void GtkShellWindow::post(WindowNotice notice)
{
    m_observers.notify(notice, *this);
}

// On anything but X11 the answer is yes, so the fallbacks in miniaturize and toggle_full_screen
// run only on X11. The hint must be a string that lives for the whole program, since the atom
// table keeps the pointer.
bool GtkShellWindow::window_manager_supports(char const* hint) const
{
    GdkScreen* screen = gtk_widget_get_screen(GTK_WIDGET(m_window));
    if (!GDK_IS_X11_SCREEN(screen))
        return true;
    return gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern_static_string(hint));
}

// With from_system true the display has already decided: the frame is neither fitted nor requested
// again, which would start an argument with the window manager. Otherwise m_frame is stored first
// because the hints read it, and the hints precede the resize: a fixed 400x300 window going to
// 500x300 must have its limits at 500x300 before GTK is asked. Notices come last, so observers
// find the new frame and layout in place; one call may post both.
void GtkShellWindow::apply_frame(Rect frame, bool from_system)
{
    if (!from_system)
        frame = platform::fit_to_screens(frame, m_frame, ScreenSpace::monitors());
    Rect old = m_frame;
    m_frame = frame;
    if (!from_system) {
        // A window the user may not resize is held at its size by the
        // hints, so they move with a size set here.
        if (!(m_style_mask & platform::StyleMaskResizable) && old.size() != frame.size())
            apply_geometry_hints();
        request_root_geometry(ScreenSpace::to_root(frame), old.size() != frame.size());
    }
    if (old.size() != frame.size())
        layout_views();
    save_frame();
    if (old.size() != frame.size())
        post(WindowNotice::DidResize);
    if (old.origin() != frame.origin())
        post(WindowNotice::DidMove);
}

void GtkShellWindow::set_origin(platform::Point origin)
{
    if (m_animation_source) {
        g_source_remove(m_animation_source);
        m_animation_source = 0;
    }
    // An unmapped window has no drag to keep up with, so the move takes the direct path and is
    // requested and announced at once.
    if (!gtk_widget_get_mapped(GTK_WIDGET(m_window))) {
        set_frame({ origin.x, origin.y, m_frame.width, m_frame.height }, false);
        return;
    }
    // A page dragging its window moves it on every mouse event: the frame
    // changes at once, the display is asked (and observers hear of the move)
    // once the page's calls pause.
    Rect frame = platform::fit_to_screens({ origin.x, origin.y, m_frame.width, m_frame.height }, m_frame, *screens_moves_fit());
    // m_frame already includes batched moves, so an equal frame means nothing to do only when no
    // batch is waiting.
    if (frame == m_frame && !m_move_source)
        return;
    m_move_coalescer->will_move();
    m_frame = frame;
    save_frame();
    // Later calls do not restart the timer, so a steady stream of moves cannot hold it off: calls
    // at 0, 1 and 3 ms give one request at about 4 ms, carrying the third position.
    if (!m_move_source)
        m_move_source = g_timeout_add(MoveBatchMs, on_move_due, this);
}

std::optional<std::vector<platform::Rect>> GtkShellWindow::screens_moves_fit() const
{
    return ScreenSpace::monitors();
}

// The id is cleared first because this source ends on return. An observer of DidMove may call
// set_origin again, and that has to be able to start a new timer whose id is not then overwritten.
gboolean GtkShellWindow::on_move_due(gpointer data)
{
    auto* self = static_cast<GtkShellWindow*>(data);
    self->m_move_source = 0;
    self->request_root_geometry(ScreenSpace::to_root(self->m_frame), false);
    self->post(WindowNotice::DidMove);
    return G_SOURCE_REMOVE;
}

void GtkShellWindow::cancel_pending_move()
{
    if (m_move_source) {
        g_source_remove(m_move_source);
        m_move_source = 0;
    }
}

// Announces a batched move without asking the display, since set_frame is about to send a geometry
// of its own. The notice cannot be left to apply_frame: m_frame already has the new origin, so if
// set_origin moved x from 10 to 20 and set_frame keeps 20, the comparison there finds no move.
void GtkShellWindow::finish_pending_move()
{
    if (!m_move_source)
        return;
    cancel_pending_move();
    post(WindowNotice::DidMove);
}

void GtkShellWindow::set_frame(Rect frame, bool animate)
{
    finish_pending_move();
    // Larger than the screens, the X window is cut to 16 bits and the web
    // process runs out of memory drawing it.
    frame = platform::fit_to_screens(frame, m_frame, ScreenSpace::monitors());
    if (m_animation_source) {
        g_source_remove(m_animation_source);
        m_animation_source = 0;
    }
    if (!animate || !gtk_widget_get_visible(GTK_WIDGET(m_window))) {
        apply_frame(frame, false);
        return;
    }
    m_animation_from = m_frame;
    m_animation_to = frame;
    m_animation_start = g_get_monotonic_time();
    m_animation_source = g_timeout_add(16, on_animation_step, this);
    // Queries see the destination at once, as the page expects.
    m_frame = frame;
}

// Progress is measured by the clock, not by ticks, so late ticks skip ahead and the whole run
// stays at about 200 ms. The easing slows towards the end: halfway, t = 0.5 gives 1 - 0.25 = 0.75,
// so x going from 100 to 300 is at 250. Steps before the last only ask the display; they post no
// notices and save nothing.
gboolean GtkShellWindow::on_animation_step(gpointer data)
{
    auto* self = static_cast<GtkShellWindow*>(data);
    constexpr double duration = 200'000.0;
    double t = std::min(1.0, (g_get_monotonic_time() - self->m_animation_start) / duration);
    double ease = 1 - (1 - t) * (1 - t);
    auto mix = [&](double a, double b) { return a + (b - a) * ease; };
    Rect const& a = self->m_animation_from;
    Rect const& b = self->m_animation_to;
    Rect step { mix(a.x, b.x), mix(a.y, b.y), mix(a.width, b.width), mix(a.height, b.height) };
    auto root = ScreenSpace::to_root(step);
    self->request_root_geometry(root);
    if (t < 1)
        return G_SOURCE_CONTINUE;
    self->m_animation_source = 0;
    // set_frame put the destination in m_frame when the animation began. Going back to the start
    // lets apply_frame see the difference, so that it lays out the views and posts DidResize and
    // DidMove.
    self->m_frame = a;
    self->apply_frame(b, false);
    return G_SOURCE_REMOVE;
}

// Sizes are held to at least 1 because GTK and X refuse empty windows. The request and its time
// are kept for on_configure; a newer request replaces an older one, so late answers to the older
// one no longer match.
void GtkShellWindow::request_root_geometry(GdkRectangle root, bool resize)
{
    root.width = std::max(1, root.width);
    root.height = std::max(1, root.height);
    m_requested = root;
    m_requested_at = g_get_monotonic_time();
    gtk_window_move(m_window, root.x, root.y);
    // A resize to the same size still lays out the whole window and the
    // page's view: a move of a shown window asks for none.
    if (resize || !gtk_widget_get_mapped(GTK_WIDGET(m_window)))
        gtk_window_resize(m_window, root.width, root.height);
}

// Tells the display's own changes from echoes of our requests. If 100,100 was asked for and an
// event says 100,80, it is ignored for the first second, as it may be an older position still in
// transit; taking it would make the window jump back. After that it is accepted as the window
// manager's choice. No timer enforces this: the age is looked at only when an event arrives. FALSE
// lets GTK do its own handling of the event.
gboolean GtkShellWindow::on_configure(GtkWidget*, GdkEventConfigure* event, gpointer data)
{
    auto* self = static_cast<GtkShellWindow*>(data);
    if (!self->m_move_coalescer->observe(event))
        return FALSE;
    // The display has yet to hear of the frame the window has now.
    if (self->m_animation_source || self->m_move_source)
        return FALSE;
    GdkRectangle root { event->x, event->y, event->width, event->height };
    if (self->m_requested) {
        // A window manager may place the window elsewhere than asked: after
        // a while its word is taken.
        auto const& asked = *self->m_requested;
        bool answered = asked.x == root.x && asked.y == root.y && asked.width == root.width && asked.height == root.height;
        bool overdue = g_get_monotonic_time() - self->m_requested_at > RequestPatience;
        if (!answered && !overdue)
            return FALSE;
        self->m_requested.reset();
    }
    Rect frame = ScreenSpace::to_page(root);
    if (frame != self->m_frame)
        self->apply_frame(frame, true);
    return FALSE;
}

gboolean GtkShellWindow::on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer data)
{
    auto* self = static_cast<GtkShellWindow*>(data);
    auto changed = event->changed_mask;
    auto state = event->new_window_state;
    if (changed & GDK_WINDOW_STATE_ICONIFIED) {
        bool iconified = state & GDK_WINDOW_STATE_ICONIFIED;
        // The flag filters repeated events, so each change is announced once. It also covers
        // miniaturize's fallback, which sets the flag itself.
        if (iconified && !self->m_miniaturized) {
            self->post(WindowNotice::WillMiniaturize);
            self->m_miniaturized = true;
            self->post(WindowNotice::DidMiniaturize);
        } else if (!iconified && self->m_miniaturized) {
            self->m_miniaturized = false;
            self->post(WindowNotice::DidDeminiaturize);
        }
    }
    if (changed & GDK_WINDOW_STATE_FULLSCREEN) {
        bool full = state & GDK_WINDOW_STATE_FULLSCREEN;
        if (full != self->m_full_screen) {
            self->post(full ? WindowNotice::WillEnterFullScreen : WindowNotice::WillExitFullScreen);
            // The flag changes between the two notices, so observers of Will see the old state and
            // those of Did the new one. It must also be set before apply_geometry_hints, which
            // lifts the maximum in full screen and restores it afterwards.
            self->m_full_screen = full;
            self->m_entering_full_screen = false;
            self->m_style_mask
                = full ? (self->m_style_mask | platform::StyleMaskFullScreen) : (self->m_style_mask & ~platform::StyleMaskFullScreen);
            self->apply_geometry_hints();
            self->post(full ? WindowNotice::DidEnterFullScreen : WindowNotice::DidExitFullScreen);
        }
    }
    return FALSE;
}

gboolean GtkShellWindow::on_delete(GtkWidget*, GdkEvent*, gpointer data)
{
    // Closing hides the window; the application goes on.
    static_cast<GtkShellWindow*>(data)->close();
    // TRUE keeps GTK from destroying the window, which can be shown again and is still used by the
    // destructor.
    return TRUE;
}

// Only gaining focus is announced. m_was_active drops notifications that bring no change, so
// DidBecomeKey is posted once for each activation.
void GtkShellWindow::on_active_changed(GObject*, GParamSpec*, gpointer data)
{
    auto* self = static_cast<GtkShellWindow*>(data);
    bool active = gtk_window_is_active(self->m_window);
    if (active && !self->m_was_active)
        self->post(WindowNotice::DidBecomeKey);
    self->m_was_active = active;
}

// A window that may not be resized gets equal minimum and maximum sizes, both taken from m_frame.
// This has to run again whenever the style mask, a limit, a full-screen flag or a fixed window's
// size changes; otherwise GTK goes on enforcing the old values.
void GtkShellWindow::apply_geometry_hints()
{
    GdkGeometry geometry {};
    bool resizable = m_style_mask & platform::StyleMaskResizable;
    geometry.min_width = resizable ? clamp_size(m_min_size.width) : clamp_size(m_frame.width);
    geometry.min_height = resizable ? clamp_size(m_min_size.height) : clamp_size(m_frame.height);
    // Full screen covers the screen whatever the limit; the limit holds again after.
    platform::Size max
        = m_full_screen || m_entering_full_screen ? platform::Size { platform::UnlimitedSize, platform::UnlimitedSize } : m_max_size;
    geometry.max_width = resizable ? clamp_size(max.width) : clamp_size(m_frame.width);
    geometry.max_height = resizable ? clamp_size(max.height) : clamp_size(m_frame.height);
    gtk_window_set_geometry_hints(m_window, nullptr, &geometry, static_cast<GdkWindowHints>(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));
}

void GtkShellWindow::set_min_size(platform::Size size)
{
    m_min_size = size;
    apply_geometry_hints();
}

void GtkShellWindow::set_max_size(platform::Size size)
{
    m_max_size = size;
    apply_geometry_hints();
}

// With no main screen to centre on, the window stays where it is.
void GtkShellWindow::center()
{
    GtkScreen screen;
    if (auto visible = screen.main_visible_frame())
        apply_frame(platform::centered(m_frame, *visible), false);
}

// Sets all three standard buttons from the mask, so an earlier set_button_enabled does not survive
// this call. Zoom follows the resizable bit.
void GtkShellWindow::set_style_mask(std::uint32_t mask)
{
    m_style_mask = mask;
    apply_geometry_hints();
    gtk_widget_set_sensitive(m_button_widgets[0], (mask & platform::StyleMaskClosable) != 0);
    gtk_widget_set_sensitive(m_button_widgets[1], (mask & platform::StyleMaskMiniaturizable) != 0);
    gtk_widget_set_sensitive(m_button_widgets[2], (mask & platform::StyleMaskResizable) != 0);
}

bool GtkShellWindow::is_button_enabled(platform::WindowButton button) const
{
    return gtk_widget_get_sensitive(m_button_widgets[static_cast<int>(button)]);
}

void GtkShellWindow::set_button_enabled(platform::WindowButton button, bool enabled)
{
    gtk_widget_set_sensitive(m_button_widgets[static_cast<int>(button)], enabled);
}

void GtkShellWindow::set_title(std::string const& title)
{
    // The plain title is kept apart from the badged one shown, so a badge never becomes part of
    // the stored text.
    m_title = title;
    gtk_window_set_title(m_window, badged_title(title).c_str());
}

// The compositor is looked up only here. If one starts or stops later, the style stays as it is
// until the next call.
void GtkShellWindow::set_background(platform::WindowBackground background)
{
    auto* style = gtk_widget_get_style_context(GTK_WIDGET(m_window));
    // Without a compositor a clear window shows black: keep the light one.
    bool composited = gdk_screen_is_composited(gtk_widget_get_screen(GTK_WIDGET(m_window)));
    if (background == platform::WindowBackground::Clear && composited)
        gtk_style_context_add_class(style, "clear");
    else
        gtk_style_context_remove_class(style, "clear");
}

// Each call replaces the waiting frame but leaves a running timer alone, so a long drag writes at
// most about once every 500 ms, with the latest frame each time. saves() is given the full-screen
// flag, so callers must update m_full_screen before they change the frame.
void GtkShellWindow::save_frame()
{
    if (!m_autosave.saves(m_full_screen))
        return;
    // A page may move the window on every mouse event: the file is written
    // once things settle (and when the window goes), not for every frame.
    m_pending_save = m_frame;
    if (!m_save_source)
        m_save_source = g_timeout_add(FrameSaveDelayMs, on_save_due, this);
}

gboolean GtkShellWindow::on_save_due(gpointer data)
{
    auto* self = static_cast<GtkShellWindow*>(data);
    self->m_save_source = 0;
    self->write_pending_save();
    return G_SOURCE_REMOVE;
}

// The waiting frame is taken out before it is saved, so a second call does nothing. That lets
// close and set_frame_autosave_name write early while the timer keeps running: it later finds
// nothing to write, or a newer frame.
void GtkShellWindow::write_pending_save()
{
    if (!m_pending_save)
        return;
    auto frame = *m_pending_save;
    m_pending_save.reset();
    m_autosave.save(frame);
}

void GtkShellWindow::set_frame_autosave_name(std::string const& name)
{
    // A frame waiting to be saved belongs to the name the window had.
    write_pending_save();
    // Restore puts the chosen frame on the window, and SaveCurrent queues the present one under
    // the new name. With any other step the frame and the file are left alone.
    auto choice = m_autosave.take_name(name, m_frame, ScreenSpace::monitors());
    if (choice.step == platform::FrameAutosave::Step::Restore)
        apply_frame(choice.frame, false);
    else if (choice.step == platform::FrameAutosave::Step::SaveCurrent)
        save_frame();
}

// A window minimised by the window manager still counts as visible to GTK, hence the second test.
bool GtkShellWindow::is_visible() const
{
    return gtk_widget_get_visible(GTK_WIDGET(m_window)) && !m_miniaturized;
}

bool GtkShellWindow::is_key() const
{
    return gtk_window_is_active(m_window);
}

void GtkShellWindow::make_key_and_order_front()
{
    bool was_miniaturized = m_miniaturized;
    m_autosave.set_open(true);
    gtk_widget_show(GTK_WIDGET(m_window));
    gtk_window_present(m_window);
    // Here miniaturize hid the window itself, so no state event will report its return. Where the
    // hint is supported, on_window_state clears the flag and posts the notice.
    if (was_miniaturized && !window_manager_supports("_NET_WM_STATE_HIDDEN")) {
        m_miniaturized = false;
        post(WindowNotice::DidDeminiaturize);
    }
}

void GtkShellWindow::make_key()
{
    // gtk_window_present would also show a hidden window or restore a minimised one; this method
    // must only give focus.
    if (is_visible())
        gtk_window_present(m_window);
}

// Unlike close, this posts no WillClose and does not mark the window closed for autosaving.
void GtkShellWindow::order_out()
{
    gtk_widget_hide(GTK_WIDGET(m_window));
}

// The window is hidden, not destroyed: make_key_and_order_front can show it again and marks it
// open once more. WillClose goes out first, while the window is still on screen.
void GtkShellWindow::close()
{
    post(WindowNotice::WillClose);
    // The name is free for another window now: its frame is saved first.
    m_autosave.set_open(false);
    write_pending_save();
    gtk_widget_hide(GTK_WIDGET(m_window));
}

void GtkShellWindow::miniaturize()
{
    if (m_miniaturized)
        return;
    // This is only a request. The flag and the notices wait for on_window_state, since the window
    // manager may act later or not at all.
    if (window_manager_supports("_NET_WM_STATE_HIDDEN")) {
        gtk_window_iconify(m_window);
        return;
    }
    // Without a window manager there is nowhere to minimise to: hide instead.
    post(WindowNotice::WillMiniaturize);
    m_miniaturized = true;
    gtk_widget_hide(GTK_WIDGET(m_window));
    post(WindowNotice::DidMiniaturize);
}

void GtkShellWindow::toggle_full_screen()
{
    if (window_manager_supports("_NET_WM_STATE_FULLSCREEN")) {
        if (m_full_screen) {
            gtk_window_unfullscreen(m_window);
        } else {
            // The window manager keeps a window within its hints.
            m_entering_full_screen = true;
            apply_geometry_hints();
            gtk_window_fullscreen(m_window);
        }
        return;
    }
    // No window manager: fill the screen ourselves.
    bool entering = !m_full_screen;
    post(entering ? WindowNotice::WillEnterFullScreen : WindowNotice::WillExitFullScreen);
    // The order differs by direction. Going in, the maximum is lifted before the window grows;
    // coming out, the window shrinks to its old frame before the maximum returns. Both ways
    // m_full_screen changes before apply_frame, so save_frame judges the new frame by the new
    // state.
    if (entering) {
        m_frame_before_full_screen = m_frame;
        m_full_screen = true;
        m_style_mask |= platform::StyleMaskFullScreen;
        apply_geometry_hints();
        GtkScreen screen;
        apply_frame(screen.main_frame().value_or(m_frame), false);
    } else {
        m_full_screen = false;
        m_style_mask &= ~platform::StyleMaskFullScreen;
        apply_frame(m_frame_before_full_screen, false);
        apply_geometry_hints();
    }
    post(entering ? WindowNotice::DidEnterFullScreen : WindowNotice::DidExitFullScreen);
}

// apply_frame calls this once m_frame has its new size and before DidResize is posted. Fractions
// are cut off for GTK's whole-pixel request, so a width of 300.7 asks for 300, while m_content
// gets the exact height.
void GtkShellWindow::layout_views()
{
    gtk_widget_set_size_request(m_back, static_cast<int>(m_frame.width), static_cast<int>(m_frame.height));
    m_content.content_resized(m_frame.height);
}

// The view is placed in m_back, the overlay's main child, so it lies beneath the page and the
// buttons. The blending mode has no effect here. m_content is told of the view, and
// update_page_backdrop asks it which effect is shown.
std::shared_ptr<platform::VisualEffectView> GtkShellWindow::add_visual_effect_view_below(Rect frame, unsigned autoresizing_mask,
    platform::VisualEffectView::BlendingMode, platform::VisualEffectView::Material material, bool hidden)
{
    auto view = std::make_shared<GtkSidebarView>(*this, m_back, frame, autoresizing_mask, material, hidden);
    m_content.add_below(view);
    return view;
}

// Position -1 puts the buttons last among the overlay's children, which is the top. A widget
// without a window of its own reports its parent's, so the comparison avoids raising the overlay's
// window instead; before realisation there is no window at all, and only the reordering applies.
void GtkShellWindow::raise_buttons()
{
    gtk_overlay_reorder_overlay(GTK_OVERLAY(m_overlay), m_buttons, -1);
    // Overlay children have windows of their own; raise that too.
    if (GdkWindow* window = gtk_widget_get_window(m_buttons); window && window != gtk_widget_get_window(m_overlay))
        gdk_window_raise(window);
}

std::shared_ptr<platform::DragStrip> GtkShellWindow::add_drag_strip_on_top(Rect frame)
{
    auto strip = std::make_shared<GtkDragStripView>(*this, m_overlay, frame);
    // The standard buttons stay visible and clickable above the strip. The
    // strip's own window exists only once it is mapped, so restack then.
    raise_buttons();
    g_signal_connect_swapped(strip->widget(), "map", G_CALLBACK(+[](GtkShellWindow* self) { self->raise_buttons(); }), this);
    m_content.add_on_top(strip);
    return strip;
}

}
