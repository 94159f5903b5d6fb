// Accessibility is kept for a desktop that asks for it and skipped otherwise;
// the toolkit's own refusal and an address set up by hand are obeyed; reading
// the desktop without a session bus reads the environment alone.

#include "platform/linux/accessibility_switch.h"

#include <gtest/gtest.h>

#include <cstdlib>

using pontis::linux_platform::AccessibilitySwitch;

TEST(AccessibilitySwitch, FollowsTheDesktop)
{
    struct Case {
        char const* what;
        AccessibilitySwitch::Desktop desktop;
        bool wanted;
    };
    Case const cases[] = {
        { "nothing on the desktop", {}, false },
        { "a launcher with everything off", { .launcher_running = true }, false },
        { "a launcher with accessibility on", { .launcher_running = true, .enabled = true }, true },
        { "a launcher with a screen reader on", { .launcher_running = true, .screen_reader_enabled = true }, true },
        { "status flags without a launcher", { .enabled = true, .screen_reader_enabled = true }, false },
        { "an address set up by hand", { .bus_address_given = true }, true },
        { "the toolkit's bridge refused", { .bridge_refused = true, .launcher_running = true, .screen_reader_enabled = true }, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AccessibilitySwitch::wanted(c.desktop), c.wanted);
    }
}

TEST(AccessibilitySwitch, ReadsTheEnvironmentWithoutASessionBus)
{
    unsetenv("NO_AT_BRIDGE");
    setenv("AT_SPI_BUS_ADDRESS", "unix:path=/nonexistent/a11y", 1);
    auto desktop = AccessibilitySwitch::read_desktop(false);
    EXPECT_TRUE(desktop.bus_address_given);
    EXPECT_FALSE(desktop.bridge_refused);
    EXPECT_FALSE(desktop.launcher_running);
    unsetenv("AT_SPI_BUS_ADDRESS");
    setenv("NO_AT_BRIDGE", "1", 1);
    desktop = AccessibilitySwitch::read_desktop(false);
    EXPECT_TRUE(desktop.bridge_refused);
    EXPECT_FALSE(desktop.bus_address_given);
    unsetenv("NO_AT_BRIDGE");
}
