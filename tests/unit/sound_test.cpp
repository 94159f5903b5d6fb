// Sounds through the real engine: resources found in the bundle, system
// sounds by name, completion functions keyed by the sound's name.

#include "bridge/context_data.h"
#include "bridge/convert.h"
#include "commands/page/resources.h"
#include "commands/system/sound.h"
#include "platform/fake/fake_sound.h"
#include "platform/fake/fake_web_view.h"
#include "platform/services.h"
#include "shell/window_controller.h"
#include "support/fake_environment.h"

using namespace pontis;

namespace {

class Sounds : public test::PageEnvironment {
protected:
    void SetUp() override
    {
        PageEnvironment::SetUp();
        install_bundle({ { "public/sounds/ding.mp3", "ID3" }, { "public/click.wav", "RIFF" } });
        player = std::make_shared<fake::FakeSoundPlayer>();
        platform::install<platform::SoundPlayer>(player);
        sound = std::make_shared<commands::Sound>(controller);
        install("Sound", sound);
        page().eval("var heard = []; function hear(tag) { return function (name) { heard.push(tag + ':' + name); }; }");
    }
    Value eval(std::string const& script)
    {
        Value result = page().eval(script);
        EXPECT_FALSE(page().last_exception()) << script;
        return result;
    }
    // The sound at `index` ends and its report arrives on the main queue.
    void finish(std::size_t index = 0)
    {
        player->finish(index);
        main_queue->drain();
    }
    Value heard() { return page().eval("heard"); }

    std::shared_ptr<fake::FakeSoundPlayer> player;
    std::shared_ptr<commands::Sound> sound;
};

}

TEST_F(Sounds, AFileSoundIsNamedAfterItsFileAndLogged)
{
    eval("var done = function (name) { heard.push(name); }; Sound.play('public/sounds/ding.mp3', done)");
    ASSERT_EQ(player->playing.size(), 1u);
    std::string path = path_for_resource("public/sounds/ding.mp3");
    EXPECT_EQ(player->playing[0].source, path);
    EXPECT_EQ(log->lines(),
        std::vector<std::string> { "Callback: function (name) { heard.push(name); }, Sound: <Sound: " + path + ">, Name: ding.mp3" });
    EXPECT_EQ(heard(), Value(Array {}));
    page().collect_garbage();
    finish();
    EXPECT_EQ(heard(), Value(Array { "ding.mp3" }));
}

TEST_F(Sounds, ASystemSoundKeepsItsNameAndIsNotLogged)
{
    eval("Sound.playSystem('Glass', hear('system'))");
    ASSERT_EQ(player->playing.size(), 1u);
    EXPECT_TRUE(player->playing[0].is_system);
    finish();
    EXPECT_EQ(heard(), Value(Array { "system:Glass" }));
    EXPECT_TRUE(log->lines().empty());
}

TEST_F(Sounds, EachSoundCallsItsOwnFunctionWithItsOwnName)
{
    eval("Sound.play('public/click.wav', hear('a')); Sound.playSystem('Ping', hear('b'))");
    finish(1);
    finish(0);
    EXPECT_EQ(heard(), Value(Array { "b:Ping", "a:click.wav" }));
    // Entries stay: the next end of a sound of that name calls it again.
    eval("Sound.playSystem('Ping')");
    finish();
    EXPECT_EQ(heard(), Value(Array { "b:Ping", "a:click.wav" }));
}

TEST_F(Sounds, EveryPlayReplacesTheEntryOfItsName)
{
    eval("Sound.play('public/click.wav', hear('first')); Sound.play('public/click.wav', hear('second'))");
    // The earlier sound's end calls what the later play stored.
    finish(0);
    finish(0);
    EXPECT_EQ(heard(), Value(Array { "second:click.wav", "second:click.wav" }));

    // A play without a function leaves nothing to call.
    eval("heard = []; Sound.play('public/click.wav', 'not a function')");
    finish();
    EXPECT_EQ(heard(), Value(Array {}));
}

TEST_F(Sounds, CbIsTheCallbackOnlyDuringItsCall)
{
    eval("var seen = []; var done = function (name) { seen.push(Sound.cb === done, name); }; Sound.playSystem('Purr', done)");
    EXPECT_EQ(eval("Sound.cb === undefined"), Value(true));
    finish();
    EXPECT_EQ(eval("seen"), Value(Array { true, "Purr" }));
    EXPECT_EQ(eval("Sound.cb === undefined"), Value(true));

    // A value the page stores stays until the next completion empties it.
    eval("Sound.cb = 5");
    EXPECT_EQ(eval("Sound.cb"), Value(5));
    eval("Sound.playSystem('Purr', hear('x'))");
    finish();
    EXPECT_EQ(eval("Sound.cb === undefined"), Value(true));
}

TEST_F(Sounds, SoundsThatCannotBeMadeAreLoggedAndKeepNoEntry)
{
    struct Case {
        char const* script;
        char const* log_line;
    };
    Case const cases[] = {
        { "Sound.play('public/missing/click.wav', hear('x'))", "Sound: no sound resource public/missing/click.wav" },
        { "Sound.play()", "Sound: no sound resource " },
        { "Sound.playSystem('NoSuchSound', hear('x'))", "Sound: no system sound named NoSuchSound" },
        { "Sound.playSystem()", "Sound: playSystem needs a sound name" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.script);
        log->clear();
        eval(c.script);
        EXPECT_EQ(log->lines(), std::vector<std::string> { c.log_line });
    }
    EXPECT_TRUE(player->playing.empty());

    // A file that is no sound keys nothing: the entry of its name stays
    // with the sound that is still playing.
    eval("Sound.play('public/click.wav', hear('kept'))");
    player->sound_extensions.erase(".wav");
    log->clear();
    eval("Sound.play('public/click.wav', hear('lost'))");
    EXPECT_EQ(log->lines(), std::vector<std::string> { "Sound: cannot play " + path_for_resource("public/click.wav") });
    finish();
    EXPECT_EQ(heard(), Value(Array { "kept:click.wav" }));
}

TEST_F(Sounds, AnEndAfterTheCommandWentIsIgnored)
{
    eval("Sound.playSystem('Basso', hear('late'))");
    page().eval("Sound = undefined");
    sound.reset();
    page().collect_garbage();
    bridge::release_collected_objects();
    finish();
    EXPECT_EQ(heard(), Value(Array {}));
}
