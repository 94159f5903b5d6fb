#pragma once

// The installed fonts and their line heights, asked afresh on every call.

#include "bridge/export_table.h"
#include "commands/page/command.h"
#include "foundation/maybe.h"

namespace pontis::commands {

class Fonts : public Command {
    PONTIS_SCRIPT_CLASS
public:
    explicit Fonts(std::shared_ptr<PageController> const& controller)
        : Command(controller)
    { }

    Value available_fonts();
    Value available_font_families();
    // Entries of [PostScript name, style name, weight, traits].
    Value available_members_of_font_family(Text family);
    Number default_line_height(Text name, double size);
};

}
