// The frames of autosave names in their file, and the rules of the names:
// one open window per name, a restored frame only when it fits the screens.

#include "platform/frame_autosave.h"
#include "platform/saved_frames.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace pontis::platform {

namespace {

// Gives each test a new temporary folder and removes it afterwards, so no saved frame passes from
// one test to another.
class SavedFramesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An array and not a pointer to a literal, because mkdtemp writes the name it chose over
        // the X's.
        char folder[] = "/tmp/pontis-saved-frames-XXXXXX";
        m_folder = mkdtemp(folder);
    }
    void TearDown() override
    {
        // With an error code remove_all reports a failure without throwing out of the teardown.
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
    // The folder `deeper` is not there at first, so saving has to create it.
    std::filesystem::path file() const { return m_folder / "deeper" / "window-frames.json"; }
    void write_file(std::string const& text) const
    {
        std::filesystem::create_directories(file().parent_path());
        // The stream is a temporary and closes at the end of the statement, so the text is in the
        // file before anyone reads it.
        std::ofstream(file()) << text;
    }

    std::filesystem::path m_folder;
};

TEST_F(SavedFramesTest, TheFileKeepsEveryName)
{
    SavedFramesFile frames(file());
    EXPECT_EQ(frames.frame("Main", {}), std::nullopt) << "no file yet";
    frames.save("Main", { 10, 20, 800, 600 });
    frames.save("Inspector", { 30.5, 40, 300, 200 });
    // Saving a name again replaces its frame and must leave the other name alone.
    frames.save("Main", { 11, 21, 801, 601 });
    // Another reader of the same file sees both.
    SavedFramesFile again(file());
    EXPECT_EQ(again.frame("Main", {}), (Rect { 11, 21, 801, 601 }));
    EXPECT_EQ(again.frame("Inspector", {}), (Rect { 30.5, 40, 300, 200 }));
    // No temporary file may be left beside the real one after saving.
    EXPECT_FALSE(std::filesystem::exists(file().string() + ".tmp"));
}

TEST_F(SavedFramesTest, RecordsOfOtherShapesGiveWhatTheyCan)
{
    // Four different numbers, so the result shows which came from here. In [5, "six", null, 8] the
    // second and third are not numbers and are filled in as 2 and 3, giving 5, 2, 3, 8. A list of
    // three is refused whole and not filled up.
    Rect const fallback { 1, 2, 3, 4 };
    struct Case {
        char const* text;
        std::optional<Rect> frame;
    };
    Case const cases[] = {
        { R"({"Main": [5, 6, 7, 8]})", Rect { 5, 6, 7, 8 } },
        { R"({"Main": [5, "six", null, 8]})", Rect { 5, 2, 3, 8 } },
        { R"({"Main": [5, 6, 7]})", std::nullopt },
        { R"({"Main": {"x": 5}})", std::nullopt },
        { R"([[5, 6, 7, 8]])", std::nullopt },
        { "not JSON at all", std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        write_file(c.text);
        EXPECT_EQ(SavedFramesFile(file()).frame("Main", fallback), c.frame);
    }
    // Saving over a file that held no dictionary starts a new one.
    SavedFramesFile(file()).save("Main", { 9, 9, 90, 90 });
    EXPECT_EQ(SavedFramesFile(file()).frame("Main", fallback), (Rect { 9, 9, 90, 90 }));
}

TEST(FrameAutosave, NamesAndRestoredFrames)
{
    auto store = std::make_shared<SavedFramesInMemory>();
    auto system = std::make_shared<FrameAutosaves>(store);
    std::vector<Rect> const screens { { 0, 0, 1440, 900 } };
    using Step = FrameAutosave::Step;
    // Both windows share one system, which is how the second learns that a name is taken.
    FrameAutosave first(system), second(system);

    // Nothing is saved under the name yet, so there is no frame to restore and the window's
    // present one is to be saved.
    EXPECT_EQ(first.take_name("Main", { 10, 10, 500, 400 }, screens).step, Step::SaveCurrent);
    EXPECT_EQ(second.take_name("Main", { 20, 20, 500, 400 }, screens).step, Step::Refused);
    EXPECT_EQ(second.name(), "");
    EXPECT_EQ(second.take_name("", { 20, 20, 500, 400 }, screens).step, Step::Nothing);
    first.save({ 30, 30, 600, 500 });
    // Closing frees the name but keeps the frame saved under it.
    first.set_open(false);
    auto choice = second.take_name("Main", { 20, 20, 500, 400 }, screens);
    EXPECT_EQ(choice.step, Step::Restore);
    // The saved frame wins over the one passed in. It reaches to 630 by 530 and so fits the screen
    // of 1440 by 900.
    EXPECT_EQ(choice.frame, (Rect { 30, 30, 600, 500 }));
    // Opened again, the closed window finds its name taken.
    first.set_open(true);
    EXPECT_EQ(first.take_name("Main", {}, screens).step, Step::Refused);

    // A frame off the screens stays saved but is not restored.
    store->save("Far", { 5000, 5000, 500, 400 });
    FrameAutosave third(system);
    EXPECT_EQ(third.take_name("Far", { 1, 1, 100, 100 }, screens).step, Step::SaveCurrent);
    // A window may take its own name again without being refused. With no list of screens there is
    // nothing to measure against, so the same far frame is now restored.
    EXPECT_EQ(third.take_name("Far", { 1, 1, 100, 100 }, std::nullopt).step, Step::Restore) << "no screens to fit";

    EXPECT_FALSE(third.saves(true)) << "a full-screen frame";
    EXPECT_TRUE(third.saves(false));
    // A window of no window system takes any name and saves nothing.
    FrameAutosave alone(nullptr);
    EXPECT_EQ(alone.take_name("Main", {}, screens).step, Step::Nothing);
    EXPECT_EQ(alone.name(), "Main");
    EXPECT_FALSE(alone.saves(false));
}

// Destroying the object must free the name by itself, with no set_open(false) before it. The last
// check asks only that the name is not refused, whichever step is chosen.
TEST(FrameAutosave, AGoneWindowLetsItsNameGo)
{
    auto system = std::make_shared<FrameAutosaves>(std::make_shared<SavedFramesInMemory>());
    auto first = std::make_unique<FrameAutosave>(system);
    FrameAutosave second(system);
    first->take_name("Main", {}, std::nullopt);
    EXPECT_EQ(second.take_name("Main", {}, std::nullopt).step, FrameAutosave::Step::Refused);
    first.reset();
    EXPECT_NE(second.take_name("Main", {}, std::nullopt).step, FrameAutosave::Step::Refused);
}

}

}
