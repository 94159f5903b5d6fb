/*
 * Plays each sound in a GStreamer pipeline of its own, kept in m_playing under a number until it
 * ends. Starting a sound registers a bus watch, and the messages that arrive there decide its
 * fate: end() reports to the completion, discard() drops it silently. System sounds are first
 * resolved to a theme file and then take the same path. GStreamer itself is started by the first
 * sound asked for.
 */
#include "platform/linux/gstreamer_sound_player.h"

#include "foundation/log.h"
#include "platform/linux/system_sounds.h"
#include "platform/main_queue.h"
#include "platform/services.h"

#include <gio/gio.h>

#include <cstdlib>

namespace pontis::linux_platform {

namespace {

// What the bus watch needs to find its sound again.
struct WatchData {
    // Borrowed: the destructor removes the watches still registered, so none calls into a player
    // that is gone.
    GstreamerSoundPlayer* player;
    // A number rather than a pointer into the map, so a sound that has already been removed is
    // simply not found.
    std::uint64_t id;
};

std::vector<std::string> data_folders()
{
    // The user's own folder comes before the system's. GLib owns these strings, so they are copied
    // and not freed.
    std::vector<std::string> folders { g_get_user_data_dir() };
    for (auto const* const* folder = g_get_system_data_dirs(); *folder; ++folder)
        folders.emplace_back(*folder);
    return folders;
}

}

GstreamerSoundPlayer::GstreamerSoundPlayer() = default;

bool GstreamerSoundPlayer::ready()
{
    // GStreamer reads (and may first rebuild) its plugin registry when it
    // starts: a page that never plays a sound never pays for it.
    if (m_tried)
        return m_ready;
    // Set before the attempt, so a failure is remembered too: later sounds answer false without
    // trying again.
    m_tried = true;
    GError* error = nullptr;
    m_ready = gst_init_check(nullptr, nullptr, &error);
    if (!m_ready) {
        log_format("Sound: GStreamer is not available: %@", std::string(error ? error->message : ""));
        g_clear_error(&error);
    }
    return m_ready;
}

GstreamerSoundPlayer::~GstreamerSoundPlayer()
{
    for (auto& [id, playing] : m_playing) {
        // The watch goes first, which also frees its WatchData. A pipeline must then be brought to
        // the NULL state before its last reference is dropped. Completions of sounds still playing
        // are not called.
        g_source_remove(playing.watch);
        gst_element_set_state(playing.pipeline, GST_STATE_NULL);
        gst_object_unref(playing.pipeline);
    }
}

// False means nothing started and the completion will not be called. True means only that the
// pipeline was set going; a file that cannot be decoded shows up later, in on_message.
bool GstreamerSoundPlayer::play_file(std::string const& path, Completion completion)
{
    if (!ready())
        return false;
    if (!g_file_test(path.c_str(), G_FILE_TEST_IS_REGULAR)) {
        log_format("Sound: no file %@", path);
        return false;
    }
    GError* error = nullptr;
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, &error);
    if (!uri) {
        log_format("Sound: %@ is no file name: %@", path, std::string(error ? error->message : ""));
        g_clear_error(&error);
        return false;
    }
    GstElement* pipeline = gst_element_factory_make("playbin", nullptr);
    if (!pipeline) {
        g_free(uri);
        log_line("Sound: GStreamer has no playbin (gstreamer1.0-plugins-base)");
        return false;
    }
    // Sounds only: a file with pictures shows none.
    g_object_set(pipeline, "uri", uri, "flags", 0x2 /* audio */, nullptr);
    g_free(uri);
    // Replaces the audio output with a pipeline description, for example "fakesink". A description
    // that cannot be parsed is logged and playbin picks its usual output.
    if (char const* sink_description = std::getenv("PONTIS_AUDIO_SINK"); sink_description && *sink_description) {
        if (GstElement* sink = gst_parse_bin_from_description(sink_description, TRUE, &error))
            g_object_set(pipeline, "audio-sink", sink, nullptr);
        else
            log_format("Sound: PONTIS_AUDIO_SINK is no sink: %@", std::string(error ? error->message : ""));
        // Cleared on both paths, because GStreamer may set an error even when it returns a bin.
        g_clear_error(&error);
    }
    std::uint64_t id = m_next_id++;
    GstBus* bus = gst_element_get_bus(pipeline);
    // The last argument frees the WatchData when the watch goes away, whether by G_SOURCE_REMOVE
    // or by g_source_remove.
    guint watch = gst_bus_add_watch_full(
        bus, G_PRIORITY_DEFAULT, on_message, new WatchData { this, id }, [](gpointer data) { delete static_cast<WatchData*>(data); });
    gst_object_unref(bus);
    // Stored before the pipeline is set to play, so that even the first message finds its sound.
    m_playing[id] = { pipeline, watch, std::move(completion), path, false };
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    return true;
}

std::vector<std::string> GstreamerSoundPlayer::sound_themes() const
{
    // The desktop's chosen theme where GNOME's settings name one.
    std::vector<std::string> themes;
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    // g_settings_new ends the program when a schema is not installed, and so does reading an
    // unknown key; hence both are looked up first.
    GSettingsSchema* schema = source ? g_settings_schema_source_lookup(source, "org.gnome.desktop.sound", TRUE) : nullptr;
    if (schema) {
        if (g_settings_schema_has_key(schema, "theme-name")) {
            GSettings* settings = g_settings_new("org.gnome.desktop.sound");
            gchar* theme = g_settings_get_string(settings, "theme-name");
            // The name becomes part of a path, so one with a slash is not accepted.
            if (theme && *theme && !g_strrstr(theme, "/"))
                themes.emplace_back(theme);
            g_free(theme);
            g_object_unref(settings);
        }
        g_settings_schema_unref(schema);
    }
    return themes;
}

bool GstreamerSoundPlayer::play_system_sound(std::string const& name, Completion completion)
{
    auto file = sound_theme_file(sound_event_id(name), sound_themes(), data_folders());
    if (!file) {
        log_format("Sound: the sound theme has no sound %@", sound_event_id(name));
        return false;
    }
    return play_file(*file, std::move(completion));
}

gboolean GstreamerSoundPlayer::on_message(GstBus*, GstMessage* message, gpointer data)
{
    auto const& watch = *static_cast<WatchData*>(data);
    auto it = watch.player->m_playing.find(watch.id);
    if (it == watch.player->m_playing.end())
        return G_SOURCE_REMOVE;
    auto& playing = it->second;
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ASYNC_DONE:
        // Prerolled: a decoder took the file.
        playing.started = true;
        return G_SOURCE_CONTINUE;
    case GST_MESSAGE_EOS:
        watch.player->end(watch.id, true);
        return G_SOURCE_REMOVE;
    // A text file named .wav fails before preroll and is discarded; an output that fails halfway
    // through a sound gives the completion false.
    case GST_MESSAGE_ERROR: {
        GError* error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        std::string reason = error ? error->message : "";
        g_clear_error(&error);
        // A file no decoder takes never started: it never reports an end.
        if (!playing.started) {
            // Logged before the removal, since path lives in the map entry that discard() and
            // end() erase.
            log_format("Sound: cannot play %@: %@", playing.path, reason);
            watch.player->discard(watch.id);
        } else {
            log_format("Sound: playing %@ stopped: %@", playing.path, reason);
            watch.player->end(watch.id, false);
        }
        return G_SOURCE_REMOVE;
    }
    default:
        return G_SOURCE_CONTINUE;
    }
}

// Leaves the watch alone: on_message, which calls this, ends it by its return value.
void GstreamerSoundPlayer::discard(std::uint64_t id)
{
    auto it = m_playing.find(id);
    if (it == m_playing.end())
        return;
    gst_element_set_state(it->second.pipeline, GST_STATE_NULL);
    gst_object_unref(it->second.pipeline);
    m_playing.erase(it);
}

void GstreamerSoundPlayer::end(std::uint64_t id, bool finished)
{
    auto it = m_playing.find(id);
    if (it == m_playing.end())
        return;
    // Moved out before the erase, so the completion outlives its map entry.
    auto playing = std::move(it->second);
    m_playing.erase(it);
    // The watch ends itself by answering G_SOURCE_REMOVE.
    gst_element_set_state(playing.pipeline, GST_STATE_NULL);
    gst_object_unref(playing.pipeline);
    // The completion runs through the main queue, or directly inside the bus callback when there
    // is none.
    if (auto queue = platform::get_shared<platform::MainQueue>())
        queue->async([completion = std::move(playing.completion), finished] { completion(finished); });
    else
        playing.completion(finished);
}

}
