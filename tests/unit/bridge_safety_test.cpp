// The bridge against a hostile or unlucky page: script objects of native
// objects stay valid across the engine's lazy sweeping, a failed conversion
// leaves every other object as it was, and conversions have one budget.

#include "bridge/call_scope.h"
#include "bridge/context_data.h"
#include "bridge/convert.h"
#include "bridge/export_table.h"
#include "commands/command.h"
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
        EXPECT_EQ(page.eval("(function () { for (let i = 0; i < 64; i++) if (parent.child(i).mark !== i || parent.child(i).tag !== undefined) return false; return true; })()"),
            Value(true))
            << "round " << round;
        parent->release();
    }
}
