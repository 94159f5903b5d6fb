// Reloads after web-process crashes: at once for a lone crash, backed off
// within a run, stopped after a few, and a loaded page or a quiet spell
// ends the run.

#include "platform/crash_reloads.h"

#include <gtest/gtest.h>

using pontis::platform::CrashReloads;
using namespace std::chrono_literals;

namespace {

TEST(CrashReloads, ARunBacksOffAndStopsAfterThree)
{
    CrashReloads reloads;
    auto t = CrashReloads::Clock::time_point {} + 1h;
    struct Want {
        bool reload;
        std::chrono::milliseconds after;
    };
    std::vector<Want> const run { { true, 0ms }, { true, 1000ms }, { true, 2000ms }, { false, 0ms }, { false, 0ms } };
    for (std::size_t i = 0; i < run.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "crash " << i + 1);
        auto step = reloads.crashed(t + i * 5s);
        EXPECT_EQ(step.reload, run[i].reload);
        EXPECT_EQ(step.after, run[i].after);
        EXPECT_EQ(step.in_a_row, i + 1);
    }
}

TEST(CrashReloads, ALoadedPageOrAQuietSpellEndsTheRun)
{
    CrashReloads reloads;
    auto t = CrashReloads::Clock::time_point {} + 1h;
    // Killed ten times, each time after the page came back: every one reloads at once.
    for (int i = 0; i < 10; ++i) {
        auto step = reloads.crashed(t + i * 1s);
        EXPECT_TRUE(step.reload);
        EXPECT_EQ(step.after, 0ms);
        reloads.page_loaded();
    }
    reloads.crashed(t + 20s);
    reloads.crashed(t + 21s);
    auto later = reloads.crashed(t + 21s + CrashReloads::RunGap + 1s);
    EXPECT_EQ(later.in_a_row, 1u);
    EXPECT_EQ(later.after, 0ms);
}

}
