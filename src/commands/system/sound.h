#pragma once

// Sounds for the page: files from the application's resources and the
// system's sounds by name, with a page function called when one ends.
// Completion functions wait in a table keyed by the sound's name.

#include "bridge/callback.h"
#include "bridge/export_table.h"
#include "commands/page/command.h"
#include "foundation/maybe.h"

#include <map>
#include <string>

namespace pontis::commands {

class Sound : public Command {
    PONTIS_SCRIPT_CLASS
public:
    explicit Sound(std::shared_ptr<PageController> const& controller)
        : Command(controller)
    { }

    void play(Text path, bridge::ScriptValue on_complete);
    void play_system(Text name, bridge::ScriptValue on_complete);
    bridge::ScriptValue cb() const { return m_cb.function(); }
    void set_cb(bridge::ScriptValue value);

    // The end of the sound called `name`.
    void sound_did_finish_playing(std::string const& name);

private:
    void play_sound(std::string const& name, bridge::ScriptValue const& on_complete);

    std::map<std::string, bridge::Callback> m_callbacks;
    bridge::Callback m_cb;
};

}
