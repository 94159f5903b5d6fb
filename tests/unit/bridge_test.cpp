// The script bridge through the real engine: naming, conversions both ways,
// one script object per native object per context, callbacks owned by their
// command, constructors, class-level members and context retains.

#include "bridge/callback.h"

#include "bridge/call_scope.h"
#include "bridge/context_data.h"
#include "bridge/convert.h"
#include "bridge/export_table.h"
#include "bridge/js_string.h"
#include "commands/page/command.h"
#include "platform/fake/fake_page.h"
#include "support/fake_environment.h"
#include <cmath>

using namespace pontis;
using pontis::fake::FakePage;

namespace {

// Counts constructed minus destroyed probes. It is not reset between tests and the fixture's own
// probe counts too, so a test compares it with a value read at its start.
int g_probes_alive = 0;

class Probe : public commands::Command {
    PONTIS_SCRIPT_CLASS
public:
    Probe() { ++g_probes_alive; }
    explicit Probe(JSContextRef context)
        : Command(context)
    {
        ++g_probes_alive;
    }
    ~Probe() override { --g_probes_alive; }

    double twice(double x) { return x * 2; }
    // Reports how each argument arrived. For x, null and a missing value give different words; y
    // gives "empty" for both, so move(null) answers ["null", "empty"].
    Value moveY(Number x, Number y)
    {
        return Array { x.has_value() ? Value(*x) : Value(x.is_null() ? "null" : "empty"), y.has_value() ? Value(*y) : Value("empty") };
    }
    void addBadge(Text text) { badge = text; }
    Value echo(Value v) { return v; }
    Text echoText(Text t) { return t; }
    std::int32_t int32(std::int32_t i) { return i; }
    bool boolean(bool b) { return b; }
    // Ties the script function to this probe as its owner. Assigning over the member drops the
    // previous callback, which is what lets the old function be collected.
    void keep(bridge::ScriptValue fn) { callback = bridge::Callback(fn, *this); }
    Value fire(Value argument) { return callback.call({ argument }); }
    // Makes the child on the first call and hands out the same native object from then on. The
    // identity tests depend on this: a fresh child each time would get a fresh script object.
    std::shared_ptr<Probe> child()
    {
        if (!m_child)
            m_child = std::make_shared<Probe>();
        return m_child;
    }
    // Checks for null first, as an argument that is not a Probe must not match a child that has
    // not been made yet; two null pointers would compare equal.
    bool isChild(std::shared_ptr<Probe> other) { return other && other == m_child; }
    Text label() const { return m_label; }
    void setLabel(Text t) { m_label = t; }
    std::string name() const { return "probe"; }
    // An argument without a value gives an empty Text, as dereferencing it would be undefined.
    static Text shout(Text t) { return t.has_value() ? Text(*t + "!") : Text {}; }

    Text badge;
    bridge::Callback callback;

private:
    std::shared_ptr<Probe> m_child;
    Text m_label { "initial" };
};

bridge::ScriptClass const& Probe::exports()
{
    // Built on the first call and kept in a static, so the returned reference stays valid and
    // callers share one table. The names carry a colon per argument; the optional second name
    // replaces the one derived from the first.
    static auto const table = bridge::ExportTable<Probe>("Probe")
                                  .method<&Probe::twice>("twice:")
                                  .method<&Probe::moveY>("move:y:", "move")
                                  .method<&Probe::addBadge>("addBadge:")
                                  .method<&Probe::echo>("echo:")
                                  .method<&Probe::echoText>("echoText:")
                                  .method<&Probe::int32>("int32:")
                                  .method<&Probe::boolean>("boolean:")
                                  .method<&Probe::keep>("keep:")
                                  .method<&Probe::fire>("fire:")
                                  .method<&Probe::child>("child")
                                  .method<&Probe::isChild>("isChild:")
                                  .readwrite<&Probe::label, &Probe::setLabel>("label")
                                  .readonly<&Probe::name>("name")
                                  .class_method<&Probe::shout>("shout:")
                                  .build();
    return table;
}

// A command without members, to show that an empty table still builds and still carries its name.
class Dock : public commands::Command {
    PONTIS_SCRIPT_CLASS
};
bridge::ScriptClass const& Dock::exports()
{
    static auto const table = bridge::ExportTable<Dock>("Dock").build();
    return table;
}

// Counts finalized marker objects so a test can see what the engine collected.
int g_markers_finalized = 0;
// The class is created once and kept for the whole run, so markers from different pages and tests
// share one finalizer. The count rises only when the engine really frees a marker, which makes a
// collection visible from outside.
JSClassRef marker_class()
{
    static JSClassRef cls = [] {
        JSClassDefinition d = kJSClassDefinitionEmpty;
        d.className = "Marker";
        d.finalize = [](JSObjectRef) { ++g_markers_finalized; };
        return JSClassCreate(&d);
    }();
    return cls;
}

// Called from the page as makeMarker(). The object carries no private data, since its finalizer
// only has to count.
JSValueRef make_marker(JSContextRef c, JSObjectRef, JSObjectRef, std::size_t, JSValueRef const*, JSValueRef*)
{
    return JSObjectMake(c, marker_class(), nullptr);
}

// Script objects are made in frames of their own: the collector scans the
// stack conservatively, and a stale pointer in the test's frame would keep
// an object alive that the page has dropped.
[[gnu::noinline]] void install_object(FakePage& page, char const* name, std::shared_ptr<Probe> const& object)
{
    page.set_global(name, bridge::wrap_object(page.context(), object));
}

// Gives each test a page with the globals `probe` and `makeMarker`. The fixture holds a strong
// reference to its probe, so that object outlives whatever the page drops; tests about collection
// make a Probe of their own.
class Bridge : public test::FakeEnvironment {
protected:
    void SetUp() override
    {
        FakeEnvironment::SetUp();
        // The counter is global and may hold markers freed in an earlier test, while the tests
        // expect exact numbers counted from zero.
        g_markers_finalized = 0;
        probe = std::make_shared<Probe>();
        install(page, probe);
    }
    void TearDown() override
    {
        // Gives up the fixture's reference while the environment still stands. The page is a
        // member and goes later, with the fixture object itself.
        probe.reset();
        FakeEnvironment::TearDown();
    }
    // Takes the page as a parameter so that a test can put the same native object into a second
    // context and compare the two.
    static void install(FakePage& p, std::shared_ptr<Probe> const& object, char const* name = "probe")
    {
        p.set_global(name, bridge::wrap_object(p.context(), object));
        bridge::JSString marker_name("makeMarker");
        p.set_global("makeMarker", JSObjectMakeFunctionWithCallback(p.context(), marker_name.get(), make_marker));
    }
    // The typeof operator answers "undefined" for a missing member instead of throwing, so absence
    // can be tested like presence.
    std::string type_of(std::string const& expr) { return page.eval("typeof " + expr).string_or(); }

    FakePage page;
    std::shared_ptr<Probe> probe;
};

}

TEST_F(Bridge, MembersAreNamedByTheRuleOrByTheirPageName)
{
    // The derived name loses its colons, so "twice:" is reached as twice.
    EXPECT_EQ(type_of("probe.twice"), "function");
    EXPECT_EQ(type_of("probe.addBadge"), "function");
    EXPECT_EQ(type_of("probe.move"), "function");
    // A member with a page name is reachable only by that name.
    EXPECT_EQ(type_of("probe.moveY"), "undefined");
    EXPECT_EQ(type_of("probe['move:y:']"), "undefined");
    EXPECT_EQ(type_of("probe.addBadge_"), "undefined");
    EXPECT_EQ(page.eval("probe.twice(21)"), Value(42));
    page.eval("probe.addBadge('3')");
    EXPECT_EQ(probe->badge, Text("3"));
    // A colon is dropped and the letter after it becomes a capital, so the l of leaveCount turns
    // into L. A name without colons stays as it is.
    EXPECT_EQ(bridge::page_name_for("cleanFolder:leaveCount:"), "cleanFolderLeaveCount");
    EXPECT_EQ(bridge::page_name_for("terminate"), "terminate");
}

TEST_F(Bridge, PropertiesAndClassLevelMembers)
{
    EXPECT_EQ(page.eval("probe.name"), Value("probe"));
    // The table gives `name` no setter. The write must leave the value alone, which the next read
    // shows.
    page.eval("probe.name = 'other'");
    EXPECT_EQ(page.eval("probe.name"), Value("probe"));
    EXPECT_EQ(page.eval("probe.label"), Value("initial"));
    // The setter takes a Text, so the number 12 arrives as "12".
    page.eval("probe.label = 12");
    EXPECT_EQ(probe->label(), Text("12"));
    // Class-level members live on the constructor, not on instances.
    EXPECT_EQ(type_of("probe.shout"), "undefined");
    EXPECT_EQ(page.eval("probe.constructor.shout('hey')"), Value("hey!"));
    // Two instances in one context share one constructor, so a class-level member is found through
    // either.
    EXPECT_EQ(page.eval("probe.constructor === probe.child().constructor"), Value(true));
}

TEST_F(Bridge, ArgumentConversionsByDeclaredKind)
{
    struct Case {
        char const* call;
        Value expected;
    };
    // The expected values follow JavaScript's own conversions. 2147483648 is 2^31 and wraps to
    // -2^31 in 32 bits, 3.7 and -3.7 lose their fraction towards zero, and 'false' is true because
    // it is a non-empty string. Null and undefined stay distinct on the way through echoText, and
    // a Date comes back as an object that still has getTime.
    Case const cases[] = {
        { "probe.move(3, 4)", Array { 3, 4 } },
        { "probe.move('7', true)", Array { 7, 1 } },
        { "probe.move(null)", Array { "null", "empty" } },
        { "probe.move()", Array { "empty", "empty" } },
        { "probe.echoText(12.5)", "12.5" },
        { "probe.echoText({})", "[object Object]" },
        { "probe.echoText(null) === null", true },
        { "probe.echoText(undefined) === undefined", true },
        { "probe.int32(2147483648)", -2147483648.0 },
        { "probe.int32(3.7)", 3 },
        { "probe.int32(-3.7)", -3 },
        { "probe.int32('x')", 0 },
        { "probe.boolean('false')", true },
        { "probe.boolean('')", false },
        { "probe.boolean()", false },
        { "probe.twice()", Value {} }, // NaN comes back as a number; checked below
        { "probe.echo([1, 'a', null, true])", Array { 1, "a", Null {}, true } },
        { "probe.echo({a: {b: [1]}})", Dictionary { { "a", Dictionary { { "b", Array { 1 } } } } } },
        { "probe.echo(null) === null", true },
        { "probe.echo() === undefined", true },
        { "probe.echo(new Date(5)).getTime()", 5 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.call);
        Value got = page.eval(c.call);
        // NaN is unequal even to itself, so this case cannot go through the comparison with the
        // table. The missing argument becomes NaN, and doubling it leaves NaN.
        if (std::string(c.call) == "probe.twice()") {
            EXPECT_TRUE(got.is_number() && std::isnan(got.as_number()));
            continue;
        }
        EXPECT_EQ(got, c.expected);
        // The streamed message is evaluated only when the expectation fails, and then there is an
        // exception to dereference.
        EXPECT_FALSE(page.last_exception()) << *page.last_exception();
    }
}

TEST_F(Bridge, BadArgumentsNeverCrash)
{
    // The object contains itself, so a conversion that followed each reference without a limit
    // would not end. The plain member n must still come through.
    EXPECT_EQ(page.eval("var o = {}; o.self = o; o.n = 1; probe.echo(o).n"), Value(1));
    EXPECT_EQ(page.eval("probe.echoText('x'.repeat(1 << 20)).length"), Value(1 << 20));
    // The doubled backslash leaves the escape to JavaScript, which makes a NUL character. A length
    // of 3 shows that the text is not cut at the NUL as a C string would be.
    EXPECT_EQ(page.eval("probe.echoText('a\\u0000b').length"), Value(3));
    // Half of a surrogate pair has no valid UTF-8 form, so it comes back as the replacement
    // character U+FFFD.
    EXPECT_EQ(page.eval("probe.echoText('\\ud800') === '\\ufffd'"), Value(true));
    EXPECT_EQ(page.eval("probe.echo(Symbol('s')) === undefined"), Value(true));
    // Only the length is set, to 2^32 - 1, and no element exists. The conversion stops at 1 << 20,
    // that is 1048576 elements, instead of building four billion empty ones.
    EXPECT_EQ(page.eval("var a = []; a.length = 4294967295; probe.echo(a).length"), Value(1 << 20));
    // Calling a member on something that is not the native object does nothing.
    EXPECT_EQ(page.eval("probe.twice.call({}, 2) === undefined"), Value(true));
    // The constructor belongs to the bridge as well but is not an instance, so it must be refused
    // as a receiver just like a plain object.
    EXPECT_EQ(page.eval("probe.twice.call(probe.constructor, 2) === undefined"), Value(true));
    // The engine's own exceptions during conversion reach the page; the member does not run.
    page.eval("probe.addBadge({ toString() { throw new Error('no text'); } })");
    // An assertion rather than an expectation, because the next line dereferences the exception.
    ASSERT_TRUE(page.last_exception());
    EXPECT_EQ(*page.last_exception(), "Error: no text");
    EXPECT_FALSE(probe->badge.has_value());
    page.eval("probe.echo({ get bad() { throw 1; } })");
    EXPECT_TRUE(page.last_exception());
    // The failed calls must leave nothing behind that would upset a later, valid one.
    EXPECT_EQ(page.eval("probe.twice(2)"), Value(4));
}

TEST_F(Bridge, ResultsAreTheSameScriptObjectPerContext)
{
    EXPECT_EQ(page.eval("probe.child() === probe.child()"), Value(true));
    EXPECT_EQ(page.eval("probe.isChild(probe.child())"), Value(true));
    EXPECT_EQ(page.eval("probe.isChild(probe)"), Value(false));
    EXPECT_EQ(page.eval("probe.isChild({})"), Value(false));
    // The extra property is set through one result and read through another, which works only if
    // both are the same script object. The global c keeps that object from being collected in
    // between.
    EXPECT_EQ(page.eval("var c = probe.child(); c.x = 1; probe.child().x"), Value(1));

    FakePage other;
    install(other, probe);
    // The native child is the one the first page already has, yet x = 2 must not show there.
    other.eval("var c = probe.child(); c.x = 2");
    // A second context has its own script object for the same native object.
    EXPECT_EQ(page.eval("probe.child().x"), Value(1));
    EXPECT_EQ(other.eval("probe.child().x"), Value(2));
}

TEST_F(Bridge, CallbacksLiveAsLongAsTheirOwner)
{
    // The function captures the marker, so the marker can be freed only once the function is.
    // Using the marker in the body makes the capture real, and the enclosing function keeps both
    // out of the page's globals.
    page.eval("(function () { var marker = makeMarker(); probe.keep(function (x) { return 'got ' + x + (marker ? '' : '-'); }); })()");
    page.collect_garbage();
    EXPECT_EQ(g_markers_finalized, 0);
    EXPECT_EQ(probe->fire("one"), Value("got one"));
    EXPECT_EQ(page.eval("probe.fire(2)"), Value("got 2"));

    // Replacing the callback lets the old function go.
    page.eval("probe.keep(5)");
    page.collect_garbage();
    EXPECT_EQ(g_markers_finalized, 1);
    // Something other than a function is kept, but calling it does nothing.
    EXPECT_TRUE(probe->callback.is_set());
    EXPECT_FALSE(probe->callback.is_function());
    EXPECT_EQ(probe->fire("x"), Value {});
}

TEST_F(Bridge, DroppedCommandAndItsCallbackAreCollectedTogether)
{
    // Read before the new probe is made, because the fixture's probe is already counted.
    int const before = g_probes_alive;
    // The temporary shared pointer is the test's only reference, so afterwards the page's script
    // object alone keeps the command alive.
    install_object(page, "cmd", std::make_shared<Probe>());
    EXPECT_EQ(g_probes_alive, before + 1);
    // The callback refers back to its command: no cycle may keep them alive.
    page.eval("(function () { var marker = makeMarker(); cmd.keep(function () { return [cmd, marker]; }); })()");
    page.collect_garbage();
    EXPECT_EQ(g_markers_finalized, 0);
    EXPECT_EQ(g_probes_alive, before + 1);

    // Takes away the page's last way to the command. One collection must then free both the marker
    // and the native probe.
    page.eval("cmd = undefined");
    page.collect_garbage();
    EXPECT_EQ(g_markers_finalized, 1);
    EXPECT_EQ(g_probes_alive, before);
}

TEST_F(Bridge, PinnedObjectsKeepTheirCallbacksWithoutAPageReference)
{
    // The test keeps the native object alive itself, so what is tried here is the life of its
    // script object and callback, not that of the Probe.
    auto item = std::make_shared<Probe>();
    // Must come before the page drops its reference below. Without the pin the collection could
    // take the script object, and the callback with it.
    item->pin_wrappers();
    install_object(page, "item", item);
    page.eval(
        "(function () { var marker = makeMarker(); item.keep(function () { return marker ? 'clicked' : ''; }); item = undefined; })()");
    page.collect_garbage();
    EXPECT_EQ(item->fire({}), Value("clicked"));

    // The script object now has neither a pin nor a page reference, so it is collected with its
    // callback. The native item lives on, and firing gives an empty value.
    item->unpin_wrappers();
    page.collect_garbage();
    EXPECT_EQ(g_markers_finalized, 1);
    EXPECT_EQ(item->fire({}), Value {});
}

TEST_F(Bridge, ASecondContextHoldsItsOwnCallbacks)
{
    FakePage other;
    install(other, probe);
    page.eval("probe.keep(function () { return 'first'; })");
    EXPECT_EQ(probe->fire({}), Value("first"));
    // The probe has one callback slot, so this replaces the function from the first page although
    // it comes from another context.
    other.eval("probe.keep(function () { return 'second'; })");
    EXPECT_EQ(probe->fire({}), Value("second"));
    // A discarded context's callbacks never fire again.
    bridge::ContextData::discard(other.context());
    // The discarded callback gives an empty value; the first page's function was replaced earlier
    // and does not return.
    EXPECT_EQ(probe->fire({}), Value {});
}

TEST_F(Bridge, ConstructorHelperMakesNewInstances)
{
    JSObjectRef constructor = nullptr;
    {
        // The constructor helper is given no context, so the scope supplies the page's. It ends
        // before the page uses the result, which shows that the constructor does not depend on it
        // afterwards.
        bridge::CallScope scope(page.context());
        constructor = commands::Command::constructor<Probe>();
    }
    ASSERT_NE(constructor, nullptr);
    page.set_global("ProbeCtor", constructor);
    // Each `new` must make a native probe of its own: a and b differ, and a.twice(4) gives 8.
    EXPECT_EQ(page.eval("var a = new ProbeCtor(); var b = new ProbeCtor(); [a.twice(4), a === b, typeof a.keep]"),
        Value(Array { 8, false, "function" }));
    EXPECT_EQ(page.eval("typeof ProbeCtor.prototype.__construct"), Value("function"));
}

TEST_F(Bridge, ContextRetainIsGivenBackExactlyOnce)
{
    JSGlobalContextRef global = page.context();
    {
        // Lives in a block of its own so that its destructor runs before the counts are read
        // again. The fixture's probe was made without a context and adds nothing to them.
        Probe with_context(page.context());
        EXPECT_EQ(with_context.js_context(), global);
        EXPECT_EQ(contexts->retains(global), 1);
        EXPECT_EQ(contexts->releases(global), 0);
    }
    EXPECT_EQ(contexts->retains(global), 1);
    EXPECT_EQ(contexts->releases(global), 1);
    // A probe made without a context must report null rather than a context it never retained.
    Probe plain;
    EXPECT_EQ(plain.js_context(), nullptr);
}

TEST_F(Bridge, ExportNameIsTheClassName)
{
    // The expected names are the strings given to ExportTable, for a class with members and for
    // one without.
    EXPECT_EQ(Dock().export_name(), "Dock");
    EXPECT_EQ(probe->export_name(), "Probe");
}
