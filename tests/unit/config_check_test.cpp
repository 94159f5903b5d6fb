/*
 * Writes small JSON files to the temporary folder, runs the configuration checks on them and looks
 * for the expected wording in the problems found. A helper writes the text and returns its path,
 * the check reads that path, and another helper joins the messages so that one search covers them.
 * Each test removes its file afterwards. The nearest-name lookup behind the "did you mean" hints
 * is also tried directly, without a file.
 */
#include "shell/config_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace pontis::shell;

namespace {

// The process id and the name make the path, so a second call with the same name overwrites the
// first file. The stream is a temporary and closes at the end of its statement, so the text is on
// disk before a check reads it.
std::string write_temp(std::string const& name, std::string const& text)
{
    auto path = std::filesystem::temp_directory_path() / ("pontis-config-check-" + std::to_string(::getpid()) + "-" + name);
    std::ofstream(path) << text;
    return path.string();
}

// Puts one message on each line in the order found. No problems give an empty string, which the
// test of a good configuration relies on.
std::string joined(std::vector<ConfigProblem> const& problems)
{
    std::string all;
    for (auto const& p : problems)
        all += p.message + "\n";
    return all;
}

// The order matters: the message for an unknown command lists the known ones as they stand here,
// starting with StatusItem and Dock.
std::vector<std::string_view> const commands = { "StatusItem", "Dock", "Defaults", "File", "Task" };

}

TEST(ConfigCheck, SaysWhatIsWrongWithTheFileAndTheKey)
{
    struct Case {
        char const* text;
        char const* expected;
    };
    Case const cases[] = {
        { R"({"window": {"widht": 10}})", "unknown key `window.widht`; did you mean `window.width`?" },
        { R"({"plugins": {"Dokc": "Dokc"}})", "unknown command `Dokc`; did you mean `Dock`?" },
        { R"({"plugins": {"Zebra": 1}})", "unknown command `Zebra`; known commands are StatusItem, Dock" },
        { R"({"window": {"position": "middle"}})", "`window.position` is \"middle\"; the one known position is \"center\"" },
        { R"({"window": {"width": "wide"}})", "`window.width` should be a number, not a string" },
        { R"({"window": {"min_width": 300}})", "`window.min_width` applies only together with `window.min_height`" },
        { R"({"plugin": {}})", "unknown key `plugin`; did you mean `plugins`?" },
        { "{\n  \"window\": {\n    \"width\": 10,\n  }\n}", ":4:3: not valid JSON" },
        { "[1, 2]", "the top level should be an object, not an array" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        auto path = write_temp("config.json", c.text);
        auto all = joined(check_config_file(path, commands));
        // The path must be in the output too, so that the user knows which file is meant.
        EXPECT_NE(all.find(path), std::string::npos);
        EXPECT_NE(all.find(c.expected), std::string::npos) << "gave: " << all;
        std::filesystem::remove(path);
    }
}

TEST(ConfigCheck, AGoodConfigurationHasNoProblems)
{
    auto path = write_temp("good.json",
        R"({"plugins": {"Dock": "Dock", "Task": "Task"}, "window": {"width": 800, "height": 600, "min_width": 400, "min_height": 300, "title": "Notes", "position": "center"}, "trustedOrigins": ["https://example.org"]})");
    EXPECT_EQ(joined(check_config_file(path, commands)), "");
    std::filesystem::remove(path);
}

TEST(ConfigCheck, InfoWithoutIdentifierIsAWarning)
{
    auto path = write_temp("info.json", R"({"name": "Notes", "verison": "1.0"})");
    auto problems = check_info_file(path);
    auto all = joined(problems);
    EXPECT_NE(all.find("unknown key `verison`; did you mean `version`?"), std::string::npos) << all;
    EXPECT_NE(all.find("no `identifier`"), std::string::npos) << all;
    // Neither a misspelt key nor a missing identifier may be reported as more than a warning in
    // this file.
    for (auto const& p : problems)
        EXPECT_EQ(p.severity, ConfigProblem::Severity::Warning);
    std::filesystem::remove(path);
}

TEST(ConfigCheck, NearestNameIsOnlyAPlausibleMisspelling)
{
    std::vector<std::string_view> names = { "width", "height", "title", "position" };
    // Swapped letters, a different case and a missing letter still find their name. "colour" is
    // too far from each of the four, and the empty result means that there is nothing to suggest.
    EXPECT_EQ(nearest_name("widht", names), "width");
    EXPECT_EQ(nearest_name("Height", names), "height");
    EXPECT_EQ(nearest_name("postion", names), "position");
    EXPECT_EQ(nearest_name("colour", names), "");
}
