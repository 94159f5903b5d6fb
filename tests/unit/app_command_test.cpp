// Pontis itself: folders, application operations, idle time, credentials,
// the debug flag and the three system events.

#include "shell_fixture.h"

#include <cstdlib>

using namespace pontis;
using platform::WorkspaceNotice;

namespace {

// Tests on this fixture start with a launched application and a page that is already recording
// system events.
class AppCommand : public test::ShellTest {
protected:
    // The base set-up comes first, then launch, then the script, which needs a page to run in. Its
    // listeners push each event's type and data as a pair onto the global seen, so one comparison
    // covers both contents and order of arrival.
    void SetUp() override
    {
        ShellTest::SetUp();
        launch();
        page().eval("var seen = []; ['sleep', 'wake', 'appActivated'].forEach(function (n) {"
                    " document.addEventListener(n, function (e) { seen.push([e.type, e.data]); }); });");
    }
};

}

// Each member is read, overwritten from script and read again; the second read must still give the
// first value.
TEST_F(AppCommand, FoldersAndCredentialsAreReadOnlyStrings)
{
    auto root = bundle_dir->path().string();
    struct Case {
        char const* member;
        Value expected;
    };
    // Values are compared with their type, so debugSync has to be the boolean false and not text.
    // tempPath is expected with its closing slash, the home folders without one.
    Case const cases[] = {
        { "applicationPath", root },
        { "resourcePath", root + "/resources" },
        { "documentsPath", "/home/user/Documents" },
        { "downloadsPath", "/home/user/Downloads" },
        { "libraryPath", "/home/user/.local/share" },
        { "homePath", "/home/user" },
        { "tempPath", "/tmp/" },
        { "consumerKey", "abcdefg" },
        { "consumerSecret", "0123456789abcdef" },
        { "debugSync", false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.member);
        EXPECT_EQ(page().eval(std::string("Pontis.") + c.member), c.expected);
        page().eval(std::string("Pontis.") + c.member + " = 'changed'");
        EXPECT_EQ(page().eval(std::string("Pontis.") + c.member), c.expected);
    }
    // Checked after the reads and the attempted writes, so neither may have put the secret into
    // the log.
    for (auto const& line : log->lines())
        EXPECT_EQ(line.find("0123456789abcdef"), std::string::npos);
}

TEST_F(AppCommand, EnvironmentOverridesTheBundlesCredentials)
{
    // SetUp has already launched once, so the variable is set before a second launch that can pick
    // it up. It is removed before the checks: the key still reads as zyxwvut, so the value was
    // taken during launch, and later tests do not inherit the variable.
    setenv("PONTIS_CONSUMER_KEY", "zyxwvut", 1);
    bundle_dir.reset();
    launch();
    unsetenv("PONTIS_CONSUMER_KEY");
    EXPECT_EQ(page().eval("Pontis.consumerKey"), Value("zyxwvut"));
    // Key and secret are resolved separately: overriding one leaves the other at the bundle's
    // value.
    EXPECT_EQ(page().eval("Pontis.consumerSecret"), Value("0123456789abcdef"));
}

TEST_F(AppCommand, DebugSyncIsThePlainPreferenceReadOnce)
{
    bundle_dir.reset();
    // The preference must be set before launch. Changing it to false afterwards has no effect on
    // the running page, which goes on answering true.
    preferences->values["debugSync"] = true;
    launch();
    EXPECT_EQ(page().eval("Pontis.debugSync"), Value(true));
    preferences->values["debugSync"] = false;
    EXPECT_EQ(page().eval("Pontis.debugSync"), Value(true));
}

TEST_F(AppCommand, ApplicationOperations)
{
    page().eval("Pontis.activate(); Pontis.hide(); Pontis.beep(); Pontis.beep(); Pontis.bounce(); Pontis.checkForUpdates()");
    EXPECT_EQ(application->activated, 1);
    EXPECT_TRUE(application->hidden);
    EXPECT_EQ(application->beeps, 2);
    // Comparing the whole list checks the number of requests as well as their kind: one bounce,
    // one informational request.
    EXPECT_EQ(application->attention_requests, (std::vector<platform::AttentionRequest> { platform::AttentionRequest::Informational }));
    EXPECT_EQ(updater->checks, 1);
    page().eval("Pontis.unhide()");
    EXPECT_FALSE(application->hidden);
    page().eval("Pontis.setUserAgent('Lorvex/2.0 (Linux)')");
    EXPECT_EQ(main_view->custom_user_agent, "Lorvex/2.0 (Linux)");
    // A missing or null argument does not clear the user agent; the one set before stays.
    page().eval("Pontis.setUserAgent(); Pontis.setUserAgent(null)");
    EXPECT_EQ(main_view->custom_user_agent, "Lorvex/2.0 (Linux)");
    // Only the named application reaches the workspace; a missing or empty name is dropped.
    page().eval("Pontis.launch('Calculator'); Pontis.launch(); Pontis.launch('')");
    EXPECT_EQ(workspace->launched, (std::vector<std::string> { "Calculator" }));
    page().eval("Pontis.terminate()");
    EXPECT_EQ(application->terminated, 1);
}

TEST_F(AppCommand, OpenURLUsesTheTextAsItArrives)
{
    // None of these opens anything: an address with a raw space is not escaped on the caller's
    // behalf, one without a scheme is not completed, and a missing or non-text argument is
    // ignored.
    page().eval("Pontis.openURL('https://example.com/a b'); Pontis.openURL('example.com'); Pontis.openURL(); Pontis.openURL({})");
    EXPECT_TRUE(workspace->opened.empty());
    // The second argument is recorded negated: false arrives as true and true as false. The %20
    // must come through as it is, not escaped again to %2520.
    page().eval("Pontis.openURL('https://example.com/?q=%20', false); Pontis.openURL('mailto:me@example.com', true)");
    EXPECT_EQ(workspace->opened,
        (std::vector<fake::FakeWorkspace::Opened> { { "https://example.com/?q=%20", true }, { "mailto:me@example.com", false } }));
    EXPECT_EQ(page().last_exception(), std::nullopt);
}

// Unlike debugSync, this value is not kept from launch: 12.5 becomes 13.5 on the next read without
// a relaunch.
TEST_F(AppCommand, IdleTimeIsReadAfreshEachTime)
{
    idle->seconds = 12.5;
    EXPECT_EQ(page().eval("Pontis.idleTime"), Value(12.5));
    idle->seconds = 13.5;
    EXPECT_EQ(page().eval("Pontis.idleTime"), Value(13.5));
}

TEST_F(AppCommand, SystemEventsReachTheDocument)
{
    workspace->post(WorkspaceNotice::WillSleep);
    workspace->post(WorkspaceNotice::DidWake);
    workspace->post(WorkspaceNotice::DidActivateApplication, platform::RunningApplication { "Lorvex", "file:///opt/lorvex/" });
    workspace->post(WorkspaceNotice::DidActivateApplication, platform::RunningApplication { std::nullopt, std::nullopt });
    // Without an application in the notice nothing is sent.
    workspace->post(WorkspaceNotice::DidActivateApplication);
    // Five notices give four entries. Sleep and wake carry an empty dictionary, and an application
    // without a name or address gives empty strings, so page code finds both keys either way.
    EXPECT_EQ(page().eval("seen"),
        Value(Array {
            Array { "sleep", Dictionary {} },
            Array { "wake", Dictionary {} },
            Array { "appActivated", Dictionary { { "localizedName", "Lorvex" }, { "bundleURL", "file:///opt/lorvex/" } } },
            Array { "appActivated", Dictionary { { "localizedName", "" }, { "bundleURL", "" } } },
        }));
    // One registration, made once.
    EXPECT_EQ(workspace->observer_count(), 1u);
    // A reload must not register a second observer, or each later notice would be handled twice.
    main_view->reload();
    EXPECT_EQ(workspace->observer_count(), 1u);
}

#include "platform/fake/fake_user_notifications.h"

namespace {

class AppNotifications : public test::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        centre = std::make_shared<fake::FakeUserNotificationCenter>();
        // Installed after the base set-up and before launch, so the application starts with this
        // centre in place. The fixture keeps its own pointer to inspect what was delivered.
        platform::install<platform::UserNotificationCenter>(centre);
        launch();
    }
    std::shared_ptr<fake::FakeUserNotificationCenter> centre;
};

}

TEST_F(AppNotifications, NotifyRecordsAndCloseRemovesThem)
{
    page().eval("Pontis.notify({title: 'One', content: 'first'}); Pontis.notify({title: 'Two'})");
    // Stops the test here on a wrong count, because the next check indexes the list.
    ASSERT_EQ(centre->deliveries.size(), 2u);
    // Shown although the application is in front: the delegate says so.
    EXPECT_TRUE(centre->deliveries[0].presented);
    EXPECT_EQ(page().eval("Pontis.notifications.map(function (n) { return n.title; })"), Value(Array { "One", "Two" }));
    EXPECT_EQ(page().eval("Pontis.notifications[0].sentOn instanceof Date"), Value(true));
    // Closing by identifier also removes the page's record, leaving only Two.
    page().eval("Pontis.closeNotification(Pontis.notifications[0].id)");
    EXPECT_EQ(page().eval("Pontis.notifications.map(function (n) { return n.title; })"), Value(Array { "Two" }));
    // "*" withdraws every notification; no record has the identifier "*".
    page().eval("Pontis.closeNotification('*')");
    EXPECT_TRUE(centre->delivered_notifications().empty());
    // The record of Two outlives its withdrawn notification, so the page's list and the centre's
    // can differ.
    EXPECT_EQ(page().eval("Pontis.notifications.length"), Value(1));
    // A sheet goes on the main window and records nothing.
    page().eval("Pontis.notify({type: 'sheet', title: 'Saved'}); Pontis.notify(); Pontis.closeNotification()");
    ASSERT_EQ(panels->alerts.size(), 1u);
    EXPECT_EQ(panels->alerts[0].sheet_window, main_window);
    // Still one: besides the sheet, notify and closeNotification without arguments leave the
    // records alone.
    EXPECT_EQ(page().eval("Pontis.notifications.length"), Value(1));
    EXPECT_EQ(page().last_exception(), std::nullopt);
}
