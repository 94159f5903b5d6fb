#pragma once

// The fake desktop: one fake for each desktop service of the platform, made
// and installed together. A fixture names the services its tests run on,
//
//     install_fakes<platform::Menus, platform::Panels, platform::Pasteboard>();
//
// and reads the fakes through the members below; the services it does not
// name stay uninstalled (their members null), so the code under test copes
// as it does on a desktop without them. Header only: the benchmarks use it
// without the test framework.

#include "platform/fake/fake_application.h"
#include "platform/fake/fake_dock_tile.h"
#include "platform/fake/fake_menus.h"
#include "platform/fake/fake_panels.h"
#include "platform/fake/fake_pasteboard.h"
#include "platform/fake/fake_paths.h"
#include "platform/fake/fake_printing.h"
#include "platform/fake/fake_screen.h"
#include "platform/fake/fake_shell_preferences.h"
#include "platform/fake/fake_status_bar.h"
#include "platform/fake/fake_window.h"
#include "platform/fake/fake_workspace.h"
#include "platform/services.h"

#include <memory>
#include <type_traits>

namespace pontis::test {

class FakeDesktop {
public:
    // Makes a fresh fake for each service given and installs it.
    template<typename... Services>
    void install_fakes()
    {
        (install_fake<Services>(), ...);
    }

    std::shared_ptr<fake::FakeWindows> windows;
    std::shared_ptr<fake::FakeScreen> screen;
    std::shared_ptr<fake::FakeWorkspace> workspace;
    std::shared_ptr<fake::FakeApplication> application;
    std::shared_ptr<fake::FakeIdleClock> idle;
    std::shared_ptr<fake::FakeSoftwareUpdater> updater;
    std::shared_ptr<fake::FakeMenus> menus;
    std::shared_ptr<fake::FakePanels> panels;
    std::shared_ptr<fake::FakePasteboard> pasteboard;
    std::shared_ptr<fake::FakePrinting> printing;
    std::shared_ptr<fake::FakeStatusBar> status_bar;
    std::shared_ptr<fake::FakeDockTile> dock;
    std::shared_ptr<fake::FakePaths> paths;
    std::shared_ptr<fake::FakeShellPreferences> preferences;

private:
    template<typename Service>
    static constexpr bool no_fake = false;

    // The member that holds the fake of `Service`.
    template<typename Service>
    auto& fake_of()
    {
        if constexpr (std::is_same_v<Service, platform::Windows>)
            return windows;
        else if constexpr (std::is_same_v<Service, platform::Screen>)
            return screen;
        else if constexpr (std::is_same_v<Service, platform::Workspace>)
            return workspace;
        else if constexpr (std::is_same_v<Service, platform::Application>)
            return application;
        else if constexpr (std::is_same_v<Service, platform::IdleClock>)
            return idle;
        else if constexpr (std::is_same_v<Service, platform::SoftwareUpdater>)
            return updater;
        else if constexpr (std::is_same_v<Service, platform::Menus>)
            return menus;
        else if constexpr (std::is_same_v<Service, platform::Panels>)
            return panels;
        else if constexpr (std::is_same_v<Service, platform::Pasteboard>)
            return pasteboard;
        else if constexpr (std::is_same_v<Service, platform::Printing>)
            return printing;
        else if constexpr (std::is_same_v<Service, platform::StatusBar>)
            return status_bar;
        else if constexpr (std::is_same_v<Service, platform::DockTile>)
            return dock;
        else if constexpr (std::is_same_v<Service, platform::Paths>)
            return paths;
        else if constexpr (std::is_same_v<Service, platform::ShellPreferences>)
            return preferences;
        else
            static_assert(no_fake<Service>, "the fake desktop has no fake of this service");
    }

    template<typename Service>
    void install_fake()
    {
        auto& fake = fake_of<Service>();
        fake = std::make_shared<typename std::remove_reference_t<decltype(fake)>::element_type>();
        platform::install<Service>(fake);
    }
};

}
