// The launch sequence, the main window's look and notices, the drag strip,
// the preferences-file repair and the command table.

#include "shell_fixture.h"

#include "shell/draggable_view.h"
#include "shell/web_view_delegate.h"

#include <filesystem>
#include <fstream>

using namespace pontis;
using platform::Rect;

namespace {

class Launch : public test::ShellTest { };

// The cast is unchecked: the controller must have a sidebar view, and it must come from the fake
// window system.
fake::FakeVisualEffectView& sidebar_of(shell::WindowController& controller)
{
    return static_cast<fake::FakeVisualEffectView&>(*controller.sidebar_view());
}

}

TEST_F(Launch, RunsItsStepsInOrder)
{
    launch();
    auto index = resource_url("public/index.html");
    std::vector<std::string> expected {
        "windows: load MainWindow",
        "web view: load " + index,
        "window: observer", // the page's Window command, made in the first context
        "window: autosave name PontisWindow",
        "preferences: reset",
        "preferences: synchronize",
        "window: observer", // the controller's four notices
        "application: url handler",
        "window: visual effect view below",
        "window: drag strip on top",
    };
    // The whole journal is compared, so a missing, repeated, extra or swapped step fails the test.
    EXPECT_EQ(fake::Journal::entries(), expected);
    EXPECT_EQ(controller()->url(), index);
}

TEST_F(Launch, PreparesTheWebViewAndTheWindowsLook)
{
    // Set before the launch, which is when the web view's preferences are filled in. The key has
    // no prefix here; the same name with "Pontis_" in front does not turn the developer extras on.
    preferences->values["spiderhorse"] = true;
    launch();
    auto const& prefs = main_view->preferences;
    EXPECT_EQ(prefs.local_storage_path, "/home/user/.local/share/Lorvex/LocalStorage");
    EXPECT_TRUE(prefs.local_storage_enabled && prefs.databases_enabled && prefs.offline_application_cache_enabled && prefs.webgl_enabled);
    EXPECT_TRUE(prefs.developer_extras_enabled);
    EXPECT_EQ(main_view->cookie_policy, platform::CookieAcceptPolicy::Always);
    EXPECT_EQ(main_view->application_name, "Pontis");
    EXPECT_FALSE(main_view->draws_background);
    EXPECT_FALSE(main_view->should_close_with_window);
    EXPECT_EQ(main_view->group_name, "Pontis");
    EXPECT_EQ(main_window->style_mask(), 32783u);
    EXPECT_TRUE(main_window->title_hidden && main_window->titlebar_transparent && main_window->movable_by_background);
    EXPECT_EQ(main_window->autosave_name(), "PontisWindow");
    EXPECT_TRUE(main_window->is_visible() && main_window->is_key());
    EXPECT_EQ(controller()->web_view_delegate()->window_controller(), controller());
    // The configuration is kept whole; the plugins in their own order.
    std::vector<std::string> keys;
    // Nope is expected too: the map is not filtered by which classes exist.
    for (auto const& [key, value] : controller()->plugins_map())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string> { "Ticker", "Nope", "Gauge", "Dock" }));
    EXPECT_EQ(controller()->settings().member("window").member("title"), Value("Lorvex"));
    EXPECT_EQ(main_window->title(), "Lorvex");
}

TEST_F(Launch, InspectorPreferenceAbsentOrFalseKeepsItOff)
{
    preferences->values["Pontis_spiderhorse"] = true;
    launch();
    EXPECT_FALSE(main_view->preferences.developer_extras_enabled);
}

TEST_F(Launch, MissingOrInvalidConfigurationGivesEmptySettings)
{
    // Installed ahead of launch(), which then finds a bundle and does not write the default
    // configuration over it.
    make_bundle("{ not json");
    launch();
    EXPECT_TRUE(controller()->plugins_map().empty());
    EXPECT_EQ(controller()->settings(), Value(Dictionary {}));
    ASSERT_FALSE(log->lines().empty());
    // rfind from position 0 tests for a prefix only; the parser's own message after it is left
    // open. The assertion above guards the index.
    EXPECT_EQ(log->lines()[0].rfind("NSString JSONObject error: ", 0), 0u);
    // The page still gets its native objects when the configuration is unusable.
    EXPECT_EQ(page().eval("typeof Pontis.Window"), Value("object"));
}

TEST_F(Launch, SidebarAndDragStripStartAsDescribed)
{
    launch();
    auto& sidebar = sidebar_of(*controller());
    EXPECT_EQ(sidebar.frame(), (Rect { 0, 0, 160, 700 }));
    EXPECT_TRUE(sidebar.is_hidden());
    EXPECT_EQ(sidebar.autoresizing_mask(), 16u);
    EXPECT_EQ(sidebar.blending_mode(), platform::VisualEffectView::BlendingMode::BehindWindow);
    EXPECT_EQ(sidebar.material(), platform::VisualEffectView::Material::Light);
    EXPECT_FALSE(controller()->translucent_sidebar());
    // Behind everything, the drag strip in front.
    ASSERT_EQ(main_window->views().size(), 2u);
    EXPECT_EQ(main_window->views().front(), controller()->sidebar_view());
    EXPECT_EQ(main_window->views().back(), controller()->draggable_view()->strip());
    // The strip has no area until the first resize places it.
    EXPECT_EQ(controller()->draggable_view()->frame(), Rect {});
    EXPECT_EQ(controller()->draggable_view()->dragging_window(), main_window);
}

TEST_F(Launch, ResizePlacesTheDragStripAndFollowsTheSidebarRule)
{
    launch();
    main_window->user_resize(800, 300);
    // The vertical axis starts at the bottom, so a strip 25 high along the top edge of a window
    // 300 high begins at 300 - 25 = 275.
    EXPECT_EQ(controller()->draggable_view()->frame(), (Rect { 0, 275, 800, 25 }));

    struct Case {
        double width;
        bool flag;
        bool shown;
    };
    // The sidebar needs both the flag and a width above 900: 901 shows it and 900 does not. The
    // rows share one window, so they also cover going from shown to hidden and back.
    Case const cases[] = { { 901, true, true }, { 900, true, false }, { 901, false, false }, { 1200, true, true }, { 640, true, false } };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << (c.flag ? ", sidebar on" : ", sidebar off"));
        // Set before the resize, so that the resize handler sees the new flag.
        controller()->set_translucent_sidebar(c.flag);
        main_window->user_resize(c.width, 500);
        EXPECT_EQ(!sidebar_of(*controller()).is_hidden(), c.shown);
    }
}

TEST_F(Launch, BecomingKeyClosingAndMinimisingRunTheirPageTexts)
{
    launch();
    // Loading a second window takes the key status away from the main one, so the next make_key is
    // a real change.
    auto other = windows->load_window_resource("MainWindow")->window;
    EXPECT_FALSE(main_window->is_key());
    main_window->make_key();
    main_window->make_key(); // already key: no second notice
    other->make_key();
    main_window->make_key();
    // Two entries for three calls on the main window: one after the load, none while it is already
    // key, one after the other window had the status.
    EXPECT_EQ(page().eval("calls"), Value(Array { "fixCapitan", "fixCapitan" }));

    page().eval("app.native.windowClosed = false");
    main_window->user_click_miniaturize();
    EXPECT_EQ(page().eval("app.native.windowClosed"), Value(true));
    // Put back to false so that the next true can only come from the close button, not from the
    // minimising before it.
    page().eval("app.native.windowClosed = false");
    main_window->user_click_close();
    EXPECT_EQ(page().eval("app.native.windowClosed"), Value(true));
    // Closing does not quit.
    EXPECT_EQ(application->terminated, 0);
}

TEST_F(Launch, ReopenShowsTheWindowOnlyWhenNoneIsVisible)
{
    launch();
    main_window->user_click_close();
    ASSERT_FALSE(main_window->is_visible());
    // The argument says whether a window is visible. The answer is true in both cases; only with
    // false is the closed window brought back and made key.
    EXPECT_TRUE(delegate->should_handle_reopen(false));
    EXPECT_TRUE(main_window->is_visible() && main_window->is_key());
    auto frame = main_window->frame();
    EXPECT_TRUE(delegate->should_handle_reopen(true));
    EXPECT_EQ(main_window->frame(), frame);
}

TEST_F(Launch, DraggingTheStripMovesTheWindowByTheMouse)
{
    launch();
    auto strip = std::static_pointer_cast<fake::FakeDragStrip>(controller()->draggable_view()->strip());
    // Right 30 and down 20 on screen: y falls by 20.
    strip->drag(30, 20);
    // The window starts at (100, 100), so 100 + 30 = 130 and 100 - 20 = 80, with the size
    // unchanged.
    EXPECT_EQ(main_window->frame(), (Rect { 130, 80, 1000, 700 }));
    // Without a window nothing moves.
    shell::DraggableView orphan(nullptr);
    // There is nothing to compare: the test passes if the call returns without touching the
    // missing window.
    orphan.mouse_dragged(5, 5);
}

TEST_F(Launch, PreferencesFileIsCreatedOnlyWhenMissing)
{
    launch();
    EXPECT_TRUE(std::filesystem::exists(preferences->path));
    EXPECT_EQ(std::filesystem::file_size(preferences->path), 0u);
    // The launch itself ran the repair once, so the counts start at 1 and must still be 1 after
    // the second call below.
    EXPECT_EQ(preferences->resets, 1);
    EXPECT_EQ(preferences->synchronizations, 1);

    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the repair looks at the file.
    std::ofstream(preferences->path) << "kept";
    delegate->fix_defaults_if_needed();
    EXPECT_EQ(preferences->resets, 1);
    // The four bytes of "kept" are still there: an existing file is neither emptied nor replaced.
    EXPECT_EQ(std::filesystem::file_size(preferences->path), 4u);
}

TEST_F(Launch, WithoutAWindowResourceNothingFails)
{
    // Must come before launch(), which loads the window. The delegate and controller still exist
    // afterwards, but there is no page to evaluate scripts in.
    windows->resource_available = false;
    launch();
    EXPECT_FALSE(controller()->window());
    EXPECT_FALSE(controller()->web_view());
    // Even an action that wants to show the window has to cope with there being none.
    delegate->handle_link("lorvex:%7B%22action%22%3A%22show_window%22%7D");
    EXPECT_TRUE(delegate->should_handle_reopen(false));
}

TEST_F(Launch, WindowParamsApplyTheConfigurationUntilTheUserLeftAFrame)
{
    launch(R"({"window": {"width": 640, "height": 480, "min_width": 300, "min_height": 200, "max_width": 1200,
        "title": "Lorvex", "position": "center"}})");
    // Centring puts the middle of the window at 400 + 320 = 720 across and 198.5 + 240 = 438.5 up;
    // the half unit is not rounded away.
    EXPECT_EQ(main_window->frame(), (Rect { 400, 198.5, 640, 480 }));
    EXPECT_EQ(main_window->min_size(), (platform::Size { 300, 200 }));
    EXPECT_EQ(main_window->max_size().width, platform::UnlimitedSize); // max_height missing: unchanged
    EXPECT_EQ(main_window->title(), "Lorvex");

    // The next run restores where the user left the window.
    main_window->user_move(20, 30);
    main_window->user_click_close();
    // The bundle is already there, so this run reads the same configuration, which still asks for
    // the centre. The origin (20, 30) shows that the saved frame wins over it.
    launch();
    EXPECT_EQ(main_window->frame(), (Rect { 20, 30, 640, 480 }));
}

TEST_F(Launch, CommandTableFindsClassesByLowerCasedNameThenExactName)
{
    // The plugin name and its class differ in the first entry, so a lookup that confused the two
    // would fail.
    launch(R"({"plugins": {"clipboard": "Gauge", "Ticker": "Ticker", "Ghost": "Ghost"}})");
    auto c = controller();
    // Lower-casing gives "clipboard", which is a key of the plugin map. "Ticker" below has no
    // lower-cased key and is found by the second try, with the exact name.
    auto first = c->get_command_instance("CLIPboard");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->export_name(), "Gauge");
    EXPECT_EQ(first->window_controller(), c);
    // The instance is kept: another spelling of the same name gives the same object, not a new
    // one.
    EXPECT_EQ(c->get_command_instance("clipboard"), first);
    EXPECT_EQ(c->get_command_instance("Ticker")->export_name(), "Ticker");
    EXPECT_FALSE(c->get_command_instance("task"));
    EXPECT_FALSE(c->get_command_instance("TASK"));
    EXPECT_FALSE(c->get_command_instance("Ghost"));
    // A configured plugin without a class gives null and a log line rather than stopping the
    // caller.
    EXPECT_TRUE(log->contains("Plugin class Ghost (pluginName: Ghost) does not exist."));
    EXPECT_FALSE(c->get_command_instance("unknown"));

    auto dock = std::make_shared<test::Gauge>(nullptr);
    c->register_plugin_with_plugin_name(dock, "MyDock");
    EXPECT_EQ(c->get_command_instance("mydock"), dock);
    // Registration files the object twice: under the lower-cased plugin name for lookups, and
    // under its export name here. The Gauge made earlier for "clipboard" no longer holds the
    // "Gauge" place.
    EXPECT_EQ(c->plugin_objects().at("Gauge"), dock);
}
