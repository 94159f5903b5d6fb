#pragma once

// Sounds through libcanberra: files and the sound theme's events by name.
// Completions come from libcanberra's thread and are handed to the main queue.

#include "platform/sound.h"

#include <canberra.h>

#include <atomic>

namespace pontis::linux_platform {

class CanberraSoundPlayer final : public platform::SoundPlayer {
public:
    CanberraSoundPlayer();
    ~CanberraSoundPlayer() override;
    bool play_file(std::string const& path, Completion) override;
    bool play_system_sound(std::string const& name, Completion) override;

private:
    bool play(char const* property, std::string const& value, Completion);
    ca_context* m_context { nullptr };
    std::atomic<std::uint32_t> m_next_id { 1 };
};

}
