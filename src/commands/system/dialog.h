#pragma once

// Open and save panels for the page. Each call makes a new panel and returns
// at once; the page's callback runs later, only when the user confirms.

#include "bridge/callback.h"
#include "bridge/export_table.h"
#include "commands/page/command.h"

namespace pontis::commands {

class Dialog : public Command {
    PONTIS_SCRIPT_CLASS
public:
    explicit Dialog(std::shared_ptr<PageController> const& controller)
        : Command(controller)
    { }

    void open_dialog(bridge::ScriptValue options);
    void save_dialog(bridge::ScriptValue options);

private:
    bridge::Callback keep_callback(bridge::ScriptValue const& callback);
};

}
