#pragma once

// Short sounds: a sound file, or one of the sounds the system knows by name.
// A sound plays to its end (or until the system stops it) and then reports
// on the main thread, never before the call that started it has returned.

#include <functional>
#include <string>

namespace pontis::platform {

class SoundPlayer {
public:
    // Called once per started sound when it has ended; `finished` is false
    // when it was stopped before its end.
    using Completion = std::function<void(bool finished)>;

    virtual ~SoundPlayer() = default;
    // Starts the sound file at `path`, read while it plays. Answers false,
    // and never completes, when the file is not a sound it can play; a
    // backend that learns only while decoding that it is none (GStreamer)
    // logs that then and never completes.
    virtual bool play_file(std::string const& path, Completion) = 0;
    // Starts the system sound called `name` (such as an alert sound).
    // Answers false, and never completes, when the system has no such sound.
    virtual bool play_system_sound(std::string const& name, Completion) = 0;
};

}
