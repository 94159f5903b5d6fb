// Pages composite where the machine has a GPU and are painted without one;
// the shell's setting overrides either way, and the engine's own variable set
// by hand is obeyed.

#include "platform/linux/compositing_switch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

using pontis::linux_platform::CompositingSwitch;

TEST(CompositingSwitch, FollowsTheMachineUnlessTold)
{
    struct Case {
        char const* what;
        CompositingSwitch::Machine machine;
        bool composite;
        bool understood;
    };
    // The cases fix an order of precedence: "on" or "off" wins, then the engine's own variable
    // turns compositing off, then the render node decides. An empty setting counts as none. An
    // unknown one is reported as not understood and the machine decides; "ON" is among these, so
    // case matters.
    Case const cases[] = {
        { "a GPU", { .render_node = true }, true, true },
        { "no GPU", {}, false, true },
        { "told on without a GPU", { .setting = "on" }, true, true },
        { "told off with a GPU", { .setting = "off", .render_node = true }, false, true },
        { "told on over the engine's variable", { .setting = "on", .engine_told = true }, true, true },
        { "the engine's variable with a GPU", { .engine_told = true, .render_node = true }, false, true },
        { "an empty setting", { .setting = "", .render_node = true }, true, true },
        { "an unknown setting with a GPU", { .setting = "yes", .render_node = true }, true, false },
        { "an unknown setting without one", { .setting = "ON" }, false, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto const choice = CompositingSwitch::choose(c.machine);
        EXPECT_EQ(choice.composite, c.composite);
        EXPECT_EQ(choice.setting_understood, c.understood);
    }
}

TEST(CompositingSwitch, ARenderNodeIsWhatCounts)
{
    // The process id keeps test runs at the same time out of each other's folder.
    auto const folder = std::filesystem::temp_directory_path() / ("pontis-dri-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    EXPECT_FALSE(CompositingSwitch::has_render_node(folder.string())) << "a missing folder";
    // Creates the folder and a subfolder in one step, so the next check meets an entry that is a
    // directory as well as the card.
    std::filesystem::create_directories(folder / "by-path");
    std::ofstream(folder / "card0").put('\n');
    EXPECT_FALSE(CompositingSwitch::has_render_node(folder.string())) << "a display card alone";
    // An ordinary file is enough, so it is the name that is looked at and not whether the entry is
    // a device.
    std::ofstream(folder / "renderD128").put('\n');
    EXPECT_TRUE(CompositingSwitch::has_render_node(folder.string()));
    std::filesystem::remove_all(folder);
}

TEST(CompositingSwitch, PaintedPagesLeaveTheHostWithoutOpenGL)
{
    // PONTIS_COMPOSITING decides here, whatever the machine has.
    struct Case {
        char const* what;
        char const* setting;
        char const* gdk_gl_by_hand; // nullptr: not set
        char const* gdk_gl;
        // The value expected after apply(), as for gdk_gl; nullptr means that the variable must be
        // unset.
        char const* dmabuf;
    };
    // In the second case GDK_GL is set but empty. That still counts as a choice made by hand, so
    // it must not become "disable".
    Case const cases[] = {
        { "painted", "off", nullptr, "disable", "1" },
        { "painted, GDK's GL chosen by hand", "off", "", "", "1" },
        { "composited", "on", nullptr, nullptr, nullptr },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // What apply() sets stays in the process, so the painted cases would leak into the
        // composited one without this.
        unsetenv("WEBKIT_DISABLE_COMPOSITING_MODE");
        unsetenv("WEBKIT_DISABLE_DMABUF_RENDERER");
        unsetenv("PONTIS_LAUNCH_ENVIRONMENT");
        if (c.gdk_gl_by_hand)
            setenv("GDK_GL", c.gdk_gl_by_hand, 1);
        else
            unsetenv("GDK_GL");
        setenv("PONTIS_COMPOSITING", c.setting, 1);
        CompositingSwitch::apply();
        // Turns a missing variable into nullopt, which keeps unset apart from empty. It also makes
        // the comparison go by text instead of by pointer.
        auto value = [](char const* name) {
            char const* v = std::getenv(name);
            return v ? std::optional<std::string>(v) : std::nullopt;
        };
        auto wanted = [](char const* v) { return v ? std::optional<std::string>(v) : std::nullopt; };
        EXPECT_EQ(value("GDK_GL"), wanted(c.gdk_gl));
        EXPECT_EQ(value("WEBKIT_DISABLE_DMABUF_RENDERER"), wanted(c.dmabuf));
    }
    // The environment is shared by the whole test process, so later tests must not find these two
    // still set.
    unsetenv("PONTIS_COMPOSITING");
    unsetenv("GDK_GL");
}
