// The desktop-service commands can be named in a bundle's configuration.

#include "commands/configured_commands.h"
#include "commands/page/command.h"
#include "platform/fake/fake_web_view.h"
#include "shell/window_controller.h"
#include "support/fake_environment.h"

using namespace pontis;

// The controller handed to the factory must be the one the command reports, and the command's view
// must be that controller's view.
TEST(DesktopServicesConfigured, EachClassIsMadeByItsName)
{
    auto view = std::make_shared<fake::FakeWebView>();
    auto controller = std::make_shared<shell::WindowController>();
    controller->set_web_view(view);
    for (std::string_view name : { "Dialog", "Notify", "Clipboard", "Sound", "Fonts" }) {
        SCOPED_TRACE(name);
        auto factory = commands::configured_command_factory(name);
        // Fatal, because calling an empty factory on the next line would end the whole run instead
        // of failing one name.
        ASSERT_TRUE(factory);
        auto command = factory(controller);
        ASSERT_TRUE(command);
        EXPECT_EQ(command->export_name(), name);
        EXPECT_EQ(command->window_controller(), controller);
        EXPECT_EQ(command->web_view(), view);
    }
}
