/*
 * Stores window frames as one JSON dictionary on disk, or in a plain map. Both file operations
 * start from read_frames: frame() picks one entry out of the result, while save() sets one entry
 * and writes the whole dictionary back, which keeps the frames of other windows.
 */
#include "platform/saved_frames.h"

#include "foundation/json.h"
#include "platform/bundle.h"
#include "platform/services.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace pontis::platform {

namespace {

Value read_frames(std::filesystem::path const& path)
{
    std::ifstream in(path);
    if (!in)
        return Dictionary {};
    std::stringstream text;
    text << in.rdbuf();
    Value frames = parse_json_collection(text.str());
    // save() calls as_dictionary() on the result without a check, so a missing file or any other
    // kind of content has to come back as an empty dictionary.
    return frames.is_dictionary() ? frames : Value(Dictionary {});
}

}

std::optional<Rect> SavedFramesInMemory::frame(std::string const& name, Rect const&) const
{
    auto saved = frames.find(name);
    if (saved == frames.end())
        return std::nullopt;
    return saved->second;
}

std::filesystem::path SavedFramesFile::default_path()
{
    char const* config = std::getenv("XDG_CONFIG_HOME");
    char const* home = std::getenv("HOME");
    // An empty XDG_CONFIG_HOME counts as unset: with HOME=/srv/x the base is then /srv/x/.config.
    std::filesystem::path base = config && *config ? config : std::filesystem::path(home ? home : "/tmp") / ".config";
    auto* bundle = get<Bundle>();
    return base / "pontis" / (bundle ? bundle->identifier() : "default") / "window-frames.json";
}

std::filesystem::path SavedFramesFile::path() const
{
    if (!m_path)
        m_path = default_path();
    return *m_path;
}

std::optional<Rect> SavedFramesFile::frame(std::string const& name, Rect const& fallback) const
{
    Value saved = read_frames(path()).member(name);
    if (!saved.is_array() || saved.as_array().size() != 4)
        return std::nullopt;
    auto const& f = saved.as_array();
    // Each number falls back by itself: if only the second element holds no number, only y comes
    // from the fallback.
    return Rect { f[0].number().value_or(fallback.x), f[1].number().value_or(fallback.y), f[2].number().value_or(fallback.width),
        f[3].number().value_or(fallback.height) };
}

void SavedFramesFile::save(std::string const& name, Rect const& frame)
{
    auto file = path();
    Value frames = read_frames(file);
    frames.as_dictionary().set(name, Array { frame.x, frame.y, frame.width, frame.height });
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    auto temporary = file;
    temporary += ".tmp";
    {
        // The block closes the stream, and so flushes it, before the rename below. If the folder
        // could not be created, opening fails and the function returns here.
        std::ofstream out(temporary, std::ios::trunc);
        out << write_json(frames, true).value_or("{}");
        if (!out)
            return;
    }
    std::filesystem::rename(temporary, file, ec);
}

}
