#pragma once

#include "platform/frame_autosave.h"
#include "platform/windows.h"

#include <webkit2/webkit2.h>

#include <memory>

namespace pontis::gtk {

class GtkShellWindow;
class GtkShellWebView;
class GtkWarmWebProcess;

// The window resource: a 1024 x 700 window, centred, whose content is a web
// view of the shell's web context. The first view made is the main one;
// later views (pop-ups) share its web process, so a pop-up's page is known
// to the process whose page opened it; the main one joins a web process
// started ahead of it where there is one. Whoever holds the loaded window
// owns it: dropping it releases the window and its view.
class GtkWindows final : public platform::Windows {
public:
    explicit GtkWindows(WebKitWebContext* context, std::unique_ptr<GtkWarmWebProcess> warm = nullptr);
    ~GtkWindows() override;
    std::optional<platform::LoadedWindow> load_window_resource(std::string const& name) override;

private:
    WebKitWebContext* m_context;
    std::unique_ptr<GtkWarmWebProcess> m_warm;
    std::weak_ptr<GtkShellWebView> m_main_view;
    std::shared_ptr<platform::FrameAutosaves> m_autosaves { std::make_shared<platform::FrameAutosaves>(
        std::make_shared<platform::SavedFramesFile>()) };
};

}
