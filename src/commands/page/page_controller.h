#pragma once

// What a command sees of the window controller whose page it serves: its
// window, web view and sidebar. The shell's WindowController is one; the
// commands reach it only through this, so they never include the shell.

#include "platform/web_view.h"

#include <functional>
#include <memory>
#include <string>

namespace pontis::platform {
class VisualEffectView;
class Window;
}

namespace pontis::commands {

class PageController {
public:
    virtual ~PageController() = default;
    virtual std::shared_ptr<platform::WebView> web_view() const = 0;
    virtual std::shared_ptr<platform::Window> window() const = 0;
    virtual std::shared_ptr<platform::VisualEffectView> sidebar_view() const = 0;
    virtual platform::WebPreferences const& web_preferences() const = 0;
    virtual void set_translucent_sidebar(bool) = 0;
    virtual void show_window() = 0;
    virtual void close() = 0;

    // A window of its own for a page at `url` (a pop-up); the shell says how
    // one is made.
    using Opener = std::function<std::shared_ptr<PageController>(std::string const& url)>;
    static void set_opener(Opener);
    static std::shared_ptr<PageController> open(std::string const& url);
};

// The window that sheets of a command attach to: the window of its window
// controller. Null when there is none; panels and alerts then stand free.
std::shared_ptr<platform::Window> main_window_of(std::shared_ptr<PageController> const&);

}
