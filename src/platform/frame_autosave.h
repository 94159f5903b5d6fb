#pragma once

// The rules of a window's autosave name, for every backend: a name another
// open window holds is refused; a newly taken name restores the frame saved
// under it when the screens can show that frame, and saves the window's
// frame otherwise; a window with a name saves its frame as it changes
// (never its full-screen frame). A backend asks these rules first and then
// does what they answer on its own display.

#include "platform/geometry.h"
#include "platform/saved_frames.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pontis::platform {

class FrameAutosave;

// One per window system: the names its open windows hold, and where their
// frames are saved.
class FrameAutosaves {
public:
    explicit FrameAutosaves(std::shared_ptr<SavedFrames> store)
        : m_store(std::move(store))
    { }
    SavedFrames& store() const { return *m_store; }

private:
    friend class FrameAutosave;
    bool held_by_another(std::string const& name, FrameAutosave const* asking) const;

    std::shared_ptr<SavedFrames> m_store;
    std::vector<FrameAutosave const*> m_windows;
};

// One per window.
class FrameAutosave {
public:
    // A window of no window system takes any name and saves nothing.
    explicit FrameAutosave(std::shared_ptr<FrameAutosaves> system);
    ~FrameAutosave();
    FrameAutosave(FrameAutosave const&) = delete;
    FrameAutosave& operator=(FrameAutosave const&) = delete;

    std::string const& name() const { return m_name; }
    // A closed window holds its name only until another window takes it.
    void set_open(bool open) { m_open = open; }
    bool is_open() const { return m_open; }

    enum class Step {
        Refused,     // another open window holds the name: nothing changes
        Nothing,     // the name is taken (or dropped); the frame stays
        Restore,     // the name is taken; the window takes `frame`
        SaveCurrent, // the name is taken; the window's frame is saved under it
    };
    struct Choice {
        Step step;
        Rect frame;
    };
    // What set_frame_autosave_name(name) does to a window at `current`.
    // `screens` are those a restored frame must fit (platform::fits_screens);
    // nothing restores any saved frame.
    Choice take_name(std::string const& name, Rect current, std::optional<std::vector<Rect>> const& screens);
    // Whether the window saves frames now; save() then keeps `frame`.
    bool saves(bool full_screen) const { return m_system && !m_name.empty() && !full_screen; }
    void save(Rect frame) const;

private:
    std::shared_ptr<FrameAutosaves> m_system;
    std::string m_name;
    bool m_open { true };
};

}
