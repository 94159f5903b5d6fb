#pragma once

// A shell window: its frame, style, state and standard buttons, the views of
// its content, and the notices it sends. Geometry queries are cheap and
// synchronous (a backend keeps them cached); notices reach observers on the
// main thread.

#include "platform/geometry.h"
#include "platform/view.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pontis::platform {

// Style-mask bits of the page-facing model.
enum StyleMask : std::uint32_t {
    StyleMaskBorderless = 0,
    StyleMaskTitled = 1,
    StyleMaskClosable = 2,
    StyleMaskMiniaturizable = 4,
    StyleMaskResizable = 8,
    StyleMaskFullScreen = 1u << 14,
    StyleMaskFullSizeContentView = 1u << 15,
};

enum class WindowButton { Close, Miniaturize, Zoom };

enum class WindowNotice {
    DidResize,
    DidMove,
    DidBecomeKey,
    WillClose,
    WillMiniaturize,
    DidMiniaturize,
    DidDeminiaturize,
    WillEnterFullScreen,
    DidEnterFullScreen,
    WillExitFullScreen,
    DidExitFullScreen,
};

enum class WindowBackground { Default, Clear, White };

// The largest finite single-precision number: a maximum size without limit.
inline constexpr double UnlimitedSize = 3.4028234663852886e+38;

class Window {
public:
    using Observer = std::function<void(WindowNotice, Window&)>;
    using ObserverId = std::uint64_t;

    virtual ~Window() = default;

    virtual Rect frame() const = 0;
    // Sets the whole frame as given: no constraint by minimum, maximum or
    // screen is applied.
    virtual void set_frame(Rect, bool animate) = 0;
    // Moves the window, keeping its size; one call where a display may move
    // a window more cheaply than it sets a frame.
    virtual void set_origin(Point origin)
    {
        Rect frame = this->frame();
        frame.x = origin.x;
        frame.y = origin.y;
        set_frame(frame, false);
    }
    // The screens set_origin fits the window to (platform::fit_to_screens
    // of the new origin and the size it has), or nothing when it takes the
    // origin as given. Cheap: no round trip to the display.
    virtual std::optional<std::vector<Rect>> screens_moves_fit() const { return std::nullopt; }
    virtual Size min_size() const = 0;
    virtual void set_min_size(Size) = 0;
    virtual Size max_size() const = 0;
    virtual void set_max_size(Size) = 0;
    // Centres the window on its screen.
    virtual void center() = 0;

    virtual std::uint32_t style_mask() const = 0;
    virtual void set_style_mask(std::uint32_t) = 0;
    virtual bool is_button_enabled(WindowButton) const = 0;
    virtual void set_button_enabled(WindowButton, bool) = 0;
    // What set_title was given last.
    virtual std::string title() const = 0;
    virtual void set_title(std::string const&) = 0;
    virtual void set_title_hidden(bool) = 0;
    virtual void set_titlebar_transparent(bool) = 0;
    virtual void set_movable_by_background(bool) = 0;
    virtual void set_background(WindowBackground) = 0;
    // The platform saves the frame under this name whenever it changes, and
    // restores a saved frame when the name is set. A name that another open
    // window uses already is refused.
    virtual void set_frame_autosave_name(std::string const&) = 0;
    // Whether closing lets the platform free the window.
    virtual void set_released_when_closed(bool) = 0;

    virtual bool is_visible() const = 0;
    virtual bool is_key() const = 0;
    virtual bool is_miniaturized() const = 0;
    // Whether the window is in full screen: false while it is still going in
    // (WillEnterFullScreen), true from DidEnterFullScreen until
    // WillExitFullScreen has been told.
    virtual bool is_full_screen() const = 0;
    // Shows the window in front and makes it the key window.
    virtual void make_key_and_order_front() = 0;
    virtual void make_key() = 0;
    // Takes the window off the screen without closing it.
    virtual void order_out() = 0;
    virtual void close() = 0;
    virtual void miniaturize() = 0;
    virtual void toggle_full_screen() = 0;

    // Content views. The sidebar lies behind the web view, the drag strip on
    // top of everything.
    virtual std::shared_ptr<VisualEffectView> add_visual_effect_view_below(
        Rect frame, unsigned autoresizing_mask, VisualEffectView::BlendingMode, VisualEffectView::Material, bool hidden)
        = 0;
    virtual std::shared_ptr<DragStrip> add_drag_strip_on_top(Rect frame) = 0;

    virtual ObserverId add_observer(Observer) = 0;
    virtual void remove_observer(ObserverId) = 0;
};

}
