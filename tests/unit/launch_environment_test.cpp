// Programs started for the user get the environment as the user had it: the
// shell's own changes for its engine are recorded once, with the value they
// replaced, and undone for every program; the record survives any bytes.

#include "platform/launch_environment.h"

#include <gtest/gtest.h>

#include <cstdlib>

using pontis::platform::LaunchEnvironment;

namespace {

using Restores = std::vector<LaunchEnvironment::Restore>;

}

TEST(LaunchEnvironment, TheRecordKeepsAnyValue)
{
    struct Case {
        char const* what;
        Restores restores;
    };
    Case const cases[] = {
        { "nothing to restore", {} },
        { "a variable that was unset", { { "NO_AT_BRIDGE", std::nullopt } } },
        { "an empty value beside an unset one", { { "EMPTY", "" }, { "GONE", std::nullopt } } },
        { "separators, escapes and odd bytes", { { "ODD", "a;b=c%d\ne f\x01\xff" }, { "PATH_LIKE", "/usr/bin:/bin" } } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto text = LaunchEnvironment::encode(c.restores);
        EXPECT_EQ(text.find('\0'), std::string::npos);
        EXPECT_EQ(LaunchEnvironment::decode(text), c.restores) << text;
    }
    // A damaged entry restores nothing; its neighbours still do.
    EXPECT_EQ(LaunchEnvironment::decode("A=1;=x;B=%G1;C;D=%4"), (Restores { { "A", "1" }, { "C", std::nullopt } }));
    EXPECT_EQ(LaunchEnvironment::decode("bad name=1;E=%41"), (Restores { { "E", "A" } }));
}

TEST(LaunchEnvironment, ProgramsGetTheEnvironmentFromBeforeTheShellsChanges)
{
    unsetenv(LaunchEnvironment::RecordVariable);
    unsetenv("PONTIS_TEST_ADDED");
    setenv("PONTIS_TEST_CHANGED", "user's", 1);
    setenv("PONTIS_TEST_REMOVED", "user's too", 1);
    setenv("PONTIS_TEST_KEPT", "untouched", 1);

    LaunchEnvironment::change("PONTIS_TEST_ADDED", "shell's");
    LaunchEnvironment::change("PONTIS_TEST_CHANGED", "shell's");
    // Only the first change records what was there before.
    LaunchEnvironment::change("PONTIS_TEST_CHANGED", "shell's again");
    LaunchEnvironment::change("PONTIS_TEST_REMOVED", std::nullopt);
    EXPECT_STREQ(std::getenv("PONTIS_TEST_ADDED"), "shell's");
    EXPECT_STREQ(std::getenv("PONTIS_TEST_CHANGED"), "shell's again");
    EXPECT_EQ(std::getenv("PONTIS_TEST_REMOVED"), nullptr);

    char const* environment[] = { "PONTIS_TEST_ADDED=shell's", "PONTIS_TEST_CHANGED=shell's again", "PONTIS_TEST_KEPT=untouched",
        "PONTIS_LAUNCH_ENVIRONMENT=whatever", "NOT_AN_ASSIGNMENT", nullptr };
    auto programs = LaunchEnvironment::for_programs(environment);
    EXPECT_EQ(programs.entries(),
        (std::vector<std::string> {
            "PONTIS_TEST_KEPT=untouched", "NOT_AN_ASSIGNMENT", "PONTIS_TEST_CHANGED=user's", "PONTIS_TEST_REMOVED=user's too" }));
    char** envp = programs.envp();
    EXPECT_STREQ(envp[0], "PONTIS_TEST_KEPT=untouched");
    EXPECT_EQ(envp[programs.entries().size()], nullptr);

    // Without a record (a program of a program, or a shell that changed
    // nothing), the environment passes as it is.
    unsetenv(LaunchEnvironment::RecordVariable);
    EXPECT_EQ(LaunchEnvironment::for_programs(environment).entries().size(), 5u);
}
