// The frames a window may take: what a page asks is fitted to the screens,
// and a saved frame is restored only when it can be shown as it was.

#include "platform/frame_limits.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using pontis::platform::fit_to_screens;
using pontis::platform::fits_screens;
using pontis::platform::Rect;

namespace {

double const nan = std::numeric_limits<double>::quiet_NaN();
double const inf = std::numeric_limits<double>::infinity();
// Rectangles are x, y, width and height with y growing upwards, so the top edge is y + height: 900
// here.
std::vector<Rect> const one_screen { { 0, 0, 1440, 900 } };
// A second screen to the right, lower and smaller.
std::vector<Rect> const two_screens { { 0, 0, 1440, 900 }, { 1440, -200, 1024, 768 } };
// Supplies the values when a page's numbers are not finite.
Rect const current { 100, 100, 800, 600 };

TEST(FrameLimits, WhatAPageAsksIsFittedToTheScreens)
{
    struct Case {
        char const* what;
        Rect wanted;
        std::vector<Rect> screens;
        Rect fitted;
    };
    // At least 48 points stay on the screen: far right stops at 1440 - 48 = 1392, far left at 48 -
    // 800 = -752, and far below the top edge rests at 48, so y is 48 - 600 = -552. Above, the top
    // edge is held at 900, giving y = 300. Two screens count as their joint bounds: x from 0 to
    // 2464 and y from -200 to 900, hence 2464 by 1100.
    std::vector<Case> const cases {
        { "a frame on the screen stays", { 10, 20, 800, 600 }, one_screen, { 10, 20, 800, 600 } },
        { "huge sizes shrink to the screen and fill it", { 100, -39000, 40000, 40000 }, one_screen, { 0, 0, 1440, 900 } },
        { "a wide window comes onto the screen", { 500, 100, 3000, 600 }, one_screen, { 0, 100, 1440, 600 } },
        { "zero and negative sizes grow to a point", { 10, 10, 0, -5 }, one_screen, { 10, 10, 1, 1 } },
        { "far right keeps an edge on the screen", { 5000, 100, 800, 600 }, one_screen, { 1392, 100, 800, 600 } },
        { "far left keeps an edge on the screen", { -5000, 100, 800, 600 }, one_screen, { -752, 100, 800, 600 } },
        { "above the screen comes down to its top", { 100, 2000, 800, 600 }, one_screen, { 100, 300, 800, 600 } },
        { "below the screen keeps its top edge reachable", { 100, -5000, 800, 600 }, one_screen, { 100, -552, 800, 600 } },
        { "non-finite numbers keep the current frame's", { nan, inf, -inf, nan }, one_screen, current },
        { "two screens together bound the size", { 0, 0, 9000, 9000 }, two_screens, { 0, -200, 2464, 1100 } },
        { "the second screen is a place of its own", { 1500, -100, 800, 600 }, two_screens, { 1500, -100, 800, 600 } },
        { "without screens only X's limit holds", { 1e9, -1e9, 1e12, 40000 }, {}, { 32767, -32767, 32767, 32767 } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        Rect got = fit_to_screens(c.wanted, current, c.screens);
        // Prints the numbers, since the case's description alone does not show which side went
        // wrong.
        EXPECT_EQ(got, c.fitted) << "got " << got.x << "," << got.y << " " << got.width << "x" << got.height;
    }
}

// Answers only yes or no and never adjusts the frame, unlike fit_to_screens.
TEST(FrameLimits, OnlyAFrameThatCanBeShownAsItWasIsRestored)
{
    struct Case {
        char const* what;
        Rect saved;
        std::vector<Rect> screens;
        bool restored;
    };
    // Stricter than fitting. A top edge at 500 + 600 = 1100 lies above 900 and is refused, and one
    // at -590 + 600 = 10 leaves too little to show. The frame at 1500, -100 passes or fails by
    // whether the second screen is still there. NaN is refused, with no current frame to fall back
    // on.
    std::vector<Case> const cases {
        { "on the screen", { 100, 50, 800, 600 }, one_screen, true },
        { "filling the screen", { 0, 0, 1440, 900 }, one_screen, true },
        { "on the second screen", { 1500, -100, 800, 600 }, two_screens, true },
        { "larger than the screen", { 0, 0, 32767, 32767 }, one_screen, false },
        { "tiny", { 100, 100, 10, 600 }, one_screen, false },
        { "off to the right", { 3000, 100, 800, 600 }, one_screen, false },
        { "where a screen used to be", { 1500, -100, 800, 600 }, one_screen, false },
        { "its top above the screen", { 100, 500, 800, 600 }, one_screen, false },
        { "its top just inside the screen's bottom", { 100, -590, 800, 600 }, one_screen, false },
        { "not a number", { nan, 0, 800, 600 }, one_screen, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fits_screens(c.saved, c.screens), c.restored);
    }
}

}
