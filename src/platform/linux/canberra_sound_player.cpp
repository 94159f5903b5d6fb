/*
 * Plays sounds through one libcanberra context held for the player's lifetime. Both public calls
 * end in play and differ only in the property that names the sound. The completion crosses the C
 * interface as a heap object, which on_finished takes over once a sound has started.
 */
#include "platform/linux/canberra_sound_player.h"

#include "foundation/log.h"
#include "platform/main_queue.h"
#include "platform/services.h"

#include <memory>

namespace pontis::linux_platform {

namespace {

void on_finished(ca_context*, std::uint32_t, int error, void* data)
{
    // Takes ownership back from the C callback, so the completion is freed whether or not a queue
    // exists to run it.
    std::unique_ptr<platform::SoundPlayer::Completion> completion(static_cast<platform::SoundPlayer::Completion*>(data));
    bool finished = error == CA_SUCCESS;
    if (auto queue = platform::get_shared<platform::MainQueue>())
        queue->async([completion = std::move(*completion), finished] { completion(finished); });
}

}

CanberraSoundPlayer::CanberraSoundPlayer()
{
    // A null context marks a player without sound: play then answers false at once.
    if (ca_context_create(&m_context) != CA_SUCCESS)
        m_context = nullptr;
}

CanberraSoundPlayer::~CanberraSoundPlayer()
{
    if (m_context)
        ca_context_destroy(m_context);
}

bool CanberraSoundPlayer::play(char const* property, std::string const& value, Completion completion)
{
    if (!m_context)
        return false;
    ca_proplist* properties = nullptr;
    ca_proplist_create(&properties);
    ca_proplist_sets(properties, property, value.c_str());
    // Must outlive this call, since the callback comes later; it belongs to on_finished if the
    // start succeeds and to this function if it fails.
    auto* data = new Completion(std::move(completion));
    int result = ca_context_play_full(m_context, m_next_id++, properties, on_finished, data);
    ca_proplist_destroy(properties);
    if (result != CA_SUCCESS) {
        // Nothing started, so nothing will complete.
        delete data;
        log_format("Cannot play %@: %@", value, ca_strerror(result));
        return false;
    }
    return true;
}

bool CanberraSoundPlayer::play_file(std::string const& path, Completion completion)
{
    return play(CA_PROP_MEDIA_FILENAME, path, std::move(completion));
}

bool CanberraSoundPlayer::play_system_sound(std::string const& name, Completion completion)
{
    return play(CA_PROP_EVENT_ID, name, std::move(completion));
}

}
