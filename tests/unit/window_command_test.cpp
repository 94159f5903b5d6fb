// Pontis.Window: geometry and state, window events, sidebar, printing and
// pop-up windows.

#include "shell_fixture.h"

#include "commands/page/page_args.h"

#include <functional>
#include <string>

using namespace pontis;
using platform::Rect;

namespace {

// Launches the shell for each test and records the window events its page receives. Window
// listeners store the type and the data; document listeners store a differently shaped entry, so
// an event that also reached the document would break the comparisons with events().
class WindowCommand : public test::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The recorder below lives in the page that launch() creates, so it has to be added
        // afterwards, and a page loaded later does not have it.
        launch();
        // The resource's window: origin (100, 100), 1000 by 700.
        page().eval("var events = []; ['resize', 'minimized', 'restore', 'enter-fullscreen', 'leave-fullscreen'].forEach(function (n) {"
                    " window.addEventListener(n, function (e) { events.push([e.type, e.data]); });"
                    " document.addEventListener(n, function (e) { events.push(['document', e.type]); }); });");
    }
    Value events() { return page().eval("events"); }
    void clear_events() { page().eval("events = []"); }
    // The cast relies on the shell running on the fake platform, and the view must exist, because
    // the pointer is dereferenced unchecked.
    fake::FakeVisualEffectView& sidebar() { return static_cast<fake::FakeVisualEffectView&>(*controller()->sidebar_view()); }
};

}

TEST(PageNumbers, IntegerRule)
{
    struct Case {
        Value value;
        int expected;
    };
    // Numbers are cut toward zero, so -3.7 gives -3, and numbers too large for an int stop at its
    // limit. Text is read up to the first character that does not belong to an integer, so "
    // +12e3" is 12, not 12000. The lowest int is written as -2147483647 - 1 because 2147483648
    // does not fit an int.
    Case const cases[] = { { 800.9, 800 }, { -3.7, -3 }, { "600", 600 }, { " 42px", 42 }, { "-7.9", -7 }, { "abc", 0 }, { Value {}, 0 },
        { Null {}, 0 }, { true, 1 }, { Dictionary {}, 0 }, { 1e300, 2147483647 },
        // A text beyond what an int holds saturates as a number does.
        { "3000000000", 2147483647 }, { "-99999999999999999999999", -2147483647 - 1 }, { " +12e3", 12 } };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.value));
        EXPECT_EQ(commands::integer_value(c.value), c.expected);
    }
}

TEST_F(WindowCommand, MoveAndResizeArithmetic)
{
    struct Case {
        char const* call;
        Rect expected;
        bool animated;
    };
    // The y axis points up and a frame's origin is its bottom left corner. A plain resize keeps
    // the top edge: 100 + 700 - 600 gives y 200. With true as third argument the centre stays
    // instead: x is 100 + (1000 - 800) / 2 = 200 and y is 150. A width of 801 gives x 199.5, so
    // the origin is not rounded, though the arguments are cut to integers.
    Case const cases[] = {
        { "Pontis.Window.move(100, 50)", { 100, 50, 1000, 700 }, false },
        { "Pontis.Window.move('30', 40.8)", { 30, 40, 1000, 700 }, false },
        { "Pontis.Window.move()", { 0, 0, 1000, 700 }, false },
        { "Pontis.Window.resize(800, 600, false)", { 100, 200, 800, 600 }, true },
        { "Pontis.Window.resize(800, 600, true)", { 200, 150, 800, 600 }, true },
        { "Pontis.Window.resize(801, 600, true)", { 199.5, 150, 801, 600 }, true },
        { "Pontis.Window.resize('800', '600', false)", { 100, 200, 800, 600 }, true },
        { "Pontis.Window.resize(800.9, 600.9, false)", { 100, 200, 800, 600 }, true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.call);
        // Each case starts from the same frame, set without animation, so a true from
        // last_frame_animated() can only come from the command.
        main_window->set_frame({ 100, 100, 1000, 700 }, false);
        page().eval(c.call);
        EXPECT_EQ(main_window->frame(), c.expected);
        EXPECT_EQ(main_window->last_frame_animated(), c.animated);
    }
    // x and y tell where the window was when the command was made.
    EXPECT_EQ(page().eval("[Pontis.Window.x, Pontis.Window.y]"), Value(Array { 100, 100 }));
}

TEST_F(WindowCommand, MaximizeTwiceThenRestoreStaysMaximised)
{
    EXPECT_EQ(page().eval("Pontis.Window.isMaximized"), Value(false));
    // A restore with no maximize before it has no frame to go back to and leaves the window alone.
    page().eval("Pontis.Window.restore()");
    EXPECT_EQ(main_window->frame(), (Rect { 100, 100, 1000, 700 }));
    page().eval("Pontis.Window.maximize()");
    // The height is 877, not the 900 that full screen fills, so maximizing uses a smaller area
    // than the whole screen.
    EXPECT_EQ(main_window->frame(), (Rect { 0, 0, 1440, 877 }));
    EXPECT_EQ(page().eval("Pontis.Window.isMaximized"), Value(true));
    page().eval("Pontis.Window.restore()");
    EXPECT_EQ(main_window->frame(), (Rect { 100, 100, 1000, 700 }));
    EXPECT_EQ(page().eval("Pontis.Window.isMaximized"), Value(false));
    // The second maximize records the frame the window has at that moment, which is already the
    // maximised one, so the restore goes back to that and the original frame is lost.
    page().eval("Pontis.Window.maximize(); Pontis.Window.maximize(); Pontis.Window.restore()");
    EXPECT_EQ(main_window->frame(), (Rect { 0, 0, 1440, 877 }));
    // Without a screen nothing happens.
    screen->has_screen = false;
    main_window->set_frame({ 5, 5, 500, 500 }, false);
    page().eval("Pontis.Window.maximize()");
    EXPECT_EQ(main_window->frame(), (Rect { 5, 5, 500, 500 }));
}

TEST_F(WindowCommand, ResizabilityTitleAndLog)
{
    auto before = main_window->style_mask();
    page().eval("Pontis.Window.disableResize()");
    // Only the bit with value 8 may change; the rest of the style mask has to stay, and the zoom
    // button goes off and on together with it.
    EXPECT_EQ(main_window->style_mask(), before & ~8u);
    EXPECT_FALSE(main_window->is_button_enabled(platform::WindowButton::Zoom));
    page().eval("Pontis.Window.enableResize()");
    EXPECT_EQ(main_window->style_mask(), before);
    EXPECT_TRUE(main_window->is_button_enabled(platform::WindowButton::Zoom));

    page().eval("Pontis.Window.title('Inbox (3)')");
    EXPECT_EQ(main_window->title(), "Inbox (3)");
    // A call without an argument keeps the current title instead of clearing it.
    page().eval("Pontis.Window.title()");
    EXPECT_EQ(main_window->title(), "Inbox (3)");

    log->clear();
    // The text must be logged as it is. If it were used as a format string, the percent sequences
    // would be expanded.
    page().eval("Pontis.Window.NSLog('100%d done %@ %s')");
    EXPECT_EQ(log->lines(), (std::vector<std::string> { "100%d done %@ %s" }));
}

TEST_F(WindowCommand, InspectorOpensOnlyWhenEnabled)
{
    page().eval("Pontis.Window.showInspector()");
    EXPECT_EQ(main_view->inspector_shown, 0);
    bundle_dir.reset();
    // The preference is set before a second launch, so this shows that the inspector opens when
    // the shell starts with it on, not that a running shell notices the change.
    preferences->values["spiderhorse"] = true;
    launch();
    page().eval("Pontis.Window.showInspector()");
    EXPECT_EQ(main_view->inspector_shown, 1);
}

TEST_F(WindowCommand, EventsGoToWindowWithTheirData)
{
    // The sizes are cut to integers for the page: 800.6 by 600.4 arrives as 800 by 600. Events
    // without data carry null.
    main_window->user_resize(800.6, 600.4);
    page().eval("Pontis.Window.minimize()");
    main_window->user_deminiaturize();
    EXPECT_EQ(events(),
        Value(Array {
            Array { "resize", Dictionary { { "width", 800 }, { "height", 600 }, { "fullscreen", false } } },
            Array { "minimized", Null {} },
            Array { "restore", Null {} },
        }));
}

TEST_F(WindowCommand, FullScreenLiftsTheMaximumSizeAndPutsItBack)
{
    // The limit of 1200 is narrower than the 1440 of the screen, so the window could not fill the
    // screen if the limit stayed.
    main_window->set_max_size({ 1200, 900 });
    page().eval("Pontis.Window.toggleFullscreen()");
    EXPECT_EQ(main_window->max_size(), (platform::Size { platform::UnlimitedSize, platform::UnlimitedSize }));
    // The lifted limit let the window fill the screen.
    EXPECT_EQ(main_window->frame(), (Rect { 0, 0, 1440, 900 }));
    page().eval("Pontis.Window.toggleFullscreen()");
    EXPECT_EQ(main_window->max_size(), (platform::Size { 1200, 900 }));
    // In both directions the resize comes before the full-screen event, and its `fullscreen` flag
    // already tells the new state. Leaving also brings back the 1000 by 700 size from before.
    EXPECT_EQ(events(),
        Value(Array {
            Array { "resize", Dictionary { { "width", 1440 }, { "height", 900 }, { "fullscreen", true } } },
            Array { "enter-fullscreen", Null {} },
            Array { "resize", Dictionary { { "width", 1000 }, { "height", 700 }, { "fullscreen", false } } },
            Array { "leave-fullscreen", Null {} },
        }));
}

TEST_F(WindowCommand, IsFullscreenFollowsTheWindow)
{
    // What the page reads in its own listeners, next to each event.
    page().eval("var reads = []; ['enter-fullscreen', 'leave-fullscreen'].forEach(function (n) {"
                " window.addEventListener(n, function () { reads.push([n, Pontis.Window.isFullscreen]); }); });");
    struct Step {
        char const* by;
        std::function<void()> toggle;
        bool expected;
    };
    // The steps depend on each other: each toggles the state the previous one left, so their order
    // and the alternating expectations belong together.
    Step const steps[] = {
        { "the page", [&] { page().eval("Pontis.Window.toggleFullscreen()"); }, true },
        { "the page", [&] { page().eval("Pontis.Window.toggleFullscreen()"); }, false },
        { "the window manager", [&] { main_window->toggle_full_screen(); }, true },
        { "the window manager", [&] { main_window->toggle_full_screen(); }, false },
    };
    EXPECT_EQ(page().eval("Pontis.Window.isFullscreen"), Value(false));
    for (auto const& step : steps) {
        SCOPED_TRACE(std::string("toggled by ") + step.by);
        step.toggle();
        EXPECT_EQ(page().eval("Pontis.Window.isFullscreen"), Value(step.expected));
    }
    // Inside the listeners the property already has its new value, whether the page or the window
    // manager did the toggling.
    EXPECT_EQ(page().eval("reads"),
        Value(Array {
            Array { "enter-fullscreen", true },
            Array { "leave-fullscreen", false },
            Array { "enter-fullscreen", true },
            Array { "leave-fullscreen", false },
        }));
    // Read only: the page's assignment changes nothing.
    page().eval("Pontis.Window.isFullscreen = true");
    EXPECT_EQ(page().eval("Pontis.Window.isFullscreen"), Value(false));
    // Closed, the command is detached and reads false whatever the window does.
    main_window->toggle_full_screen();
    // The window was just put into full screen, so a command still following it would read true
    // here.
    main_window->user_click_close();
    EXPECT_EQ(page().eval("Pontis.Window.isFullscreen"), Value(false));
}

TEST_F(WindowCommand, LeavingFullScreenWithoutARecordedEntryKeepsTheMaximum)
{
    // A window that was in full screen before the command saw it enter.
    main_window->set_style_mask(main_window->style_mask() | platform::StyleMaskFullScreen);
    main_window->set_max_size({ 1100, 800 });
    // The style bit was set directly, so the command has no remembered maximum when this toggle
    // leaves full screen. It must keep the current 1100 by 800 and not write back a value it never
    // stored.
    main_window->toggle_full_screen();
    EXPECT_EQ(main_window->max_size(), (platform::Size { 1100, 800 }));
    EXPECT_EQ(page().eval("events[events.length - 1]"), Value(Array { "leave-fullscreen", Null {} }));
}

TEST_F(WindowCommand, ClosingDetachesForGood)
{
    main_window->user_click_close();
    main_window->make_key_and_order_front();
    main_window->user_resize(700, 500);
    page().eval("Pontis.Window.move(1, 2); Pontis.Window.maximize(); Pontis.Window.showSidebar(); Pontis.Window.print()");
    EXPECT_EQ(events(), Value(Array {}));
    // This frame comes from the user's resize alone, which keeps the top edge: 100 + 700 - 500
    // gives y 300. The move and the maximize had no effect.
    EXPECT_EQ(main_window->frame(), (Rect { 100, 300, 700, 500 }));
    EXPECT_TRUE(printing->sheets.empty());
    // Later contexts get the same, detached command.
    auto& fresh = main_view->reload();
    fresh.eval("var got = 0; window.addEventListener('resize', function () { got++; })");
    main_window->user_resize(650, 450);
    EXPECT_EQ(fresh.eval("got"), Value(0));
    // x is still the 100 from when the command was made, because the reloaded page gets that same
    // command.
    EXPECT_EQ(fresh.eval("Pontis.Window.x"), Value(100));
}

TEST_F(WindowCommand, SidebarFollowsTheFlagAndTheWidth)
{
    // The sidebar shows only when the flag is on and the window is wider than 900. At exactly 900
    // it stays hidden although the flag is already set, and at 901 it appears.
    main_window->user_resize(900, 700);
    page().eval("Pontis.Window.showSidebar()");
    EXPECT_TRUE(controller()->translucent_sidebar());
    EXPECT_TRUE(sidebar().is_hidden());
    main_window->user_resize(901, 700);
    EXPECT_FALSE(sidebar().is_hidden());
    main_window->user_resize(900, 700);
    page().eval("Pontis.Window.hideSidebar()");
    // The window is widened while the flag is off, so showSidebar() has to look at the current
    // width itself instead of waiting for the next resize.
    main_window->user_resize(901, 700);
    page().eval("Pontis.Window.showSidebar()");
    EXPECT_FALSE(sidebar().is_hidden());
    page().eval("Pontis.Window.hideSidebar()");
    EXPECT_TRUE(sidebar().is_hidden());
    main_window->user_resize(1200, 700);
    EXPECT_TRUE(sidebar().is_hidden());

    // The width is cut to 240 and the view takes the window's full height. Setting a width does
    // not bring a hidden sidebar back.
    page().eval("Pontis.Window.setSidebarWidth(240.7)");
    EXPECT_EQ(sidebar().frame(), (Rect { 0, 0, 240, 700 }));
    EXPECT_TRUE(sidebar().is_hidden());
    page().eval("Pontis.Window.setSidebarColor('night')");
    EXPECT_EQ(sidebar().material(), platform::VisualEffectView::Material::Dark);
    // Only the exact lower-case names count. 'Day', a missing argument and a number leave the dark
    // material in place.
    page().eval("Pontis.Window.setSidebarColor('Day'); Pontis.Window.setSidebarColor(); Pontis.Window.setSidebarColor(2)");
    EXPECT_EQ(sidebar().material(), platform::VisualEffectView::Material::Dark);
    page().eval("Pontis.Window.setSidebarColor('day')");
    EXPECT_EQ(sidebar().material(), platform::VisualEffectView::Material::Light);
}

TEST_F(WindowCommand, PrintingNarrowsThePageUntilTheSheetEnds)
{
    // The background starts out clear so that both the switch to white and the return afterwards
    // can be seen.
    main_window->set_background(platform::WindowBackground::Clear);
    page().eval("Pontis.Window.print(); Pontis.Window.print()");
    // The second print() comes while the first sheet is open and must not add another.
    ASSERT_EQ(printing->sheets.size(), 1u);
    EXPECT_EQ(printing->sheets[0].window, main_window);
    // The page is narrowed to 565 and centred: (1000 - 565) / 2 = 217.5.
    EXPECT_EQ(main_view->frame(), (Rect { 217.5, 0, 565, 700 }));
    EXPECT_EQ(main_window->background, platform::WindowBackground::White);
    // The window changes size while the sheet is open. When the sheet ends, the view must fill the
    // current 1200, not go back to the width it had before printing.
    main_window->user_resize(1200, 700);
    printing->end_sheet();
    EXPECT_EQ(main_view->frame(), (Rect { 0, 0, 1200, 700 }));
    EXPECT_EQ(main_window->background, platform::WindowBackground::Clear);
    EXPECT_EQ(page().eval("calls"), Value(Array { "toggle" }));
}

TEST_F(WindowCommand, PopupOpensOncePerCommandWithItsOwnNamespace)
{
    // Without a pop-up both calls do nothing; in particular close() does not close the window the
    // page is in.
    page().eval("Pontis.Window.close(); Pontis.Window.resizePopup(1, 2)");
    EXPECT_EQ(windows->windows().size(), 1u);
    page().eval("Pontis.Window.open({url: 'public/popup.html', width: 400, height: 300, left: 100, bottom: 200})");
    ASSERT_EQ(windows->windows().size(), 2u);
    auto popup = windows->last_window();
    // `left` and `bottom` become the origin as they are, since y is measured from the bottom. The
    // pop-up cannot be resized, and of its three buttons only close is enabled.
    EXPECT_EQ(popup->frame(), (Rect { 100, 200, 400, 300 }));
    EXPECT_EQ(popup->style_mask() & platform::StyleMaskResizable, 0u);
    EXPECT_FALSE(popup->is_button_enabled(platform::WindowButton::Miniaturize));
    EXPECT_FALSE(popup->is_button_enabled(platform::WindowButton::Zoom));
    EXPECT_TRUE(popup->is_button_enabled(platform::WindowButton::Close));
    EXPECT_TRUE(popup->released_when_closed && popup->is_key());
    // The main window holds the autosave name, so the pop-up's frame is its own.
    EXPECT_EQ(popup->autosave_name(), "");
    EXPECT_EQ(main_window->autosave_name(), "PontisWindow");

    // Its page has a namespace of its own, acting on the pop-up.
    auto& popup_page = popup->web_view()->main_frame();
    EXPECT_EQ(popup_page.url(), resource_url("public/popup.html"));
    // close() refers to the pop-up that a command has opened. This one has opened none, so the
    // pop-up itself stays visible, while move() does act on it.
    popup_page.eval("Pontis.Window.move(10, 20); Pontis.Window.close()");
    EXPECT_EQ(popup->frame(), (Rect { 10, 20, 400, 300 }));
    EXPECT_TRUE(popup->is_visible());

    // A second open only brings it forward.
    main_window->make_key();
    // The url and size of this call are ignored because the command's first pop-up is still open.
    page().eval("Pontis.Window.open({url: 'public/index.html', width: 50, height: 50})");
    EXPECT_EQ(windows->windows().size(), 2u);
    EXPECT_TRUE(popup->is_key());
    EXPECT_EQ(popup->frame(), (Rect { 10, 20, 400, 300 }));

    // After the user closes it, a new one opens.
    popup->user_click_close();
    EXPECT_EQ(page().eval("Pontis.Window.popupVisible"), Value {});
    page().eval("Pontis.Window.open({url: 'public/popup.html', width: 320, left: 5, bottom: 6})");
    ASSERT_EQ(windows->windows().size(), 3u);
    auto second = windows->last_window();
    EXPECT_EQ(second->frame(), (Rect { 5, 6, 320, 700 })); // no height: the resource's
    page().eval("Pontis.Window.resizePopup(300, 200)");
    // Resizing keeps the pop-up's top edge: 6 + 700 - 200 gives y 506.
    EXPECT_EQ(second->frame(), (Rect { 5, 506, 300, 200 }));
    page().eval("Pontis.Window.close()");
    EXPECT_TRUE(second->is_closed());
}

TEST_F(WindowCommand, PopupWithoutAUrlOpensNothing)
{
    // The last call passes the address as plain text instead of an object with a url, and that
    // counts as no url too. The page sees no exception; only the log tells.
    page().eval("Pontis.Window.open(); Pontis.Window.open(null); Pontis.Window.open({width: 5}); Pontis.Window.open('public/popup.html')");
    EXPECT_EQ(windows->windows().size(), 1u);
    EXPECT_EQ(page().last_exception(), std::nullopt);
    EXPECT_TRUE(log->contains("Window.open: no url given, no pop-up opened"));
}

TEST_F(WindowCommand, MembersSurviveBadArguments)
{
    char const* calls[] = {
        "Pontis.Window.move({}, [])",
        "Pontis.Window.move(null, undefined)",
        "Pontis.Window.resize(NaN, Infinity, 'yes')",
        "Pontis.Window.resize(-1e20, 'x')",
        "Pontis.Window.setSidebarWidth({})",
        "Pontis.Window.title({toString: function () { return 'T'; }})",
        "Pontis.Window.NSLog()",
        "Pontis.Window.open({url: 7})",
        "Pontis.Window.open({url: ''})",
        "Pontis.Window.showContextMenu(5, 'x')",
        "Pontis.Window.showContextMenu()",
    };
    // The calls share one window and run in order. None may raise a page exception, and after the
    // title call none may touch the title, which is checked at the end.
    for (auto const* call : calls) {
        SCOPED_TRACE(call);
        page().eval(call);
        EXPECT_EQ(page().last_exception(), std::nullopt);
    }
    // An object given as the title is turned into text through its own toString.
    EXPECT_EQ(main_window->title(), "T");
}
