// Pontis.Window.showContextMenu: the menu built from the page's entries,
// its place on the screen, and the chosen entry back in the page.

#include "shell_fixture.h"

using namespace pontis;
using platform::Point;

namespace {

// Starts the app for each test and reads back the last menu shown and the calls the page recorded.
class ContextMenu : public test::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        launch();
        // The resource's window: origin (100, 100), 1000 by 700.
    }
    // Needs at least one menu to have been shown, as back() on an empty list is undefined. A test
    // that expects no menu looks at the list itself.
    fake::FakeMenus::PopUp const& shown() { return menus->pop_ups().back(); }
    std::shared_ptr<fake::FakeMenu> shown_menu() { return std::static_pointer_cast<fake::FakeMenu>(shown().menu); }
    Value calls() { return page().eval("calls"); }
};

}

TEST_F(ContextMenu, EntriesBecomeItems)
{
    // The second entry says separator: false and still becomes a separator, so the presence of the
    // key decides and not its value. The submenus go two levels deep to show that the building
    // repeats itself.
    page().eval("Pontis.Window.showContextMenu([{title: 'A', checked: true}, {separator: false, title: 'ignored'},"
                " {title: 'B', disabled: true}, {}, {title: 'C', submenu: [{title: 'C1', submenu: [{title: 'C11'}]}]}])");
    ASSERT_EQ(menus->pop_ups().size(), 1u);
    auto menu = shown_menu();
    EXPECT_EQ(menu->title(), "Contextual Menu");
    EXPECT_FALSE(menu->autoenables_items());
    ASSERT_EQ(menu->item_count(), 5u);
    EXPECT_EQ(menu->item_at(0)->title(), "A");
    EXPECT_EQ(menu->item_at(0)->state(), platform::ItemStateOn);
    EXPECT_TRUE(menu->item_at(0)->is_enabled());
    EXPECT_TRUE(menu->item_at(1)->is_separator());
    EXPECT_EQ(menu->item_at(2)->title(), "B");
    EXPECT_FALSE(menu->item_at(2)->is_enabled());
    EXPECT_EQ(menu->item_at(3)->title(), ""); // no title: an empty one
    auto nested = menu->item_at(4)->submenu();
    // An assertion, because the lines below would otherwise follow a null pointer.
    ASSERT_TRUE(nested);
    ASSERT_TRUE(nested->item_at(0)->submenu());
    EXPECT_EQ(nested->item_at(0)->submenu()->item_at(0)->title(), "C11");
    EXPECT_EQ(shown().window, main_window);
    EXPECT_EQ(page().last_exception(), std::nullopt);
}

TEST_F(ContextMenu, ChosenEntryReachesThePageAsCompactJsonAfterTheCloseCall)
{
    // In the raw string the backslashes reach JavaScript untouched, so the title holds both kinds
    // of quotes, a backslash and a line break. Each of them would break a call into the page that
    // was put together without escaping.
    page().eval(R"(Pontis.Window.showContextMenu([{title: "Open 'it' \"now\" C:\\dir\nnext", id: 7, extra: {a: [1, null]}}]))");
    auto item = shown_menu()->item_at(0);
    menus->answer_pop_up(item);
    std::string json = R"({"title":"Open 'it' \"now\" C:\\dir\nnext","id":7,"extra":{"a":[1,null]}})";
    // The first call carries no entry and tells the page that the menu closed; the second adds the
    // entry as JSON. Keys keep their order and no spaces are added.
    EXPECT_EQ(calls(), Value(Array { Array { "clicked" }, Array { "clicked", json } }));
    EXPECT_EQ(page().eval("JSON.parse(calls[1][1]).title"), Value("Open 'it' \"now\" C:\\dir\nnext"));
}

TEST_F(ContextMenu, NestedChoiceHandsBackTheNestedEntry)
{
    page().eval("Pontis.Window.showContextMenu([{title: 'Top', submenu: [{title: 'Inner', submenu: [{title: 'Deep', tag: 'd'}]}]}])");
    auto deep = shown_menu()->item_at(0)->submenu()->item_at(0)->submenu()->item_at(0);
    menus->answer_pop_up(deep);
    // The page gets the innermost entry alone, without the entries that lead to it.
    EXPECT_EQ(calls(), Value(Array { Array { "clicked" }, Array { "clicked", R"({"title":"Deep","tag":"d"})" } }));
}

TEST_F(ContextMenu, DismissingOrChoosingADisabledEntryOnlyCloses)
{
    page().eval("Pontis.Window.showContextMenu([{title: 'A', disabled: true}])");
    // The answer names a disabled item, which must count as a dismissal: the page gets the close
    // call but no entry.
    menus->answer_pop_up(shown_menu()->item_at(0));
    page().eval("Pontis.Window.showContextMenu([{title: 'A'}])");
    menus->answer_pop_up(nullptr);
    EXPECT_EQ(calls(), Value(Array { Array { "clicked" }, Array { "clicked" } }));
}

TEST_F(ContextMenu, LocationCorners)
{
    struct Case {
        char const* location;
        bool full_screen;
        Point expected;
    };
    // The window's upper edge is at 100 + 700 = 800, so top 40 gives 760 in full screen and 24
    // less otherwise. For right 10 and bottom 20 the menu's upper left corner is at x = 1100 - 10
    // - 200 = 890 and y = 100 + 20 + 50 = 170. An empty object acts as left 0 and bottom 0. The
    // text '10' is read as a number, and 40.9 loses its fraction.
    Case const cases[] = {
        { "{left: 10, top: 40}", false, { 110, 736 } },
        { "{left: 10, top: 40}", true, { 110, 760 } },
        { "{left: '10', top: 40.9}", false, { 110, 736 } },
        { "{right: 10, bottom: 20}", false, { 890, 170 } }, // a menu 200 by 50
        { "{}", false, { 100, 150 } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.location) + (c.full_screen ? " in full screen" : ""));
        // Sets or clears the flag in each round, as the window keeps its mask from the case
        // before.
        main_window->set_style_mask(c.full_screen ? main_window->style_mask() | platform::StyleMaskFullScreen
                                                  : main_window->style_mask() & ~platform::StyleMaskFullScreen);
        // 24 characters and a separator: 200 by 50 points.
        page().eval(
            std::string("Pontis.Window.showContextMenu([{title: 'abcdefghijklmnopqrstuvwx'}, {separator: 1}], ") + c.location + ")");
        // The right and bottom cases are worked out from this size, so a change in how the fake
        // measures menus shows up here first.
        EXPECT_EQ(shown().menu->size(), (platform::Size { 200, 50 }));
        EXPECT_EQ(shown().location, c.expected);
    }
}

TEST_F(ContextMenu, WithoutALocationObjectTheMenuOpensAtThePointer)
{
    screen->mouse = { 321.5, 654 };
    // Each text is appended after the array, so the first case leaves the second argument out and
    // the others pass something that is not an object with corners.
    for (char const* location : { "", ", null", ", 'top'", ", 12" }) {
        SCOPED_TRACE(location);
        page().eval(std::string("Pontis.Window.showContextMenu([{title: 'A'}]") + location + ")");
        EXPECT_EQ(shown().location, (Point { 321.5, 654 }));
    }
}

TEST_F(ContextMenu, ItemsThatAreNotAnArrayShowNothing)
{
    // The first case calls without any argument. None of these may throw into the page, and the
    // count after the loop shows that no menu came up.
    for (char const* items : { "", "5", "'abc'", "{title: 'A'}", "null" }) {
        SCOPED_TRACE(items);
        page().eval(std::string("Pontis.Window.showContextMenu(") + items + ")");
        EXPECT_EQ(page().last_exception(), std::nullopt);
    }
    EXPECT_TRUE(menus->pop_ups().empty());
    // The outer value is an array, so a menu does appear. Each entry still takes its place as an
    // item although none is an object with a title.
    page().eval("Pontis.Window.showContextMenu([1, 'x', null, [2]])");
    EXPECT_EQ(shown_menu()->item_count(), 4u);
}

TEST_F(ContextMenu, APopupsChoiceGoesToTheMainPage)
{
    page().eval("Pontis.Window.open({url: 'public/popup.html', width: 300, height: 200})");
    auto popup = windows->last_window();
    auto& popup_page = popup->web_view()->main_frame();
    // Gives the popup its own list of calls, so that what arrives there can be told from what
    // arrives in the main page.
    define_page_app(popup_page);
    popup_page.eval("Pontis.Window.showContextMenu([{title: 'P'}])");
    EXPECT_EQ(shown().window, popup);
    menus->answer_pop_up(shown_menu()->item_at(0));
    // The close call goes to the page that showed the menu, the choice to the main page.
    EXPECT_EQ(popup_page.eval("calls"), Value(Array { Array { "clicked" } }));
    EXPECT_EQ(calls(), Value(Array { Array { "clicked", R"({"title":"P"})" } }));
}

TEST_F(ContextMenu, DetachedWindowShowsNoMenu)
{
    // The page can still run scripts after its window was closed, so the request itself has to
    // cope with the missing window.
    main_window->user_click_close();
    page().eval("Pontis.Window.showContextMenu([{title: 'A'}])");
    EXPECT_TRUE(menus->pop_ups().empty());
}
