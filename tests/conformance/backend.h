#pragma once

// The conformance suite: one table of behaviour cases that every backend of
// the platform interface runs (the in-memory one and the desktop's), so the
// backends agree and a new one has a list to pass. A backend gives the cases
// its windows, screen, saved frames, menus and preferences store.

#include "platform/dock_tile.h"
#include "platform/menu.h"
#include "platform/pasteboard.h"
#include "platform/preferences_store.h"
#include "platform/saved_frames.h"
#include "platform/screen.h"
#include "platform/window.h"

#include <functional>
#include <memory>
#include <vector>

namespace pontis::conformance {

class Backend {
public:
    virtual ~Backend() = default;

    // A new window of the backend's window system at `frame`: titled,
    // closable, miniaturisable and resizable, not shown yet.
    virtual std::shared_ptr<platform::Window> make_window(platform::Rect frame) = 0;
    // Where the window system keeps the frames of autosave names.
    virtual platform::SavedFrames& saved_frames() = 0;
    virtual platform::Screen const& screen() = 0;
    virtual platform::Menus& menus() = 0;
    // An empty store, the backend's own.
    virtual std::shared_ptr<platform::PreferencesStore> preferences() = 0;
    virtual platform::Pasteboard& pasteboard() = 0;
    virtual platform::DockTile& dock_tile() = 0;
    // Lets the display answer what it was asked (a backend in memory has
    // answered already).
    virtual void settle() { }
};

// Registers one test per case as `suite`.<case>, each on a fresh backend.
void register_cases(char const* suite, std::function<std::unique_ptr<Backend>()> make_backend);

}
