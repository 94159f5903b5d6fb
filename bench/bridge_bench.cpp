// The cost of crossing the bridge: a page loop calling a bare JavaScriptCore
// static function against the same trivial member through the bridge's
// export table, and the cost of one event dispatch into a page.

#include "bridge/convert.h"
#include "bridge/export_table.h"
#include "bridge/js_string.h"
#include "commands/page/command.h"
#include "commands/page/event.h"
#include "platform/fake/fake_web_view.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace pontis;

namespace {

// Times a one-line increment called from a page loop in two ways, as a plain JavaScriptCore static
// function and as an exported native member, and prints the ratio. Both objects are globals of one
// page and run the same script text, so the loop's own cost is in both figures. A second part
// sends resize events to a page listener and checks by a running sum that they arrived; that check
// alone decides the exit status.
JSValueRef bare_increment(JSContextRef c, JSObjectRef, JSObjectRef, std::size_t argc, JSValueRef const argv[], JSValueRef* exception)
{
    double x = argc > 0 ? JSValueToNumber(c, argv[0], exception) : 0;
    return JSValueMakeNumber(c, x + 1);
}

class Counter : public commands::Command {
    PONTIS_SCRIPT_CLASS
public:
    double increment(double x) { return x + 1; }
};

bridge::ScriptClass const& Counter::exports()
{
    // Built on the first call and kept until the process ends, so the returned reference stays
    // valid.
    static auto const table = bridge::ExportTable<Counter>("Counter").method<&Counter::increment>("increment:").build();
    return table;
}

JSObjectRef make_bare_object(JSContextRef context)
{
    // JavaScriptCore takes no count here: the entry with the null name ends the list.
    static JSStaticFunction const functions[]
        = { { "increment", bare_increment, kJSPropertyAttributeDontDelete }, { nullptr, nullptr, 0 } };
    static JSClassRef const cls = [] {
        JSClassDefinition d = kJSClassDefinitionEmpty;
        d.className = "Bare";
        d.staticFunctions = functions;
        return JSClassCreate(&d);
    }();
    return JSObjectMake(context, cls, nullptr);
}

double seconds_for(fake::FakePage& page, std::string const& script)
{
    auto start = std::chrono::steady_clock::now();
    page.eval_raw(script);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    // The middle of an odd count, index 4 for nine rounds; an empty vector must not be passed.
    return v[v.size() / 2];
}

}

int main()
{
    constexpr int calls = 2'000'000;
    constexpr int rounds = 9;
    fake::FakeWebView view;
    auto& page = view.main_frame();
    page.set_global("bare", make_bare_object(page.context()));
    auto counter = std::make_shared<Counter>();
    page.set_global("counter", bridge::wrap_object(page.context(), counter));

    auto loop = [&](char const* object) {
        return "(function () { var s = 0; for (var i = 0; i < " + std::to_string(calls) + "; ++i) s = " + object
            + ".increment(s); return s; })()";
    };
    // Warm both paths up so the engine's tiers settle.
    seconds_for(page, loop("bare"));
    seconds_for(page, loop("counter"));

    // The two loops alternate within a round, so a slow spell of the machine falls on both and not
    // on one side of the ratio.
    std::vector<double> bare, bridged;
    for (int round = 0; round < rounds; ++round) {
        bare.push_back(seconds_for(page, loop("bare")));
        bridged.push_back(seconds_for(page, loop("counter")));
    }
    // Seconds for a whole loop become nanoseconds per call: 0.02 s over 2,000,000 calls is 10 ns.
    double a = median(bare) / calls * 1e9;
    double b = median(bridged) / calls * 1e9;

    // The width sent below is 1, so the sum equals the number of events delivered.
    page.eval("var received = 0; window.addEventListener('resize', function (e) { received += e.data.width; });");
    constexpr int events = 20'000;
    auto start = std::chrono::steady_clock::now();
    // The view lives on the stack, so the shared pointer made for it has a deleter that does
    // nothing; an ordinary one would delete a local object.
    for (int i = 0; i < events; ++i)
        commands::Event::trigger_event("resize", Dictionary { { "width", 1 }, { "height", 2 }, { "fullscreen", false } }, "window",
            std::static_pointer_cast<platform::WebView>(std::shared_ptr<fake::FakeWebView>(&view, [](auto*) {})));
    double event_us = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / events * 1e6;
    bool all_received = page.eval("received").number().value_or(0) == events;

    std::printf("bare JSC static function call:   %8.1f ns\n", a);
    std::printf("bridged member call:             %8.1f ns\n", b);
    std::printf("ratio bridged/bare:              %8.2f   (goal <= 1.30)\n", b / a);
    std::printf("event dispatch (resize, window): %8.2f us%s\n", event_us, all_received ? "" : "  (listener missed events!)");
    return all_received ? 0 : 1;
}
