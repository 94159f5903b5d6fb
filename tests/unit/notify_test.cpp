// User notifications through the real engine, at both places: the App
// object's members with its record list, and the Notify command.

#include "bridge/convert.h"
#include "commands/app/notification_records.h"
#include "commands/app/notify.h"
#include "commands/page/page_args.h"
#include "platform/fake/fake_panels.h"
#include "platform/fake/fake_user_notifications.h"
#include "platform/fake/fake_web_view.h"
#include "platform/fake/fake_window.h"
#include "platform/services.h"
#include "shell/window_controller.h"
#include "support/fake_environment.h"

#include <chrono>
#include <cmath>
#include <regex>

using namespace pontis;

namespace {

// Stands for the App object: it holds the record list and exports its
// three operations, as App does.
class RecordingApp : public commands::Command {
    // This supplies the declaration of the static exports() that is defined below the class.
    PONTIS_SCRIPT_CLASS
public:
    void notify(Value options) { m_notifications.notify(options); }
    void close_notification(Text id) { m_notifications.close_notification(id); }
    Value notifications() const { return m_notifications.notifications(); }

private:
    commands::NotificationRecords m_notifications;
};

// The table is built on the first call and kept in a function static, because callers receive a
// reference that must stay valid after the return. The trailing colon in "notify:" and
// "closeNotification:" is not part of the script name: the page calls Pontis.notify(...) and
// Pontis.closeNotification(...).
bridge::ScriptClass const& RecordingApp::exports()
{
    static auto const table = bridge::ExportTable<RecordingApp>("App")
                                  .method<&RecordingApp::notify>("notify:")
                                  .method<&RecordingApp::close_notification>("closeNotification:")
                                  .readonly<&RecordingApp::notifications>("notifications")
                                  .build();
    return table;
}

// Wall clock time cut to whole milliseconds, the unit of a script's Date.getTime(). The cut
// matters for the lower bound in the first test: an unrounded 1000.7 taken before the post would
// be greater than a sentOn of 1000 from the same millisecond.
double now_ms()
{
    using namespace std::chrono;
    return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

// Puts fakes in place of the notification centre and the panels, then gives the page both ways to
// post. The tests act through script and read the result from the fakes, which they share with the
// installed services.
class Notifications : public test::PageEnvironment {
protected:
    void SetUp() override
    {
        // The base goes first, since the page and the controller used below come from it.
        PageEnvironment::SetUp();
        centre = std::make_shared<fake::FakeUserNotificationCenter>();
        panels = std::make_shared<fake::FakePanels>();
        platform::install<platform::UserNotificationCenter>(centre);
        platform::install<platform::Panels>(panels);
        app = std::make_shared<RecordingApp>();
        // Notify is tied to the environment's controller. RecordingApp gets none, which is why the
        // two differ in where a sheet appears.
        notify = std::make_shared<commands::Notify>(controller);
        install("Pontis", app);
        install("NotifyCommand", notify);
        // Both globals must be installed by now. The assignment makes the command reachable as
        // Pontis.Notify, the path the tests use.
        page().eval("Pontis.Notify = NotifyCommand");
    }
    // Counts what the centre still shows. The deliveries list is different: it keeps a post after
    // it was closed or dismissed, so indexes into it follow the order of posting.
    std::size_t shown() { return centre->delivered_notifications().size(); }
    // Both lookups use at(), so a missing delivery or a missing "id" key throws instead of giving
    // a made-up value.
    std::string user_info_id(std::size_t delivery) { return centre->deliveries.at(delivery).notification.user_info.at("id"); }

    std::shared_ptr<fake::FakeUserNotificationCenter> centre;
    std::shared_ptr<fake::FakePanels> panels;
    std::shared_ptr<RecordingApp> app;
    std::shared_ptr<commands::Notify> notify;
};

}

TEST_F(Notifications, ATitleAloneGetsAnIdentifierTheDefaultSoundAndOneRecord)
{
    double before = now_ms();
    eval("Pontis.notify({ title: 'Build finished' })");
    double after = now_ms();

    ASSERT_EQ(centre->deliveries.size(), 1u);
    auto const& posted = centre->deliveries[0].notification;
    EXPECT_EQ(posted.title, "Build finished");
    EXPECT_EQ(posted.informative_text, "");
    EXPECT_EQ(posted.sound_name, std::optional<std::string>(platform::UserNotification::default_sound_name));
    ASSERT_EQ(posted.user_info.size(), 1u);
    // Taken as a copy, because a second post further down adds to deliveries and the reference
    // above should not be relied on after that.
    std::string id = posted.user_info.at("id");
    // The pattern is a random (version 4) UUID in capitals: the third group begins with 4 and the
    // fourth with 8, 9, A or B.
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}"))) << id;

    EXPECT_EQ(eval("Pontis.notifications.length"), Value(1));
    EXPECT_EQ(eval("[Pontis.notifications[0].id, Pontis.notifications[0].title]"), Value(Array { id, "Build finished" }));
    // The keys are sorted so that the check does not depend on the order in which the record was
    // filled. A record has these three keys and no others, so the sound is not kept in it.
    EXPECT_EQ(eval("Object.keys(Pontis.notifications[0]).sort()"), Value(Array { "id", "sentOn", "title" }));
    EXPECT_EQ(eval("Pontis.notifications[0].sentOn instanceof Date"), Value(true));
    // The time must lie between the two readings taken around the call, both ends included, as all
    // of it can happen within one millisecond.
    double sent = eval("Pontis.notifications[0].sentOn.getTime()").as_number();
    EXPECT_GE(sent, before);
    EXPECT_LE(sent, after);

    // Every post gets an identifier of its own.
    eval("Pontis.notify({ title: 'again' })");
    EXPECT_NE(user_info_id(1), id);
}

TEST_F(Notifications, AllOptionsReachThePlatformNotification)
{
    eval("Pontis.notify({ id: 'mail-1', title: 'Mail', subtitle: 'From Ann', content: 'Lunch?' })");
    auto const& posted = centre->deliveries.at(0).notification;
    EXPECT_EQ(posted.title, "Mail");
    EXPECT_EQ(posted.subtitle, "From Ann");
    EXPECT_EQ(posted.informative_text, "Lunch?");
    // The whole map is compared, so the identifier must be the one entry in it; the other options
    // travel in their own fields.
    EXPECT_EQ(posted.user_info, (std::map<std::string, std::string> { { "id", "mail-1" } }));
    EXPECT_EQ(eval("Pontis.notifications[0].id"), Value("mail-1"));
}

// A missing key, null and undefined all mean the default, which is to play. Any other value goes
// by its truth in script: 2 plays, while 0 and NaN are silent.
TEST_F(Notifications, SoundRule)
{
    struct Case {
        char const* sound; // option text, or null for no key
        bool plays;
    };
    Case const cases[] = {
        { nullptr, true },
        { "true", true },
        { "false", false },
        { "null", true },
        { "undefined", true },
        { "0", false },
        { "2", true },
        { "NaN", false },
        // Text follows ToBoolean: only the empty text is silent.
        { "'no'", true },
        { "''", false },
    };
    for (auto const& c : cases) {
        // The option is pasted in as script source, not as a text value. So "false" gives { title:
        // 't', sound: false }, and a case that means a text has to bring its own quotes, as "'no'"
        // does.
        std::string options = c.sound ? std::string("{ title: 't', sound: ") + c.sound + " }" : "{ title: 't' }";
        SCOPED_TRACE(options);
        eval("Pontis.notify(" + options + ")");
        auto const& posted = centre->deliveries.back().notification;
        // Silence is the absence of a sound name, not an empty name.
        auto expected = c.plays ? std::optional<std::string>(platform::UserNotification::default_sound_name) : std::nullopt;
        EXPECT_EQ(posted.sound_name, expected);
    }
    // A silent notification is still posted, so there is one delivery per case. This also confirms
    // that back() in the loop looked at the delivery of its own round.
    EXPECT_EQ(centre->deliveries.size(), std::size(cases));
}

TEST_F(Notifications, ASheetShowsAnAlertAndNothingElse)
{
    // The sound and id options are given on purpose: for a sheet they have no effect, and the
    // checks below find neither a delivery nor a record.
    eval("Pontis.notify({ type: 'sheet', title: 'Saved', content: 'All changes are saved.', sound: true, id: 'a' })");
    eval("Pontis.Notify.notify({ type: 'sheet', title: 'Again' })");
    ASSERT_EQ(panels->alerts.size(), 2u);
    EXPECT_EQ(panels->alerts[0].options.message, "Saved");
    EXPECT_EQ(panels->alerts[0].options.informative_text, "All changes are saved.");
    EXPECT_TRUE(panels->alerts[0].options.buttons.empty());
    // The App object has no window of its own here: the alert stands free.
    EXPECT_EQ(panels->alerts[0].sheet_window, nullptr);
    // Notify's sheet goes on its controller's window.
    auto window = std::make_shared<fake::FakeWindow>(nullptr, platform::Rect { 0, 0, 800, 600 }, 0);
    // The window is set long after Notify was constructed, and the next sheet still lands on it.
    // Notify therefore has to ask its controller at each call and not remember a window from the
    // start.
    controller->set_window(window);
    eval("Pontis.Notify.notify({ type: 'sheet', title: 'On the window' })");
    EXPECT_EQ(panels->alerts.back().sheet_window, window);
    // Takes the third alert off again, which leaves the first two for the counts that follow.
    panels->alerts.pop_back();
    EXPECT_TRUE(centre->deliveries.empty());
    EXPECT_EQ(eval("Pontis.notifications.length"), Value(0));
    EXPECT_EQ(eval("Pontis.Notify.notifications.length"), Value(0));
    // Answering takes one alert off the list, from two to one. The last check of this test relies
    // on that when it expects exactly one alert.
    panels->answer_alert(platform::AlertFirstButton);

    // Only the exact type is a sheet.
    eval("Pontis.notify({ type: 'Sheet', title: 'posted' })");
    EXPECT_EQ(centre->deliveries.size(), 1u);
    EXPECT_EQ(panels->alerts.size(), 1u);
}

TEST_F(Notifications, ClosingRemovesOneRecordPerWithdrawnNotification)
{
    // Two posts share the identifier 'x'. The page's identifier need not be unique, and a repeated
    // one neither replaces the earlier notification nor its record.
    eval("Pontis.notify({ id: 'x', title: 'one' }); Pontis.notify({ id: 'y', title: 'two' }); Pontis.notify({ id: 'x', title: 'three' })");
    ASSERT_EQ(shown(), 3u);
    eval("Pontis.closeNotification('x')");
    // Both notifications with 'x' are withdrawn, and each withdrawal takes one record along, so of
    // the records one, two and three only two is left.
    EXPECT_EQ(centre->removed.size(), 2u);
    EXPECT_EQ(shown(), 1u);
    EXPECT_EQ(eval("Pontis.notifications.map(function (r) { return r.id + ' ' + r.title; })"), Value(Array { "y two" }));

    // Closing what matches nothing does nothing.
    eval("Pontis.closeNotification('nope')");
    EXPECT_EQ(eval("Pontis.notifications.length"), Value(1));

    // A notification the user dismissed is no longer shown: its record stays.
    centre->user_dismisses(centre->deliveries[1].notification.identifier);
    // Closing works from what the centre shows, not from the records. With 'y' already dismissed
    // there is nothing to withdraw, and so no record is taken away.
    eval("Pontis.closeNotification('y')");
    EXPECT_EQ(eval("Pontis.notifications.length"), Value(1));
}

TEST_F(Notifications, ClosingEverythingLeavesTheListAlone)
{
    // The three posts cover a given identifier, a generated one and one that is literally '*', the
    // argument that stands for all of them when closing.
    eval("Pontis.notify({ id: 'a', title: 'a' }); Pontis.notify({ title: 'b' }); Pontis.notify({ id: '*', title: 'star' })");
    eval("Pontis.closeNotification('*')");
    EXPECT_EQ(shown(), 0u);
    // All three are withdrawn, yet the record to drop is looked up by the argument itself and not
    // by the identifier of the withdrawn notification. The first match removes 'star'; 'a' and 'b'
    // have other identifiers and stay.
    EXPECT_EQ(centre->removed.size(), 3u);
    // Only a record whose own identifier is "*" matches the argument.
    EXPECT_EQ(eval("Pontis.notifications.map(function (r) { return r.title; })"), Value(Array { "a", "b" }));
}

TEST_F(Notifications, NotifyPostsLikeAppButKeepsAwayFromItsList)
{
    // Goes to the same centre as App's posts, but App's record list must not learn of it.
    eval("Pontis.Notify.notify({ id: 'n', title: 'from Notify', sound: false })");
    ASSERT_EQ(centre->deliveries.size(), 1u);
    EXPECT_EQ(centre->deliveries[0].notification.title, "from Notify");
    EXPECT_FALSE(centre->deliveries[0].notification.sound_name);
    EXPECT_EQ(eval("Pontis.notifications.length"), Value(0));

    // Notify's own list: what it posted and the centre still shows.
    eval("Pontis.Notify.notify({ title: 'second' })");
    // This list reports no record of the App object, only Notify's own posts in the order they
    // were made.
    EXPECT_EQ(eval("Pontis.Notify.notifications.map(function (r) { return r.title; })"), Value(Array { "from Notify", "second" }));
    EXPECT_EQ(eval("Pontis.Notify.notifications[0].sentOn instanceof Date"), Value(true));

    // Notify's close withdraws App's notification but leaves its record.
    eval("Pontis.notify({ id: 'app', title: 'from App' })");
    eval("Pontis.Notify.close('app')");
    EXPECT_EQ(shown(), 2u);
    EXPECT_EQ(eval("Pontis.notifications.length"), Value(1));

    eval("Pontis.Notify.close('n')");
    // Delivery 1 is 'second'. Unlike App's records, Notify's list follows the centre, so a
    // dismissal by the user is enough to take an entry out.
    centre->user_dismisses(centre->deliveries[1].notification.identifier);
    EXPECT_EQ(eval("Pontis.Notify.notifications.length"), Value(0));
    // By now 'app' and 'n' are closed and 'second' is dismissed, so this closes against an empty
    // centre, which must be harmless.
    eval("Pontis.Notify.close('*')");
    EXPECT_EQ(shown(), 0u);
}

TEST_F(Notifications, BadInputIsLoggedAndNeverRaises)
{
    // log_line has three meanings: null expects no log line at all, an empty text expects exactly
    // one line of whatever wording, and any other text expects exactly that one line.
    struct Case {
        char const* script;
        std::size_t deliveries;
        char const* log_line;
    };
    // An array is refused as options here although it is an object in script. A missing title or
    // an odd identifier, by contrast, still leads to a post.
    Case const cases[] = {
        { "Pontis.notify()", 0, "Notification: the options are not an object" },
        { "Pontis.notify('hello')", 0, "Notification: the options are not an object" },
        { "Pontis.Notify.notify(null)", 0, "Notification: the options are not an object" },
        { "Pontis.notify([1, 2])", 0, "Notification: the options are not an object" },
        { "Pontis.closeNotification()", 0, "closeNotification: no identifier given" },
        { "Pontis.Notify.close(null)", 0, "Notify close: no identifier given" },
        { "Pontis.notify({ content: 'no title' })", 1, nullptr },
        { "Pontis.notify({ id: 42, title: 'number id' })", 1, nullptr },
        { "Pontis.notify({ id: 1.5e-7, title: 'tiny id' })", 1, nullptr },
        { "Pontis.notify({ id: { a: 1 }, title: 'object id' })", 1, "" },
        { "Pontis.notify({ title: 7, content: true })", 1, nullptr },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.script);
        // Deliveries and log are emptied so that each case counts only its own. App's records are
        // not, so the five posts made through Pontis pile up for the checks after the loop.
        centre->deliveries.clear();
        log->clear();
        eval(c.script);
        EXPECT_EQ(centre->deliveries.size(), c.deliveries);
        if (!c.log_line) {
            EXPECT_TRUE(log->lines().empty());
        } else if (*c.log_line) {
            EXPECT_EQ(log->lines(), std::vector<std::string> { c.log_line });
        } else {
            EXPECT_EQ(log->lines().size(), 1u);
        }
    }
    // Records always carry a text title; identifiers are texts as ToString gives them.
    EXPECT_EQ(eval("Pontis.notifications.map(function (r) { return typeof r.id + ':' + r.title; })"),
        Value(Array { "string:", "string:number id", "string:tiny id", "string:object id", "string:7" }));
    // Elements 1 and 2 are the numeric identifiers. The small one must read "1.5e-7" as in script,
    // not "1.5e-07" as C's formatting would write it.
    EXPECT_EQ(eval("Pontis.notifications.slice(1, 3).map(function (r) { return r.id; })"), Value(Array { "42", "1.5e-7" }));
    // An identifier of no usable kind is replaced by a new one.
    EXPECT_EQ(eval("/^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$/.test(Pontis.notifications[3].id)"), Value(true));
    EXPECT_EQ(centre->deliveries.back().notification.informative_text, "true");
    // The argument is converted the same way, so the number closes its own.
    eval("Pontis.closeNotification(42)");
    // Five records before, four after: the number 42 became "42" on both sides and so matched.
    EXPECT_EQ(eval("Pontis.notifications.length"), Value(4));
}

TEST_F(Notifications, WithoutACentreNothingIsPostedOrRecorded)
{
    // Availability follows the installed service at the moment of asking, so the answer changes as
    // soon as the centre is taken away.
    EXPECT_TRUE(commands::Notify::available());
    platform::uninstall<platform::UserNotificationCenter>();
    EXPECT_FALSE(commands::Notify::available());
    eval("Pontis.notify({ title: 'lost' }); Pontis.Notify.notify({ title: 'lost' }); Pontis.closeNotification('*')");
    EXPECT_EQ(eval("Pontis.notifications.length"), Value(0));
    EXPECT_EQ(eval("Pontis.Notify.notifications.length"), Value(0));
    // One line for each of the two posts. Closing without a centre does not add this line, and
    // none of the three calls throws into the page.
    EXPECT_EQ(log->count("Notification: no notification centre on this system"), 2u);
}

TEST_F(Notifications, OptionTextOfNumbersIsTheEnginesToString)
{
    // These values sit where the notation changes or is special: -0 reads "0", 1e-6 is still
    // written out as "0.000001" while 1.5e-7 takes an exponent, and 1e21 is the first power of ten
    // to become "1e+21".
    double const numbers[] = { 42, -0.0, 0.1, -1.5, 1e21, 1.5e-7, 123456789012.0, 1e-6, 4.35e300, std::nan(""), INFINITY, -INFINITY };
    for (double number : numbers) {
        SCOPED_TRACE(testing::Message() << number);
        JSValueRef value = JSValueMakeNumber(page().context(), number);
        // The engine itself gives the expected text, so no expected spelling is written by hand. A
        // number always converts, which is why the result can be dereferenced unchecked.
        Text engine = bridge::to_text(page().context(), value, nullptr);
        EXPECT_EQ(commands::script_text(number), *engine);
    }
    EXPECT_EQ(commands::script_text(true), "true");
    // An unset value and an array have no option text; the result is empty rather than "undefined"
    // or "".
    EXPECT_EQ(commands::script_text(Value {}), std::nullopt);
    EXPECT_EQ(commands::script_text(Array {}), std::nullopt);
}

namespace {
// Agrees to every request and notes the title, so a test can tell a notification that was
// presented after asking from one presented without.
class AlwaysPresent final : public platform::UserNotificationCenterDelegate {
public:
    bool should_present_notification(platform::UserNotification const& notification) override
    {
        asked.push_back(notification.title);
        return true;
    }
    std::vector<std::string> asked;
};
}

TEST_F(Notifications, TheCentreAsksItsDelegateWhileTheApplicationIsInFront)
{
    eval("Pontis.notify({ title: 'quiet' })");
    // No delegate is set yet and the application counts as active, so the notification is
    // delivered but not presented.
    EXPECT_FALSE(centre->deliveries.back().presented);
    auto delegate = std::make_shared<AlwaysPresent>();
    centre->set_delegate(delegate);
    eval("Pontis.notify({ title: 'shown' })");
    EXPECT_TRUE(centre->deliveries.back().presented);
    // With the application in the background the centre presents without asking, so the delegate's
    // list still holds only 'shown' at the end.
    centre->application_active = false;
    eval("Pontis.notify({ title: 'in the back' })");
    EXPECT_TRUE(centre->deliveries.back().presented);
    EXPECT_EQ(delegate->asked, std::vector<std::string> { "shown" });
}
