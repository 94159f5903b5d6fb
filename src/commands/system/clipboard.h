#pragma once

// Plain text, and text with an HTML form, on the system's general pasteboard.

#include "bridge/export_table.h"
#include "commands/page/command.h"
#include "foundation/maybe.h"

namespace pontis::commands {

class Clipboard : public Command {
    PONTIS_SCRIPT_CLASS
public:
    explicit Clipboard(std::shared_ptr<PageController> const& controller)
        : Command(controller)
    { }

    void copy(Text text);
    void copy_text_and_html(Text text, Text html);
    std::string paste();
};

}
