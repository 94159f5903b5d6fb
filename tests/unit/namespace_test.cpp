// The namespace in every trusted script context, and the web view
// delegate's answers to the engine.

#include "shell_fixture.h"

#include "commands/app/app.h"
#include "shell/web_view_delegate.h"

using namespace pontis;

namespace {

// The services hung under Pontis (App's own properties are lower-case).
constexpr char const* services = "Object.keys(Pontis).filter(function (k) { return /^[A-Z]/.test(k); })";

// Launches the application before each test, so the main view has loaded its page and the
// namespace is in place when the body starts.
class Namespace : public test::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        launch();
    }
    // The native object behind a namespace member, to compare across contexts.
    std::shared_ptr<bridge::Exported> native_of(fake::FakePage& p, char const* expression)
    {
        // Script objects belong to one context, so sharing is judged by the native pointer behind
        // them. An evaluation without a value gives null here and is not unwrapped.
        JSValueRef value = p.eval_raw(expression);
        return value ? bridge::unwrap_object(p.context(), value) : nullptr;
    }
};

}

TEST_F(Namespace, InstallsAppWindowAndConfiguredCommandsInConfigurationOrder)
{
    EXPECT_EQ(page().eval("typeof Pontis"), Value("object"));
    EXPECT_EQ(page().eval("typeof Pontis.Window.move"), Value("function"));
    EXPECT_EQ(page().eval("Pontis.Gauge.badge"), Value("dock"));
    EXPECT_EQ(page().eval("typeof Pontis.Ticker"), Value("object"));
    // in tells a missing property from one that exists and is undefined; typeof could not.
    EXPECT_EQ(page().eval("'Nope' in Pontis"), Value(false));
    // Object.keys lists such names in the order they were added, so the array also shows the order
    // of installation: Window and Menu come before the configured commands.
    EXPECT_EQ(page().eval(services), Value(Array { "Window", "Menu", "Ticker", "Gauge", "Dock" }));
    // The controller keeps the context the namespace was last installed in, so far the page's own.
    EXPECT_EQ(controller()->js_context(), page().context());
    // The guarded style text ran in the main view, the finish-load one too.
    auto const& scripts = main_view->evaluated_scripts();
    // The first three entries are indexed below, so a shorter list must end the test.
    ASSERT_GE(scripts.size(), 3u);
    // rfind with position 0 can match only at the start, which makes this a test for a prefix.
    EXPECT_EQ(scripts[0].rfind("if(window.location.href.indexOf('file://') === -1)", 0), 0u);
    EXPECT_NE(
        scripts[1].find("e.initEvent('Pontis.load.complete', true, false);  e.data={}; document.dispatchEvent(e);"), std::string::npos);
    EXPECT_EQ(scripts[2].rfind("var head = document.getElementsByTagName('head')[0]", 0), 0u);
}

TEST_F(Namespace, EveryContextSharesAppAndWindowButNotConfiguredCommands)
{
    auto& frame = main_view->add_frame(resource_url("public/popup.html"));
    EXPECT_EQ(native_of(page(), "Pontis"), native_of(frame, "Pontis"));
    EXPECT_EQ(native_of(page(), "Pontis.Window"), native_of(frame, "Pontis.Window"));
    // Checked first, because two missing members would give two nulls and compare as equal.
    ASSERT_TRUE(native_of(page(), "Pontis.Menu"));
    EXPECT_EQ(native_of(page(), "Pontis.Menu"), native_of(frame, "Pontis.Menu"));
    auto gauge = native_of(page(), "Pontis.Gauge");
    ASSERT_TRUE(gauge);
    // Configured commands are made anew for each context, so the frame has a Gauge of its own.
    EXPECT_NE(gauge, native_of(frame, "Pontis.Gauge"));
    // Installing in the frame moved the controller's context there; the last installation wins.
    EXPECT_EQ(controller()->js_context(), frame.context());
    // A reload gets the same App again, with new commands.
    auto app = native_of(page(), "Pontis");
    auto& reloaded = main_view->reload();
    EXPECT_EQ(native_of(reloaded, "Pontis"), app);
    EXPECT_NE(native_of(reloaded, "Pontis.Ticker"), nullptr);
}

TEST_F(Namespace, RemoteAndEscapingFramesGetNoNamespace)
{
    // A web address, a file outside the application's pages, a path that starts among them but
    // climbs out through "..", and a page without a file.
    std::string const urls[] = {
        "https://ads.example.com/frame.html",
        "file:///etc/passwd",
        resource_url("public/../../outside.html"),
        "about:blank",
    };
    log->clear();
    for (auto const& url : urls) {
        SCOPED_TRACE(url);
        // Taken just before the frame is added, so each refusal must account for exactly one new
        // line.
        auto before = log->lines().size();
        auto& frame = main_view->add_frame(url);
        EXPECT_EQ(frame.eval("typeof Pontis"), Value("undefined"));
        EXPECT_EQ(log->lines().size(), before + 1);
    }
    // The message names the origin and not the full address, so for the file frames it ends at the
    // scheme.
    EXPECT_TRUE(log->contains("Pontis namespace not installed for a frame of origin file:"));
    EXPECT_TRUE(log->contains("Pontis namespace not installed for a frame of origin about:"));
    auto& remote = main_view->add_frame("https://ads.example.com/x");
    (void)remote;
    EXPECT_TRUE(log->contains("Pontis namespace not installed for a frame of origin https://ads.example.com"));
}

TEST_F(Namespace, ListedOriginsAreTrusted)
{
    // SetUp has launched once already. The old bundle goes, one with the list is made, and a
    // second launch reads it.
    bundle_dir.reset();
    make_bundle(R"({"plugins": {"Gauge": 1}, "trustedOrigins": ["https://app.example.com/", 5, "http://localhost:8080"]})");
    launch();
    // Origins are compared, not addresses: neither the final slash in the list nor the path of the
    // frame matters. The 5 in the list does not stop the entries around it from being read.
    EXPECT_EQ(main_view->add_frame("https://app.example.com/inner").eval("Pontis.Gauge.badge"), Value("dock"));
    // The port is part of the origin, and the entry lists 8080.
    EXPECT_EQ(main_view->add_frame("http://localhost:8080/").eval("typeof Pontis"), Value("object"));
    // The host must match to its end; one that merely begins with a listed host does not count.
    EXPECT_EQ(main_view->add_frame("https://app.example.com.evil.net/").eval("typeof Pontis"), Value("undefined"));
    // The host is listed, but with another scheme, which makes it another origin.
    EXPECT_EQ(main_view->add_frame("http://app.example.com/").eval("typeof Pontis"), Value("undefined"));
}

TEST_F(Namespace, LoadCompleteReachesTheDocumentAtEveryFrameLoad)
{
    // Added after the page's own load, so the listener counts just the two frames that follow.
    page().eval("var loads = 0; document.addEventListener('Pontis.load.complete', function (e) { loads++; seenData = e.data; })");
    main_view->add_frame(resource_url("public/popup.html"));
    main_view->add_frame("https://remote.example.com/");
    // The event goes to the main document for both frames, also for the remote one, which gets no
    // namespace itself.
    EXPECT_EQ(page().eval("loads"), Value(2));
    EXPECT_EQ(page().eval("seenData"), Value(Dictionary {}));
    // The style sheet is added at each load: the page's own and two frames'.
    EXPECT_EQ(page().eval("document.head.children.length"), Value(3));
}

TEST_F(Namespace, AlertAndConfirmAreWarningAlerts)
{
    main_view->alert("Saved");
    ASSERT_EQ(panels->modal_alerts.size(), 1u);
    EXPECT_EQ(panels->modal_alerts[0].message, "Saved");
    EXPECT_EQ(panels->modal_alerts[0].buttons, (std::vector<std::string> { "OK" }));
    EXPECT_EQ(panels->modal_alerts[0].style, platform::AlertOptions::Style::Warning);

    // Set ahead of the call, because confirm waits for its answer and returns it. The first
    // button, Yes, gives true.
    panels->next_modal_response = platform::AlertFirstButton;
    EXPECT_TRUE(main_view->confirm("Delete?"));
    // Index 1, since the alert above already took the first place in the list.
    EXPECT_EQ(panels->modal_alerts[1].buttons, (std::vector<std::string> { "Yes", "No" }));
    panels->next_modal_response = platform::AlertSecondButton;
    EXPECT_FALSE(main_view->confirm("Delete?"));
}

TEST_F(Namespace, FileInputsGetOneFileOrACancel)
{
    std::vector<std::optional<std::vector<std::string>>> results;
    auto listener = [&](std::optional<std::vector<std::string>> r) { results.push_back(std::move(r)); };
    // Both requests stay open together, so the answers below also have to reach the right one.
    main_view->choose_files(true, listener);
    main_view->choose_files(false, listener);
    ASSERT_EQ(panels->open_panels.size(), 2u);
    auto const& options = panels->open_panels[0].options;
    EXPECT_TRUE(options.can_choose_files);
    EXPECT_FALSE(options.can_choose_directories);
    EXPECT_FALSE(options.allows_multiple_selection);
    // Panels are answered in the order they were opened: the file goes to the first request, the
    // cancel to the second.
    panels->answer_open_panel(platform::ResponseOK, { "/home/user/a.txt" });
    panels->answer_open_panel(platform::ResponseCancel);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0], (std::vector<std::string> { "/home/user/a.txt" }));
    // A cancel arrives as no value at all, which differs from a list without files.
    EXPECT_EQ(results[1], std::nullopt);
    EXPECT_TRUE(log->lines().empty());
}

TEST_F(Namespace, DropsThePageHandlesGoToApp)
{
    EXPECT_EQ(page().eval("Pontis.droppedFiles === undefined"), Value(true));
    // The DHTML action marks a drop the page handles itself, and its file names reach App.
    main_view->drop(platform::DragDestinationActionDHTML, { true, std::vector<std::string> { "/a", "/b" } });
    EXPECT_EQ(page().eval("Pontis.droppedFiles"), Value(Array { "/a", "/b" }));
    // Another action, a drag without URLs or without names: unchanged.
    main_view->drop(platform::DragDestinationActionLoad, { true, std::vector<std::string> { "/c" } });
    main_view->drop(platform::DragDestinationActionDHTML, { false, std::vector<std::string> { "/c" } });
    main_view->drop(platform::DragDestinationActionDHTML, { true, std::nullopt });
    // None of the three drops above may replace the names, nor clear them.
    EXPECT_EQ(page().eval("Pontis.droppedFiles"), Value(Array { "/a", "/b" }));
    main_view->drop(platform::DragDestinationActionDHTML, { true, std::vector<std::string> { "/c" } });
    // A new drop replaces the earlier list and does not add to it.
    EXPECT_EQ(page().eval("Pontis.droppedFiles"), Value(Array { "/c" }));
}

TEST_F(Namespace, ConsoleMessagesAreLoggedWithTheFileNameOnly)
{
    log->clear();
    // The source is cut to its last path component, so the log shows app.js without the
    // directories.
    main_view->console_message(
        Dictionary { { "sourceURL", resource_url("public/js/app.js") }, { "lineNumber", 12 }, { "message", "ready" } });
    // A message that is no dictionary leaves no line, which is why two lines are expected from
    // three calls.
    main_view->console_message(Value("not a dictionary"));
    // Missing fields appear as (null), and the message is still logged.
    main_view->console_message(Dictionary { { "message", "no source" } });
    EXPECT_EQ(log->lines(),
        (std::vector<std::string> { "JavaScript console: app.js:12: ready", "JavaScript console: (null):(null): no source" }));
}

TEST_F(Namespace, DatabaseQuotaIsRaisedToFiveMebibytesWhereItCanBe)
{
    std::uint64_t granted = 0;
    main_view->exceed_database_quota({ "file://", true, [&](std::uint64_t bytes) { granted = bytes; } });
    // 5 * 1024 * 1024 = 5242880 bytes.
    EXPECT_EQ(granted, 5242880u);
    log->clear();
    // Where the quota cannot be raised, the callback is null and must not be called; the failure
    // is logged with the size that was wanted.
    main_view->exceed_database_quota({ "file://", false, nullptr });
    EXPECT_EQ(log->lines(), (std::vector<std::string> { "could not increase quota for 5242880" }));
}

TEST_F(Namespace, ContextMenuLosesNewWindowDownloadAndNavigationItems)
{
    std::vector<platform::ContextMenuItem> defaults;
    // Offers tags 0 to 25, so that the whole range is judged and not just the tags known to be
    // removed.
    for (int tag = 0; tag <= 25; ++tag)
        defaults.push_back({ tag, "item " + std::to_string(tag) });
    std::vector<int> kept;
    for (auto const& item : main_view->context_menu(defaults))
        kept.push_back(item.tag);
    // Of 26 items 14 remain: 1 to 7, 9 to 12 and 23 are gone, and the rest keep their order.
    EXPECT_EQ(kept, (std::vector<int> { 0, 8, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 24, 25 }));
    EXPECT_TRUE(main_view->context_menu({}).empty());
}

TEST_F(Namespace, NewWindowLinksOpenInTheUsersBrowser)
{
    // Ignore keeps the view from following the link itself, whether or not the text can be opened
    // elsewhere.
    EXPECT_EQ(main_view->click_new_window_link("https://example.com/help"), platform::PolicyDecision::Ignore);
    EXPECT_EQ(main_view->click_new_window_link("no url at all"), platform::PolicyDecision::Ignore);
    // One entry from two clicks: the text that is no URL is ignored as well, but never handed to
    // the browser.
    EXPECT_EQ(workspace->opened, (std::vector<fake::FakeWorkspace::Opened> { { "https://example.com/help", true } }));
    EXPECT_EQ(windows->windows().size(), 1u);
}

TEST_F(Namespace, NewWebViewRequestsSwitchToAnUnloadedController)
{
    // Fetched before the request, while controller() and the delegate still agree on the
    // controller.
    auto delegate_object = controller()->web_view_delegate();
    // The engine gets no view back and no window is added; the effect is the controller the
    // delegate holds afterwards.
    EXPECT_EQ(main_view->request_new_web_view("https://example.com/"), nullptr);
    EXPECT_EQ(windows->windows().size(), 1u);
    auto unloaded = delegate_object->window_controller();
    ASSERT_TRUE(unloaded);
    EXPECT_NE(unloaded, controller());
    // This controller has not loaded its window, which explains both the short list of services
    // and the show request that does nothing.
    EXPECT_FALSE(unloaded->window());
    // Later contexts and show requests use it: no configured commands, no window.
    auto& fresh = main_view->reload();
    EXPECT_EQ(fresh.eval(services), Value(Array { "Window", "Menu" }));
    // Hidden first, so a show request that still reached the old controller would be noticed.
    main_window->order_out();
    main_view->request_show();
    EXPECT_FALSE(main_window->is_visible());
}

TEST_F(Namespace, ShowRequestsShowTheWindow)
{
    // Launching leaves the window visible, so it is hidden here; otherwise the check would pass
    // without the request.
    main_window->order_out();
    main_view->request_show();
    EXPECT_TRUE(main_window->is_visible());
}

#include "shell/namespace_installer.h"

TEST_F(Namespace, InstallerWorksOnItsOwnForAnAttachedController)
{
    // As in a web process: a page, a window and view seen through proxies.
    auto view = std::make_shared<fake::FakeWebView>(resource_url("public/index.html"));
    // The controller is built around the existing main window and a view of its own, without a
    // launch for that view.
    auto attached = shell::WindowController::for_scripts(main_window, view, resource_url("public/index.html"));
    shell::NamespaceInstaller installer(nullptr);
    // The installer needs its controller before the first installation, as the window commands act
    // on that controller's window.
    installer.set_window_controller(attached);
    EXPECT_TRUE(installer.install_namespace(view->main_frame().context(), view->main_frame().url(), view));
    EXPECT_EQ(view->main_frame().eval(services), Value(Array { "Window", "Menu", "Ticker", "Gauge", "Dock" }));
    // The script runs in the new view, yet the window that moves is the one handed to for_scripts.
    view->main_frame().eval("Pontis.Window.move(3, 4)");
    EXPECT_EQ(main_window->frame().origin(), (platform::Point { 3, 4 }));
    fake::FakePage remote("https://example.com/");
    // The origin is judged by the installer itself, so a remote page is refused here too, with
    // false as the answer and nothing added to its context.
    EXPECT_FALSE(installer.install_namespace(remote.context(), remote.url(), view));
    EXPECT_EQ(remote.eval("typeof Pontis"), Value("undefined"));
}
