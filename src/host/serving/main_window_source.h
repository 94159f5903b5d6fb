#pragma once

// What the serving layer needs of the shell: its main window, the web view
// and sidebar it holds, and answers for the engine's questions of the web
// views made for pages. The host program gives the shell's application
// delegate through host/shell_main_window.h; the serving layer never names
// the shell itself.

#include "platform/view.h"
#include "platform/web_view.h"
#include "platform/window.h"

#include <memory>

namespace pontis::host {

class MainWindowSource {
public:
    virtual ~MainWindowSource() = default;

    // Each null while there is no main window.
    virtual std::shared_ptr<platform::Window> window() const = 0;
    virtual std::shared_ptr<platform::WebView> web_view() const = 0;
    virtual std::shared_ptr<platform::VisualEffectView> sidebar() const = 0;
    virtual void set_translucent_sidebar(bool) = 0;

    // The engine's questions of a web view made for a page (dialogs, file
    // inputs, the context menu, the new-window policy, the load's end),
    // answered as for the main window's; the caller keeps what it returns
    // as long as the view.
    virtual std::shared_ptr<platform::WebViewClient> answers_for(std::shared_ptr<platform::WebView> const&) const = 0;
};

}
