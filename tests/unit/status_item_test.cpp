// The status item through the real engine on the fake backend: the order
// of `create`, what it keeps across creates, images from the bundle, the
// menu it opens and where a click goes.

#include "bridge/context_data.h"
#include "bridge/convert.h"
#include "commands/configured_commands.h"
#include "commands/menus/menu.h"
#include "commands/menus/status_item.h"
#include "platform/fake/fake_menus.h"
#include "platform/fake/fake_status_bar.h"
#include "platform/fake/fake_web_view.h"
#include "platform/services.h"
#include "shell/window_controller.h"
#include "support/fake_environment.h"

using namespace pontis;

namespace {

std::string const png = "\x89PNG\r\n\x1a\n and the rest";

// Builds the command and a root menu by hand, without the application delegate, and hands both to
// the page as script objects. Tests then act through scripts and compare with what the fake bar
// shows.
class StatusItemTest : public test::FakeEnvironment {
protected:
    void SetUp() override
    {
        FakeEnvironment::SetUp();
        install_bundle({ { "img/tray.png", png }, { "img/tray-alt.png", png }, { "img/bad.png", "not an image" } });
        menus = std::make_shared<fake::FakeMenus>();
        bar = std::make_shared<fake::FakeStatusBar>();
        platform::install<platform::Menus>(menus);
        platform::install<platform::StatusBar>(bar);
        view = std::make_shared<fake::FakeWebView>();
        controller = std::make_shared<shell::WindowController>();
        controller->set_web_view(view);
        command = std::make_shared<commands::StatusItem>(controller);
        auto root = commands::Menu::for_menu(page().context(), menus->main_menu());
        page().set_global("PontisStatusItem", bridge::wrap_object(page().context(), command));
        page().set_global("PontisMenu", bridge::wrap_object(page().context(), root));
        // `calls` is filled by callbacks and `seen` by the document event, so a test can tell
        // which of the two ways a click took.
        eval("var Pontis = { StatusItem: PontisStatusItem, Menu: PontisMenu }; var si = Pontis.StatusItem; var calls = [];"
             "var seen = []; document.addEventListener('statusItemClick', function (e) { seen.push([e.type, e.data]); });");
    }
    void TearDown() override
    {
        menus->tear_down();
        FakeEnvironment::TearDown();
    }
    fake::FakePage& page() { return view->main_frame(); }
    Value eval(std::string const& script)
    {
        Value result = page().eval(script);
        // The streamed values are evaluated only when the check fails, so the exception is
        // dereferenced only when there is one.
        EXPECT_FALSE(page().last_exception()) << script << ": " << *page().last_exception();
        return result;
    }
    // Gives the one item in the bar, or null when it is empty. The result shares ownership, so a
    // test that keeps it can keep a replaced item alive.
    std::shared_ptr<fake::FakeStatusItem> shown()
    {
        auto items = bar->items();
        EXPECT_LE(items.size(), 1u);
        return items.empty() ? nullptr : items.back();
    }
    std::string resource(std::string const& name) { return (bundle_dir->path() / "resources" / name).string(); }

    std::shared_ptr<fake::FakeMenus> menus;
    std::shared_ptr<fake::FakeStatusBar> bar;
    std::shared_ptr<fake::FakeWebView> view;
    std::shared_ptr<shell::WindowController> controller;
    std::shared_ptr<commands::StatusItem> command;
};

}

TEST_F(StatusItemTest, TitleOnlyItemDispatchesTheEventOnClick)
{
    EXPECT_EQ(bar->items().size(), 0u);
    eval("si.create({ title: 'Hi' })");
    auto item = shown();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->title(), "Hi");
    // Zero is what the item reports when no size was given, meaning the standard size.
    EXPECT_EQ(item->font_size(), 0);
    EXPECT_FALSE(item->image());
    EXPECT_TRUE(item->highlight_mode());
    EXPECT_EQ(eval("si.title"), Value("Hi"));

    // click() gives true when the action ran and false when a menu opened instead.
    EXPECT_TRUE(item->click());
    EXPECT_EQ(eval("seen"), Value(Array { Array { "statusItemClick", Dictionary {} } }));
}

TEST_F(StatusItemTest, ClickCallsTheCallbackAloneWithNoArguments)
{
    eval("si.create({ title: 'Hi', onClick: function () { calls.push(arguments.length); } })");
    EXPECT_TRUE(shown()->click());
    // The empty second array shows that the event is not sent as well when there is a callback.
    EXPECT_EQ(eval("[calls, seen]"), Value(Array { Array { 0 }, Array {} }));
}

TEST_F(StatusItemTest, LaterCreatesReplaceTheItemAndKeepCallbackAndSize)
{
    eval("si.create({ title: 'a', titleFontSize: 14, onClick: function () { calls.push('first'); } })");
    // Held weakly, because a strong pointer in the test would keep the first item alive and the
    // expiry check below would fail.
    std::weak_ptr<fake::FakeStatusItem> first = shown();
    eval("si.create({ title: 'b' })");
    // The first item left the bar before the second was made.
    EXPECT_TRUE(first.expired());
    // The count taken when the second item was made: zero means that the two were never in the bar
    // together.
    EXPECT_EQ(bar->items_at_last_create(), 0u);
    auto second = shown();
    EXPECT_EQ(second->title(), "b");
    // The second create gave no size, so 14 is carried over from the first. The title is not kept
    // in this way.
    EXPECT_EQ(second->font_size(), 14);
    second->click();
    // Lets go of the test's own share before the next create replaces this item.
    second.reset();
    EXPECT_EQ(eval("calls"), Value(Array { "first" }));

    // A null onClick does not clear the stored callback: the click below adds another 'first'. A
    // new size does replace the old one.
    eval("si.create({ title: 'c', titleFontSize: 9, onClick: null })");
    EXPECT_EQ(shown()->font_size(), 9);
    shown()->click();
    EXPECT_EQ(eval("calls"), Value(Array { "first", "first" }));
    EXPECT_EQ(command->title_font_size(), 9);
}

TEST_F(StatusItemTest, TheItemGoesWithItsPage)
{
    eval("si.create({ title: 'a' })");
    ASSERT_TRUE(shown());
    // The page's document is replaced (a reload): its context is discarded.
    bridge::ContextData::discard(page().context());
    EXPECT_TRUE(bar->items().empty());
}

TEST_F(StatusItemTest, TitleSetterShowsTextAtTheStoredSize)
{
    // Without an item the text is dropped, not saved for later: the title reads as empty, and the
    // item created below has none.
    eval("si.title = 'early'");
    EXPECT_EQ(bar->items().size(), 0u);
    EXPECT_EQ(eval("si.title"), Value {});

    eval("si.create({ titleFontSize: 11 })");
    EXPECT_FALSE(shown()->title());
    // Null and undefined leave the title alone, so 'later' survives both, while the number 42
    // further down is turned into text.
    eval("si.title = 'later'; si.title = null; si.title = undefined");
    EXPECT_EQ(shown()->title(), "later");
    EXPECT_EQ(shown()->font_size(), 11);
    EXPECT_EQ(eval("si.title"), Value("later"));
    eval("si.title = 42");
    EXPECT_EQ(shown()->title(), "42");
}

TEST_F(StatusItemTest, AnAssignedMenuOpensOnClickInsteadOfTheCallback)
{
    eval("var tray = Pontis.Menu.create('Tray', 'statusbar'); var quit = tray.addItem({ label: 'Quit' }, function () { calls.push('quit'); "
         "});"
         "si.menu = tray; si.create({ title: 'T', onClick: function () { calls.push('click'); } })");
    // A menu assigned before `create` does not reach the new item.
    EXPECT_EQ(shown()->menu(), nullptr);

    // eval_raw gives the engine's own value, which can be unwrapped to the native Menu; the eval
    // helper would convert it to a plain Value.
    auto tray = std::dynamic_pointer_cast<commands::Menu>(bridge::unwrap_object(page().context(), page().eval_raw("tray")));
    auto tray_menu = std::dynamic_pointer_cast<fake::FakeMenu>(tray->menu());
    eval("si.menu = tray");
    EXPECT_EQ(shown()->menu(), tray_menu);
    // The getter returns the very object that was assigned, not a new wrapper around the same
    // menu.
    EXPECT_EQ(eval("si.menu === tray && quit.submenu === undefined"), Value(true));
    // False, because the menu opened. The callback given to `create` is not run, so `calls` holds
    // only 'quit' after the item is chosen.
    EXPECT_FALSE(shown()->click());
    EXPECT_EQ(tray_menu->times_opened(), 1);
    EXPECT_TRUE(tray_menu->fake_item(0)->click());
    EXPECT_EQ(eval("calls"), Value(Array { "quit" }));

    // Values that are not menus are refused; nothing takes the menu off.
    for (char const* bad : { "{}", "5", "'tray'", "quit" }) {
        SCOPED_TRACE(bad);
        log->clear();
        eval(std::string("si.menu = ") + bad);
        EXPECT_EQ(shown()->menu(), tray_menu);
        EXPECT_TRUE(log->contains("StatusItem menu: the value is not a Menu, ignored"));
    }
    EXPECT_EQ(eval("si.menu === tray"), Value(true));
    // Null, unlike the refused values, does remove the menu, and the callback stored by `create`
    // answers clicks again.
    eval("si.menu = null");
    EXPECT_EQ(shown()->menu(), nullptr);
    EXPECT_EQ(eval("si.menu"), Value {});
    EXPECT_TRUE(shown()->click());
    EXPECT_EQ(eval("calls"), Value(Array { "quit", "click" }));
}

TEST_F(StatusItemTest, ImagesComeFromTheBundleResources)
{
    eval("si.create({ image: 'img/tray.png', alternateImage: 'img/tray-alt.png' })");
    EXPECT_EQ(shown()->image(), resource("img/tray.png"));
    EXPECT_EQ(shown()->alternate_image(), resource("img/tray-alt.png"));
    EXPECT_TRUE(log->lines().empty());

    struct Case {
        char const* options;
        char const* log_line;
    };
    // Named so that it outlives the table, which keeps only a pointer to its characters.
    std::string const bad = "StatusItem image is not an image: " + resource("img/bad.png");
    // A path that leads out of the resource folder is reported just like a missing file. A null
    // log line means that nothing at all may be logged.
    Case const cases[] = {
        { "{ image: 'img/missing.png' }", "StatusItem image not found: img/missing.png" },
        { "{ alternateImage: 'img/bad.png' }", bad.c_str() },
        { "{ image: '../../etc/passwd' }", "StatusItem image not found: ../../etc/passwd" },
        { "{ title: 'no image' }", nullptr },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.options);
        log->clear();
        eval(std::string("si.create(") + c.options + ")");
        // The first item had both images, and none of these creates gives a usable one. Images
        // therefore belong to one create, unlike the callback and the font size.
        EXPECT_FALSE(shown()->image());
        EXPECT_FALSE(shown()->alternate_image());
        if (c.log_line)
            EXPECT_TRUE(log->contains(c.log_line));
        else
            EXPECT_TRUE(log->lines().empty());
    }
}

TEST_F(StatusItemTest, BadOptionsStillMakeAnItem)
{
    struct Case {
        char const* options;
        double font_size;
        char const* log_line;
    };
    // The rows share one command and their order matters. '13' is read as a number and stored;
    // 'big' after it gives 0 and not 13, so an unusable size resets the stored one instead of
    // leaving it. The empty row calls create without arguments, which is accepted silently.
    Case const cases[] = {
        { "'text'", 0, "StatusItem create: options are not an object" },
        { "", 0, nullptr },
        { "{ titleFontSize: -4 }", 0, "StatusItem create: titleFontSize is not a size, the standard size is used" },
        { "{ titleFontSize: '13' }", 13, nullptr },
        { "{ titleFontSize: 'big' }", 0, "StatusItem create: titleFontSize is not a size, the standard size is used" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.options);
        log->clear();
        // Setting the title afterwards proves that the item works, and that the size holds when
        // text is shown.
        eval(std::string("si.create(") + c.options + "); si.title = 'x'");
        ASSERT_TRUE(shown());
        EXPECT_EQ(shown()->font_size(), c.font_size);
        if (c.log_line)
            EXPECT_TRUE(log->contains(c.log_line));
        else
            EXPECT_TRUE(log->lines().empty());
    }
}

TEST_F(StatusItemTest, WithoutAStatusBarNothingIsShown)
{
    // Removed after the command was made, so the service is missing when `create` runs. The script
    // must finish without an exception, and the title is not remembered.
    platform::uninstall<platform::StatusBar>();
    eval("si.create({ title: 'x', onClick: function () {} }); si.title = 'y'");
    EXPECT_EQ(eval("si.title"), Value {});
    EXPECT_FALSE(command->status_item());
}
