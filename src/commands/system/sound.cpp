#include "commands/system/sound.h"

#include "bridge/convert.h"
#include "commands/page/resources.h"
#include "foundation/log.h"
#include "platform/services.h"
#include "platform/sound.h"

namespace pontis::commands {

bridge::ScriptClass const& Sound::exports()
{
    static auto const table = bridge::ExportTable<Sound>("Sound")
                                  .method<&Sound::play>("play:onComplete:", "play")
                                  .method<&Sound::play_system>("playSystem:onComplete:", "playSystem")
                                  .readwrite<&Sound::cb, &Sound::set_cb>("cb")
                                  .build();
    return table;
}

namespace {

platform::SoundPlayer* player()
{
    auto* sounds = platform::get<platform::SoundPlayer>();
    if (!sounds)
        log_line("Sound: no sound output on this system");
    return sounds;
}

std::string last_component(std::string const& path)
{
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A page value in its text form, as the log shows it.
std::string text_form(bridge::ScriptValue const& value)
{
    if (!value.is_set())
        return "undefined";
    return bridge::to_text(value.context(), value.value(), nullptr).value_or(value.is_null() ? "null" : "undefined");
}

// Whether it ran to its end or was stopped, the end is reported alike.
platform::SoundPlayer::Completion completion_for(std::weak_ptr<Sound> weak, std::string name)
{
    return [weak, name = std::move(name)](bool) {
        if (auto sound = weak.lock())
            sound->sound_did_finish_playing(name);
    };
}

}

void Sound::set_cb(bridge::ScriptValue value)
{
    m_cb = bridge::Callback(value, *this);
}

void Sound::play(Text path, bridge::ScriptValue on_complete)
{
    // The resource's full path.
    std::string full_path = path_for_resource(path.value_or(""));
    if (full_path.empty()) {
        log_format("Sound: no sound resource %@", path.value_or(""));
        return;
    }
    auto* sounds = player();
    if (!sounds)
        return;
    // 2, The sound, named after its file.
    std::string name = last_component(full_path);
    auto weak = std::weak_ptr(std::static_pointer_cast<Sound>(shared_from_this()));
    // A sound that cannot be made has no name to key its function by: nothing is kept.
    if (!sounds->play_file(full_path, completion_for(weak, name))) {
        log_format("Sound: cannot play %@", full_path);
        return;
    }
    // The log line; keep the function for its end.
    log_format("Callback: %@, Sound: %@, Name: %@", text_form(on_complete), format("<Sound: %@>", { full_path }), name);
    play_sound(name, on_complete);
}

void Sound::play_system(Text name, bridge::ScriptValue on_complete)
{
    auto* sounds = player();
    if (!sounds)
        return;
    if (!name.has_value() || name->empty()) {
        log_line("Sound: playSystem needs a sound name");
        return;
    }
    auto weak = std::weak_ptr(std::static_pointer_cast<Sound>(shared_from_this()));
    if (!sounds->play_system_sound(*name, completion_for(weak, *name))) {
        log_format("Sound: no system sound named %@", *name);
        return;
    }
    play_sound(*name, on_complete);
}

// The table entry is replaced on every play, also when the page passed no
// function; the sound itself was started by the caller, so a sound that
// could not start leaves the table alone.
void Sound::play_sound(std::string const& name, bridge::ScriptValue const& on_complete)
{
    m_callbacks.insert_or_assign(name, bridge::Callback(on_complete, *this));
}

void Sound::sound_did_finish_playing(std::string const& name)
{
    // The entry of that name becomes `cb`; it is called with the name;
    // `cb` is empty again.
    auto entry = m_callbacks.find(name);
    m_cb = entry == m_callbacks.end() ? bridge::Callback {} : entry->second;
    m_cb.call({ Value(name) });
    m_cb = {};
}

}
