/*
 * Checks how a named event and its payload become script text and reach listeners in a page. The
 * trigger functions build that text and run it in the view's main frame; listeners placed there
 * beforehand push what they receive onto seen, which the tests read back. A listener has to be
 * added before the trigger, because a dispatched event is not held for later ones. The payload is
 * written into the script as JSON, so a value that JSON cannot express arrives as null.
 */
#include "commands/page/event.h"
#include "platform/fake/fake_web_view.h"
#include "support/fake_environment.h"

using namespace pontis;
using commands::Event;

class Events : public test::FakeEnvironment {
protected:
    void SetUp() override
    {
        FakeEnvironment::SetUp();
        view = std::make_shared<fake::FakeWebView>();
        page().eval("var seen = []; function record(where) { return function (e) {"
                    " seen.push({ where: where, type: e.type, data: e.data, cancelable: e.cancelable, bubbles: e.bubbles }); }; }");
    }
    fake::FakePage& page() { return view->main_frame(); }
    // The target is used twice, as the script expression that gets the listener and as the label
    // stored in where.
    void listen(char const* target, char const* name)
    {
        page().eval(std::string(target) + ".addEventListener('" + name + "', record('" + target + "'))");
    }
    std::shared_ptr<fake::FakeWebView> view;
};

TEST_F(Events, ScriptTextIsTheFixedFormat)
{
    // The comparison is exact down to the double space. The two flags given to initEvent are
    // bubbles and cancelable, and an empty payload is written as null.
    EXPECT_EQ(Event::event_script("minimized", {}, "window"),
        "var e = document.createEvent('Events'); e.initEvent('minimized', true, false);  e.data=(null); window.dispatchEvent(e);");
    EXPECT_EQ(Event::dom_event_script("x", {}), "var e = new CustomEvent('x', (null)); document.dispatchEvent(e);");
}

TEST_F(Events, NamedEventReachesDocumentWithEmptyObject)
{
    listen("document", "wake");
    Event::trigger_event("wake", view);
    EXPECT_EQ(page().eval("seen"),
        Value(Array { Dictionary {
            { "where", "document" }, { "type", "wake" }, { "data", Dictionary {} }, { "cancelable", false }, { "bubbles", true } } }));
}

TEST_F(Events, WindowEventsReachOnlyWindowListenersWithNullData)
{
    listen("document", "minimized");
    listen("window", "minimized");
    // Window is the outermost target, so an event dispatched there does not travel down to the
    // document's listener.
    Event::trigger_event("minimized", Value {}, "window", view);
    EXPECT_EQ(page().eval("seen.length"), Value(1));
    EXPECT_EQ(page().eval("seen[0].where"), Value("window"));
    EXPECT_EQ(page().eval("seen[0].data === null"), Value(true));
}

TEST_F(Events, PayloadArrivesParsedAndCannotBeCancelled)
{
    page().eval("var prevented; window.addEventListener('resize', function (e) { e.preventDefault(); prevented = e.defaultPrevented;"
                " seen.push(e.data); })");
    Event::trigger_event("resize", Dictionary { { "width", 1024 }, { "height", 700.5 }, { "fullscreen", false } }, "window", view);
    // The event is not cancelable, so defaultPrevented stays false even after preventDefault was
    // called.
    EXPECT_EQ(page().eval("[seen[0].width, seen[0].height, seen[0].fullscreen, prevented]"), Value(Array { 1024, 700.5, false, false }));
    // Sent while nothing listens for it, so it leaves no trace; seen[1] below comes from the
    // second trigger.
    Event::trigger_event("list", Array { 1, "two" }, view);
    page().eval("document.addEventListener('list', function (e) { seen.push(e.data); })");
    Event::trigger_event("list", Array { 1, "two" }, view);
    EXPECT_EQ(page().eval("seen[1]"), Value(Array { 1, "two" }));
}

TEST_F(Events, UnwritablePayloadLogsAndSendsNull)
{
    listen("document", "odd");
    // JSON has no date type, so the whole dictionary is given up, not just the one entry.
    Event::trigger_event("odd", Dictionary { { "when", Date { 1 } } }, view);
    EXPECT_EQ(page().eval("seen[0].data === null"), Value(true));
    ASSERT_EQ(log->lines().size(), 1u);
    // Finding the text at position 0 makes this a prefix check, leaving the rest of the message
    // free to vary.
    EXPECT_EQ(log->lines()[0].rfind("NSDictionary JSONString error: ", 0), 0u);
}

TEST_F(Events, CustomEventCarriesPayloadAsItsInit)
{
    page().eval("document.addEventListener('custom', function (e) { seen.push(e.detail); })");
    // The dictionary is passed as the init object of CustomEvent, so the payload has to sit under
    // its detail key to show up as e.detail.
    Event::trigger_dom_event("custom", Dictionary { { "detail", "d" } }, view);
    EXPECT_EQ(page().eval("seen"), Value(Array { "d" }));
}

TEST_F(Events, NoWebViewDoesNothing)
{
    // A null view is accepted and the call simply returns, with no script run in the fixture's own
    // view.
    Event::trigger_event("wake", nullptr);
    EXPECT_TRUE(view->evaluated_scripts().empty());
}
