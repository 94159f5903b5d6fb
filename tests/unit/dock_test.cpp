// The dock badge through the real engine on the fake backend: what the page
// reads is the tile's, each time.

#include "bridge/convert.h"
#include "commands/app/dock.h"
#include "commands/configured_commands.h"
#include "platform/fake/fake_dock_tile.h"
#include "platform/fake/fake_page.h"
#include "platform/services.h"
#include "support/fake_environment.h"

using namespace pontis;

namespace {

// The command comes from the configuration factory with no controller, since the badge belongs to
// the application and not to a window. It is wrapped by hand as the global dock in a bare page,
// and the tile is kept so that a test can look at it or change it directly.
class DockTest : public test::FakeEnvironment {
protected:
    void SetUp() override
    {
        FakeEnvironment::SetUp();
        tile = std::make_shared<fake::FakeDockTile>();
        platform::install<platform::DockTile>(tile);
        auto factory = commands::configured_command_factory("Dock");
        // After a fatal failure in SetUp googletest skips the test body, so no test goes on
        // without a command.
        ASSERT_TRUE(factory);
        dock = factory(nullptr);
        page.set_global("dock", bridge::wrap_object(page.context(), dock));
    }
    fake::FakePage page;
    std::shared_ptr<fake::FakeDockTile> tile;
    std::shared_ptr<commands::Command> dock;
};

}

TEST_F(DockTest, BadgeIsReadFromTheTileEachTime)
{
    struct Case {
        char const* script;
        Value badge;
    };
    // The rows share one tile and run in order, each starting from the badge the row before left.
    // Numbers become text, removing an absent badge is harmless, and adding a badge with null or
    // no argument clears the old one.
    Case const cases[] = {
        { "", Value {} },
        { "dock.addBadge(3)", "3" },
        { "dock.addBadge('new')", "new" },
        { "dock.removeBadge()", Value {} },
        { "dock.removeBadge()", Value {} },
        { "dock.addBadge('x'); dock.addBadge('')", Value {} },
        { "dock.addBadge('x'); dock.addBadge()", Value {} },
        { "dock.addBadge('x'); dock.addBadge(null)", Value {} },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.script);
        page.eval(c.script);
        EXPECT_EQ(page.eval("dock.badge"), c.badge);
        // The tile is checked as well as the page: an empty value in script must correspond to no
        // label at all.
        EXPECT_EQ(tile->badge_label(), c.badge.is_string() ? std::optional(c.badge.as_string()) : std::nullopt);
    }
    // Whoever sets the badge, the page reads what is on the tile now.
    tile->set_badge_label("9");
    EXPECT_EQ(page.eval("dock.badge"), Value("9"));
    // Assigning to the property changes nothing, since badge can only be read; the 9 put there by
    // the tile remains.
    EXPECT_EQ(page.eval("dock.badge = 'no'; dock.badge"), Value("9"));
}

TEST_F(DockTest, ConfigurableUnderTheirClassNames)
{
    EXPECT_EQ(dock->export_name(), "Dock");
    auto status_item = commands::configured_command_factory("StatusItem");
    ASSERT_TRUE(status_item);
    EXPECT_EQ(status_item(nullptr)->export_name(), "StatusItem");
    // The command already exists when the tile goes away. Its calls must then do nothing, and the
    // badge must read as empty.
    platform::uninstall<platform::DockTile>();
    EXPECT_EQ(page.eval("dock.addBadge(1); dock.removeBadge(); dock.badge"), Value {});
}
