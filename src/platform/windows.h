#pragma once

// Makes shell windows from the window resource: one window whose content is
// a web view.

#include <memory>
#include <optional>
#include <string>

namespace pontis::platform {

class Window;
class WebView;

struct LoadedWindow {
    std::shared_ptr<Window> window;
    std::shared_ptr<WebView> web_view;
};

class Windows {
public:
    virtual ~Windows() = default;
    // The window is shown on loading.
    virtual std::optional<LoadedWindow> load_window_resource(std::string const& name) = 0;
};

}
