#pragma once

#include "platform/main_queue.h"
#include "platform/services.h"
#include "platform/sound.h"

#include <deque>
#include <filesystem>
#include <set>

namespace pontis::fake {

// Sounds that play until a test ends them. A file plays when it exists and
// its name ends in an extension of a sound format; system sounds are a
// fixed set of names. Ends are reported through the main queue, as the
// system does.
class FakeSoundPlayer final : public platform::SoundPlayer {
public:
    struct Playing {
        std::string source; // the file path or the system sound's name
        bool is_system { false };
        Completion completion;
    };

    bool play_file(std::string const& path, Completion completion) override
    {
        std::error_code ec;
        auto extension = std::filesystem::path(path).extension().string();
        if (!std::filesystem::is_regular_file(path, ec) || !sound_extensions.contains(extension))
            return false;
        playing.push_back({ path, false, std::move(completion) });
        return true;
    }
    bool play_system_sound(std::string const& name, Completion completion) override
    {
        if (!system_sounds.contains(name))
            return false;
        playing.push_back({ name, true, std::move(completion) });
        return true;
    }

    // The sound at `index` among those playing ends (by running to its end
    // or being stopped); its report is queued on the main queue.
    void finish(std::size_t index = 0, bool finished = true)
    {
        Playing sound = std::move(playing.at(index));
        playing.erase(playing.begin() + static_cast<std::ptrdiff_t>(index));
        auto* queue = platform::get<platform::MainQueue>();
        auto report = [completion = std::move(sound.completion), finished] { completion(finished); };
        if (queue)
            queue->async(std::move(report));
        else
            report();
    }

    std::deque<Playing> playing;
    std::set<std::string> system_sounds { "Basso", "Glass", "Ping", "Purr", "Submarine" };
    std::set<std::string> sound_extensions { ".aiff", ".mp3", ".ogg", ".oga", ".wav", ".m4a", ".flac" };
};

}
