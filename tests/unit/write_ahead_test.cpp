// The state a write answered ahead of the main loop leaves in the host's
// copy: a move fitted as the window's screens fit it, a title as given, and
// the main thread's own answers held back until the write has run.

#include "host/serving/state_copy.h"
#include "host/serving/write_ahead.h"
#include "platform/frame_limits.h"
#include "remote/operation_tables.h"
#include "remote/wire.h"

#include <gtest/gtest.h>

using namespace pontis;
using platform::Rect;

namespace {

ipc::Message call(Array request)
{
    return { ipc::Kind::Request, ipc::MessageName::Call, 1, Value(std::move(request)) };
}

Value answer_with(Rect frame)
{
    remote::NoObjects none;
    return Dictionary { { "result", remote::Wire<Rect>::put(frame, none) } };
}

std::optional<Rect> frame_in(host::StateCopy const& copy)
{
    auto answer = copy.answer("window", "frame", 0);
    Rect frame;
    remote::NoObjects none;
    if (!answer || !remote::Wire<Rect>::take(answer->member("result"), frame, none))
        return std::nullopt;
    return frame;
}

host::StateCopy::Key const frame_key { "window", "frame", 0 };

// The writes of the window's table marked to be answered ahead, as the host serves them.
struct WindowWritesAhead : host::WriteAhead {
    explicit WindowWritesAhead(host::StateCopy& copy)
        : WriteAhead(copy)
    {
        serve<platform::Window>();
    }
};

}

TEST(WriteAhead, AMoveLandsWhereTheScreensFitTheWindow)
{
    struct Case {
        char const* what;
        std::optional<std::vector<Rect>> screens;
        Value origin;
        Rect expected;
    };
    std::vector<Case> const cases = {
        { "taken as given", std::nullopt, Array { 5000.0, -7000.0 }, { 5000, -7000, 400, 300 } },
        { "on the screen", std::vector<Rect> { { 0, 0, 1440, 900 } }, Array { 200.0, 100.0 }, { 200, 100, 400, 300 } },
        // An edge stays within reach; the top edge stays on the screen.
        { "off the right and top", std::vector<Rect> { { 0, 0, 1440, 900 } }, Array { 5000.0, 5000.0 },
            { 1440 - platform::ReachableEdge, 600, 400, 300 } },
        { "across two screens", std::vector<Rect> { { 0, 0, 1440, 900 }, { 1440, 0, 1000, 900 } }, Array { 2000.0, 100.0 },
            { 2000, 100, 400, 300 } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        host::StateCopy copy;
        copy.set(frame_key, answer_with({ 10, 20, 400, 300 }));
        copy.set_move_screens(c.screens);
        WindowWritesAhead ahead(copy);
        auto held = ahead.anticipate(call({ "window", "set_origin", 0.0, c.origin }));
        ASSERT_TRUE(held);
        EXPECT_EQ(*held, frame_key);
        EXPECT_EQ(frame_in(copy), c.expected);
    }
}

TEST(WriteAhead, OnlyWritesOfTheMainWindowThatDecodeAreAnsweredAhead)
{
    host::StateCopy copy;
    copy.set(frame_key, answer_with({ 10, 20, 400, 300 }));
    copy.set({ "window", "title", 0 }, Dictionary { { "result", "Before" } });
    WindowWritesAhead ahead(copy);
    std::vector<Array> const refused = {
        { "window", "set_origin", 0.0, "here" },
        { "window", "set_origin", 0.0, Array { 1.0 } },
        { "window", "set_origin", 3.0, Array { 1.0, 2.0 } },
        { "window", "set_origin", 0.0, Array { 1.0, 2.0 }, 4.0 },
        { "window", "set_title", 0.0, 5.0 },
        { "window", "set_frame", 0.0, Array { 1.0, 2.0, 3.0, 4.0 }, false },
        { "dock", "set_badge_label", 0.0, "3" },
    };
    for (auto const& request : refused) {
        SCOPED_TRACE(testing::PrintToString(Value(request)));
        EXPECT_FALSE(ahead.anticipate(call(request)));
    }
    EXPECT_EQ(frame_in(copy), (Rect { 10, 20, 400, 300 }));
    EXPECT_EQ(copy.answer("window", "title", 0), Value(Dictionary { { "result", "Before" } }));

    // Without a main window the copy has no frame to move.
    host::StateCopy empty;
    EXPECT_FALSE(WindowWritesAhead(empty).anticipate(call({ "window", "set_origin", 0.0, Array { 1.0, 2.0 } })));
    EXPECT_FALSE(empty.answer("window", "frame", 0));
}

TEST(WriteAhead, TheMainThreadsAnswersWaitUntilTheWriteHasRun)
{
    host::StateCopy copy;
    copy.set(frame_key, answer_with({ 10, 20, 400, 300 }));
    WindowWritesAhead ahead(copy);
    auto before = copy.anticipations();
    ASSERT_TRUE(ahead.anticipate(call({ "window", "set_origin", 0.0, Array { 50.0, 60.0 } })));
    ASSERT_TRUE(ahead.anticipate(call({ "window", "set_origin", 0.0, Array { 70.0, 80.0 } })));
    EXPECT_NE(copy.anticipations(), before);
    // The main loop has run the first move only: its frame is not the answer yet.
    EXPECT_FALSE(copy.set(frame_key, answer_with({ 50, 60, 400, 300 })));
    copy.settle(frame_key);
    EXPECT_FALSE(copy.set(frame_key, answer_with({ 50, 60, 400, 300 })));
    EXPECT_EQ(frame_in(copy), (Rect { 70, 80, 400, 300 }));
    copy.settle(frame_key);
    // Both have run: the window's own frame is the answer again, whatever it is.
    EXPECT_TRUE(copy.set(frame_key, answer_with({ 71, 80, 400, 300 })));
    EXPECT_EQ(frame_in(copy), (Rect { 71, 80, 400, 300 }));
    // Other answers were never held.
    EXPECT_TRUE(copy.set({ "window", "title", 0 }, Dictionary { { "result", "T" } }));
}
