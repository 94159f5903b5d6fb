#pragma once

#include <functional>
#include <memory>

namespace pontis::platform {

class Window;
class WebView;

// Printing a web view's main frame with the application's shared print
// settings, as a sheet on a window.
class Printing {
public:
    virtual ~Printing() = default;
    // Called once, when a sheet ends: `printed` is false when the user
    // cancelled or printing failed. (A completion carries its outcome; a
    // function of no arguments sent to the host is an action that a later
    // request of the same kind replaces, so two sheets at once would lose
    // the first one's end.)
    using DidRun = std::function<void(bool printed)>;
    // Returns at once; `did_run` comes when the sheet ends, printed or not.
    virtual void run_print_sheet(std::shared_ptr<WebView> const&, std::shared_ptr<Window> const&, DidRun did_run) = 0;
};

}
