#pragma once

#include "platform/windows.h"

#include <webkit2/webkit2.h>

#include <memory>
#include <vector>

namespace pontis::gtk {

class GtkShellWindow;
class GtkShellWebView;

// The window resource: a 1024 x 700 window, centred, whose content is a web
// view of the shell's web context.
class GtkWindows final : public platform::Windows {
public:
    explicit GtkWindows(WebKitWebContext* context) : m_context(context) { }
    std::optional<platform::LoadedWindow> load_window_resource(std::string const& name) override;

    std::vector<std::shared_ptr<GtkShellWindow>> const& windows() const { return m_windows; }

private:
    WebKitWebContext* m_context;
    std::vector<std::shared_ptr<GtkShellWindow>> m_windows;
};

}
