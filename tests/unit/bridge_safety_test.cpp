// The bridge against a hostile or unlucky page: script objects of native
// objects stay valid across the engine's lazy sweeping, a failed conversion
// leaves every other object as it was, and conversions have one budget.

#include "bridge/call_scope.h"
#include "bridge/callback.h"
#include "bridge/context_data.h"
#include "bridge/convert.h"
#include "bridge/export_table.h"
#include "commands/page/command.h"
#include "platform/fake/fake_page.h"
#include "support/fake_environment.h"

extern "C" void JSSynchronousEdenCollectForDebugging(JSContextRef);

using namespace pontis;
using pontis::fake::FakePage;

namespace {

class Node : public commands::Command {
    PONTIS_SCRIPT_CLASS
public:
    std::shared_ptr<Node> child(double index)
    {
        auto i = static_cast<std::size_t>(index);
        if (!(index >= 0 && index < 64))
            return nullptr;
        if (m_children.size() <= i)
            m_children.resize(i + 1);
        if (!m_children[i])
            m_children[i] = std::make_shared<Node>();
        return m_children[i];
    }
    // Like a submenu added to a menu: native code now refers to the object.
    void adopt(std::shared_ptr<Node> node)
    {
        if (!node)
            return;
        node->pin_wrappers();
        m_adopted.push_back(std::move(node));
    }
    void release()
    {
        for (auto& node : m_adopted)
            node->unpin_wrappers();
        m_adopted.clear();
    }
    Value echo(Value v) { return v; }
    double answer() { return 42; }
    std::shared_ptr<Node> fresh() { return std::make_shared<Node>(); }
    // As a command that takes data and tells a callback it is done does:
    // the conversion's failure is not the caller's concern.
    void take(bridge::ScriptValue data, bridge::ScriptValue callback)
    {
        JSValueRef exception = nullptr;
        bridge::to_value(data.context(), data.value(), &exception);
        bridge::Callback(callback, *this).call();
    }

private:
    std::vector<std::shared_ptr<Node>> m_children;
    std::vector<std::shared_ptr<Node>> m_adopted;
};

bridge::ScriptClass const& Node::exports()
{
    static auto const table = bridge::ExportTable<Node>("Node")
                                  .method<&Node::child>("child:")
                                  .method<&Node::adopt>("adopt:")
                                  .method<&Node::release>("release")
                                  .method<&Node::echo>("echo:")
                                  .method<&Node::answer>("answer")
                                  .method<&Node::fresh>("fresh")
                                  .method<&Node::take>("take:then:")
                                  .build();
    return table;
}

class BridgeSafety : public test::FakeEnvironment {
protected:
    void SetUp() override
    {
        FakeEnvironment::SetUp();
        root = std::make_shared<Node>();
        page.set_global("root", bridge::wrap_object(page.context(), root));
    }
    void TearDown() override
    {
        root.reset();
        FakeEnvironment::TearDown();
    }
    // Marks without sweeping, as the engine does under allocation pressure:
    // dead cells keep their memory until the sweeper reaches them.
    [[gnu::noinline]] void collect_young()
    {
        clear_stack();
        JSSynchronousEdenCollectForDebugging(page.context());
    }
    // Stale pointers left in the frames below would keep dropped objects alive.
    [[gnu::noinline]] static void clear_stack()
    {
        volatile char area[64 * 1024];
        for (auto& c : area)
            c = 0;
    }

    FakePage page;
    std::shared_ptr<Node> root;
};

}

TEST_F(BridgeSafety, AScriptObjectCollectedButNotYetSweptIsNeverHandedOut)
{
    for (int round = 0; round < 20; ++round) {
        // Make script objects the page drops at once.
        page.eval("var parent = root.fresh(); for (let i = 0; i < 64; i++) parent.child(i).tag = i;");
        collect_young();
        // Ask again; then allocate engine objects of the same kind so the sweeper
        // reaches the dead cells while the page holds what it got.
        page.eval("var kept = []; for (let i = 0; i < 64; i++) kept.push(parent.child(i));"
                  "for (let i = 0; i < 20000; i++) root.fresh();");
        page.collect_garbage();
        EXPECT_EQ(page.eval("kept.every((c, i) => c === parent.child(i) && c.answer() === 42)"), Value(true)) << "round " << round;
    }
}

TEST_F(BridgeSafety, PinningAnObjectWhoseScriptObjectDiedDoesNotRevive)
{
    for (int round = 0; round < 20; ++round) {
        page.eval("var parent = root.fresh(); for (let i = 0; i < 64; i++) parent.child(i).tag = i;");
        collect_young();
        // Native code takes the objects now, as a menu does with its items.
        auto parent = std::dynamic_pointer_cast<Node>(bridge::unwrap_object(page.context(), page.eval_raw("parent")));
        ASSERT_TRUE(parent);
        for (int i = 0; i < 64; ++i)
            parent->adopt(parent->child(i));
        page.eval("for (let i = 0; i < 20000; i++) root.fresh();");
        page.collect_garbage();
        page.eval("for (let i = 0; i < 64; i++) parent.child(i).mark = i;");
        page.collect_garbage();
        EXPECT_EQ(page.eval("(function () { for (let i = 0; i < 64; i++) if (parent.child(i).mark !== i || parent.child(i).tag !== "
                            "undefined) return false; return true; })()"),
            Value(true))
            << "round " << round;
        parent->release();
    }
}

TEST_F(BridgeSafety, AFailedConversionLeavesEveryOtherObjectAsItWas)
{
    char const* const hostile[] = {
        "new Proxy({}, { get() { throw 1; }, has() { throw 1; }, ownKeys() { throw 1; }, getOwnPropertyDescriptor() { throw 1; },"
        " getPrototypeOf() { throw 1; } })",
        "(function () { const r = Proxy.revocable({}, {}); r.revoke(); return r.proxy; })()",
        "({ get bad() { throw 1; } })",
        "[1, { get x() { throw new Error('x'); } }]",
        "new Proxy([], { get() { throw 1; } })",
        "({ a: new Proxy({}, { ownKeys() { throw 1; } }) })",
    };
    page.eval("var first = root.child(0); first.mark = 'kept'; var done = 0;");
    for (auto const* value : hostile) {
        SCOPED_TRACE(value);
        page.eval(std::string("try { root.echo(") + value + "); } catch (e) {}");
        EXPECT_FALSE(page.last_exception());
        page.eval(std::string("root.takeThen(") + value + ", function () { done++; })");
        EXPECT_FALSE(page.last_exception()) << *page.last_exception();
        EXPECT_EQ(page.eval("root.child(0) === first && first.mark === 'kept' && root.echo({ a: [1] }).a[0] === 1"), Value(true));
    }
    EXPECT_EQ(page.eval("done"), Value(std::size(hostile)));
}

TEST_F(BridgeSafety, OneBudgetPerConversionAndNoHostObjectsAsData)
{
    struct Case {
        char const* value;
        char const* expected; // the echo's result, as JSON
    };
    Case const cases[] = {
        // Shared sub-objects count each time they are reached: 2^22 parts is over budget.
        { "(function () { let o = {}; for (let i = 0; i < 22; i++) o = { a: o, b: o }; return o; })()", "undefined" },
        { "(function () { let o = {}; for (let i = 0; i < 4; i++) o = { a: o, b: o }; return o; })().a.b.a", "{\"a\":{},\"b\":{}}" },
        { "[1, 'x'.repeat(1 << 20), 2].length", "3" },
        { "({ extra: this, n: 1 })", "{\"n\":1}" },
        { "({ f() {}, g: function () {}, n: 2 })", "{\"n\":2}" },
        { "[function () {}, 3]", "[null,3]" },
        { "({ m: new Map([[1, 2]]), d: new Uint8Array([7, 8]), n: new Number(4) })", "{\"d\":{\"0\":7,\"1\":8},\"n\":{}}" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.value);
        Value got = page.eval(std::string("JSON.stringify(root.echo(") + c.value + "))");
        EXPECT_FALSE(page.last_exception());
        EXPECT_EQ(got.string_or("undefined"), c.expected);
    }
    // Strings count by their bytes.
    EXPECT_EQ(page.eval("var big = 'y'.repeat(64 << 20); root.echo([big, big, big, big, big]) === undefined"), Value(true));
    EXPECT_EQ(page.eval("root.echo([big, big]).length"), Value(2));
}

// A sub-object reached again is read once, yet the result is its expansion
// wherever it is reached: cycles are cut on the path they close, and the
// depth limit holds where a shared part is reached deep down.
TEST_F(BridgeSafety, ASharedSubObjectConvertsAsItsExpansion)
{
    std::string const deep_tail = std::string(254, '[') + "[null]" + std::string(254, ']');
    struct Case {
        char const* value;
        std::string expected;
    };
    Case const cases[] = {
        { "(function () { let o = { n: 1 }; for (let i = 0; i < 2; i++) o = { a: o, b: [o, o] }; return o.b; })()",
            "[{\"a\":{\"n\":1},\"b\":[{\"n\":1},{\"n\":1}]},{\"a\":{\"n\":1},\"b\":[{\"n\":1},{\"n\":1}]}]" },
        { "(function () { const a = {}; const b = { a }; a.b = b; return { p: a, q: b }; })()", "{\"p\":{\"b\":{}},\"q\":{\"a\":{}}}" },
        { "(function () { const s = { n: 1 }; s.self = s; return [s, { t: s }]; })()", "[{\"n\":1},{\"t\":{\"n\":1}}]" },
        { "(function () { const leaf = [[1]]; let d = leaf; for (let i = 0; i < 254; i++) d = [d]; return [leaf, d]; })()",
            "[[[1]]," + deep_tail + "]" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.value);
        Value got = page.eval(std::string("JSON.stringify(root.echo(") + c.value + "))");
        EXPECT_FALSE(page.last_exception());
        EXPECT_EQ(got.string_or("undefined"), c.expected);
    }
}

// Page code that runs during a conversion (a getter, a date's valueOf) may
// start another one; each keeps its own reading.
TEST_F(BridgeSafety, AConversionStartedInsideAnotherLeavesBothWhole)
{
    struct Case {
        char const* value;
        char const* expected;
    };
    Case const cases[] = {
        { "({ a: 1, get b() { return root.echo({ c: [2, 3], s: 'in' }); }, d: 'x' })",
            "{\"a\":1,\"b\":{\"c\":[2,3],\"s\":\"in\"},\"d\":\"x\"}" },
        { "(function () { const d = new Date(0); d.valueOf = () => { inner = root.echo({ z: [1, 'two'] }); return 5; }; return [d, "
          "'after']; })()",
            "[\"1970-01-01T00:00:00.005Z\",\"after\"]" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.value);
        Value got = page.eval(std::string("var inner = null; JSON.stringify(root.echo(") + c.value + "))");
        EXPECT_FALSE(page.last_exception());
        EXPECT_EQ(got.string_or("undefined"), c.expected);
    }
    EXPECT_EQ(page.eval("JSON.stringify(inner)"), Value("{\"z\":[1,\"two\"]}"));
    EXPECT_EQ(page.eval("JSON.stringify(root.echo({ again: [1, 2, 3] }))"), Value("{\"again\":[1,2,3]}"));
}
