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
    // Returns at once; `did_run` comes when the sheet ends, printed or not.
    virtual void run_print_sheet(std::shared_ptr<WebView> const&, std::shared_ptr<Window> const&, std::function<void()> did_run) = 0;
};

}
