#pragma once

#include "platform/panels.h"

namespace pontis::gtk {

// Alerts as GTK message dialogs and the file panels as native file choosers
// (the desktop portal's, or GTK's). A sheet is a dialog modal to its window.
class GtkPanels final : public platform::Panels {
public:
    void begin_open_panel(platform::OpenPanelOptions const&, std::function<void(int, std::vector<std::string>)>) override;
    void begin_save_panel(platform::SavePanelOptions const&, std::shared_ptr<platform::Window> const&,
        std::function<void(int, platform::SavePanelResult)>) override;
    void begin_alert(platform::AlertOptions const&, std::shared_ptr<platform::Window> const&, std::function<void(int)>) override;
    int run_modal_alert(platform::AlertOptions const&) override;
};

}
