#pragma once

// The installed fonts and their line heights, asked afresh on every call.

#include "bridge/export_table.h"
#include "commands/page/command.h"
#include "foundation/maybe.h"

namespace pontis::commands {

class Fonts : public Command {
    PONTIS_SCRIPT_CLASS
public:
    explicit Fonts(std::shared_ptr<PageController> const& controller) : Command(controller) { }

    Value availableFonts();
    Value availableFontFamilies();
    // Entries of [PostScript name, style name, weight, traits].
    Value availableMembersOfFontFamily(Text family);
    Number defaultLineHeightForFontOfSize(Text name, double size);
};

}
