/*
 * Checks which lines pass the log level, how level names are parsed, and what the log file holds
 * and where it lives. The level and the sink belong to the whole process, so the fixture saves the
 * level before each test and afterwards restores it and removes the sink. The file test writes to
 * its FileLogSink directly, so the level plays no part there.
 */
#include "foundation/log.h"
#include "platform/fake/capture_log.h"
#include "platform/linux/file_log_sink.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace pontis;

namespace {

// Restores the process's sink and level after each test.
class LogLevels : public ::testing::Test {
protected:
    void SetUp() override { m_level = log_level(); }
    void TearDown() override
    {
        set_log_level(m_level);
        install_log_sink(nullptr);
    }
    LogLevel m_level {};
};

// Reads the file as it is on disk while the sink still has it open, so the lines must have been
// written out by then.
std::string read_all(std::filesystem::path const& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}

TEST_F(LogLevels, LinesBelowTheLevelAreDropped)
{
    struct Case {
        LogLevel level;
        std::vector<std::string> kept;
    };
    // Each level keeps what the one before it keeps, and one kind more.
    Case const cases[] = {
        { LogLevel::Error, { "e" } },
        { LogLevel::Warning, { "e", "w" } },
        { LogLevel::Info, { "e", "w", "i" } },
        { LogLevel::Debug, { "e", "w", "i", "d" } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(log_level_name(c.level));
        auto capture = std::make_shared<fake::CaptureLog>();
        install_log_sink(capture);
        set_log_level(c.level);
        log_error("e");
        log_warning("w");
        log_line("i");
        log_debug("d");
        EXPECT_EQ(capture->lines(), c.kept);
    }
}

TEST_F(LogLevels, NamesParseInAnyCase)
{
    EXPECT_EQ(parse_log_level("DEBUG"), LogLevel::Debug);
    EXPECT_EQ(parse_log_level("warning"), LogLevel::Warning);
    EXPECT_EQ(parse_log_level("Error"), LogLevel::Error);
    EXPECT_EQ(parse_log_level("loud"), std::nullopt);
}

TEST_F(LogLevels, TheFileHoldsLevelProcessAndTextAndStaysBounded)
{
    // The process id keeps runs side by side apart; remove_all clears what an earlier run with the
    // same id may have left.
    auto dir = std::filesystem::temp_directory_path() / ("pontis-log-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    auto path = dir / "org.example.notes" / "pontis.log";
    {
        linux_platform::FileLogSink sink(path.string(), "pontis", 200);
        ASSERT_TRUE(sink.is_open());
        sink.write_at(LogLevel::Warning, "config.json: unknown key `widht`");
        // The text looks like a format string and must come out untouched. write() names no level,
        // and its line appears as info.
        sink.write("Bundle: %@ stays as written");
        auto text = read_all(path);
        EXPECT_NE(text.find(" warning pontis[" + std::to_string(::getpid()) + "] config.json: unknown key `widht`\n"), std::string::npos)
            << text;
        EXPECT_NE(text.find(" info pontis["), std::string::npos) << text;
        EXPECT_NE(text.find("] Bundle: %@ stays as written\n"), std::string::npos) << text;
        struct stat status { };
        ASSERT_EQ(::stat(path.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600u);
        // Ten lines of 49 characters come to at least 490 bytes, well past the limit of 200 given
        // to the sink, so older lines have to move to the ".1" file.
        for (int i = 0; i < 10; ++i)
            sink.write("a line long enough to fill the small file quickly");
    }
    EXPECT_TRUE(std::filesystem::exists(path.string() + ".1"));
    // The bound is twice the limit, which leaves room for a line that crosses it.
    EXPECT_LE(std::filesystem::file_size(path), 400u);
    std::filesystem::remove_all(dir);
}

TEST_F(LogLevels, TheFileLivesInTheStateFolderOfTheIdentifier)
{
    // The old value is copied because setenv may invalidate the pointer from getenv. An unset
    // variable is kept as nullopt, so it is unset again afterwards and not left empty.
    auto old_state = std::getenv("XDG_STATE_HOME") ? std::optional<std::string>(std::getenv("XDG_STATE_HOME")) : std::nullopt;
    setenv("XDG_STATE_HOME", "/var/tmp/state", 1);
    EXPECT_EQ(linux_platform::app_log_path("org.example.notes"), "/var/tmp/state/org.example.notes/pontis.log");
    if (old_state)
        setenv("XDG_STATE_HOME", old_state->c_str(), 1);
    else
        unsetenv("XDG_STATE_HOME");
}
