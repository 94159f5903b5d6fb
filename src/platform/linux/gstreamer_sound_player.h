#pragma once

// Sounds through GStreamer: every file a playbin decodes (WAV, Ogg, MP3,
// AAC/M4A, AIFF, FLAC, ... as the installed plugins allow), and the system's
// sounds by name from the freedesktop sound theme. Nothing waits for the
// decoder: a sound's end arrives on its pipeline's bus, watched from the
// main loop, and is handed on through the main queue; a file no decoder
// takes is logged then and never reports an end. PONTIS_AUDIO_SINK (a gst-launch description such as
// "fakesink sync=true") replaces the audio output, for machines without one.
// GStreamer itself starts with the first sound.

#include "platform/sound.h"

#include <gst/gst.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pontis::linux_platform {

class GstreamerSoundPlayer final : public platform::SoundPlayer {
public:
    GstreamerSoundPlayer();
    ~GstreamerSoundPlayer() override;
    bool play_file(std::string const& path, Completion) override;
    bool play_system_sound(std::string const& name, Completion) override;

private:
    struct Playing {
        GstElement* pipeline { nullptr };
        guint watch { 0 };
        Completion completion;
        std::string path;
        bool started { false };
    };
    static gboolean on_message(GstBus*, GstMessage*, gpointer);
    void end(std::uint64_t id, bool finished);
    void discard(std::uint64_t id);
    std::vector<std::string> sound_themes() const;
    bool ready();

    bool m_tried { false };
    bool m_ready { false };
    std::uint64_t m_next_id { 1 };
    std::map<std::uint64_t, Playing> m_playing;
};

}
