// System sound names as freedesktop sound-theme events, and the theme's files.

#include "platform/linux/system_sounds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace pontis::linux_platform;

// Matching is by exact spelling and case: "Glass" becomes "complete", while "glass" comes back
// unchanged, just as an id the theme already uses does.
TEST(SystemSoundsTest, AlertNamesMapToThemeEventsAndThemeIdsStay)
{
    struct Case {
        char const* name;
        char const* id;
    };
    Case const cases[] = {
        { "Basso", "dialog-error" },
        { "Glass", "complete" },
        { "Ping", "bell" },
        { "message-new-instant", "message-new-instant" },
        { "glass", "glass" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sound_event_id(c.name), c.id);
    }
}

TEST(SystemSoundsTest, ThemeFilesAreFoundInTheChosenThemeThenFreedesktop)
{
    namespace fs = std::filesystem;
    // The seed in the name is no guarantee of a fresh folder, but create_directories accepts one
    // that exists and the streams overwrite old files.
    fs::path root = fs::temp_directory_path() / ("pontis-sounds-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::create_directories(root / "a/sounds/freedesktop/stereo");
    fs::create_directories(root / "b/sounds/ocean/stereo");
    std::ofstream(root / "a/sounds/freedesktop/stereo/bell.oga") << "x";
    std::ofstream(root / "a/sounds/freedesktop/stereo/complete.wav") << "x";
    std::ofstream(root / "b/sounds/ocean/stereo/bell.ogg") << "x";
    std::vector<std::string> folders { (root / "a").string(), (root / "b").string() };

    // The chosen theme outranks the order of the folders: folder a comes first and has a
    // freedesktop bell, yet ocean's bell in folder b wins.
    EXPECT_EQ(sound_theme_file("bell", { "ocean" }, folders), (root / "b/sounds/ocean/stereo/bell.ogg").string());
    EXPECT_EQ(sound_theme_file("bell", {}, folders), (root / "a/sounds/freedesktop/stereo/bell.oga").string());
    // The ocean theme has no "complete", so the search falls back to freedesktop, where a .wav
    // counts as well as the .oga and .ogg above.
    EXPECT_EQ(sound_theme_file("complete", { "ocean" }, folders), (root / "a/sounds/freedesktop/stereo/complete.wav").string());
    EXPECT_EQ(sound_theme_file("missing", { "ocean" }, folders), std::nullopt);
    EXPECT_EQ(sound_theme_file("../freedesktop/stereo/bell", { "ocean" }, folders), std::nullopt);
    fs::remove_all(root);
}
