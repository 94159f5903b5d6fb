#pragma once

// `Pontis.Dock`: the badge on the application's dock tile. It keeps no
// state: the tile holds the badge, so every reading shows what is there now.

#include "bridge/export_table.h"
#include "commands/page/command.h"
#include "foundation/maybe.h"

namespace pontis::commands {

class Dock final : public Command {
    PONTIS_SCRIPT_CLASS
public:
    using Command::Command;

    void add_badge(Text text);
    void remove_badge();
    Text badge() const;
};

}
