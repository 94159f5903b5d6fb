#pragma once

// Where the frames of windows with an autosave name are kept between runs.
// The desktop keeps them in one JSON file per application in the user's
// configuration folder (a dictionary of name -> [x, y, width, height]);
// tests keep them in memory.

#include "platform/geometry.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace pontis::platform {

class SavedFrames {
public:
    virtual ~SavedFrames() = default;
    // The frame saved under `name`; numbers the record lacks come from
    // `fallback`. Nothing when no frame is saved under the name.
    virtual std::optional<Rect> frame(std::string const& name, Rect const& fallback) const = 0;
    virtual void save(std::string const& name, Rect const& frame) = 0;
};

class SavedFramesInMemory final : public SavedFrames {
public:
    std::optional<Rect> frame(std::string const& name, Rect const&) const override;
    void save(std::string const& name, Rect const& frame) override { frames[name] = frame; }

    std::map<std::string, Rect> frames;
};

class SavedFramesFile final : public SavedFrames {
public:
    // Without a path, the application's file in the user's configuration
    // folder ($XDG_CONFIG_HOME or ~/.config, then pontis/<bundle id>/),
    // found at the first use and kept: a window saves its last frame as it
    // goes, when the bundle may be gone already.
    explicit SavedFramesFile(std::optional<std::filesystem::path> path = std::nullopt)
        : m_path(std::move(path))
    { }

    std::optional<Rect> frame(std::string const& name, Rect const& fallback) const override;
    // Rewrites the file whole (through a temporary file renamed over it);
    // a file that cannot be written keeps what it had.
    void save(std::string const& name, Rect const& frame) override;

    std::filesystem::path path() const;
    static std::filesystem::path default_path();

private:
    mutable std::optional<std::filesystem::path> m_path;
};

}
