#pragma once

// The status item as a StatusNotifierItem, or a tray icon (the XEmbed system
// tray) where no panel watches for those.

#include "platform/status_bar.h"

#include <gtk/gtk.h>

#include <memory>
#include <string>

namespace pontis::gtk {

class GtkStatusBar final : public platform::StatusBar {
public:
    explicit GtkStatusBar(std::string id)
        : m_id(std::move(id))
    { }
    std::shared_ptr<platform::StatusItem> status_item_with_variable_length() override;

private:
    std::string m_id;
};

}
