// The conformance cases on the in-memory backend.

#include "backend.h"

#include "platform/fake/fake_dock_tile.h"
#include "platform/fake/fake_menus.h"
#include "platform/fake/fake_pasteboard.h"
#include "platform/fake/fake_preferences_store.h"
#include "platform/fake/fake_screen.h"
#include "platform/fake/fake_window.h"
#include "platform/services.h"

#include <gtest/gtest.h>

namespace pontis::conformance {

namespace {

// A display held in memory, built anew for each case. Changes need no waiting for here, so
// settle() is left as Backend has it.
class FakeBackend final : public Backend {
public:
    // The members are built before this body runs, so the screen exists when it is installed.
    // Clearing first drops services left from before, and the destructor clears again so the next
    // case does not find this screen.
    FakeBackend()
    {
        platform::uninstall_all();
        platform::install<platform::Screen>(m_screen);
    }
    ~FakeBackend() override { platform::uninstall_all(); }

    std::shared_ptr<platform::Window> make_window(platform::Rect frame) override
    {
        // The window gets a plain pointer to the shared window state, so it must not outlive this
        // backend.
        return std::make_shared<fake::FakeWindow>(m_windows.get(), frame,
            platform::StyleMaskTitled | platform::StyleMaskClosable | platform::StyleMaskMiniaturizable | platform::StyleMaskResizable);
    }
    platform::SavedFrames& saved_frames() override { return m_windows->saved_frames(); }
    platform::Screen const& screen() override { return *m_screen; }
    platform::Menus& menus() override { return m_menus; }
    // Each call makes a new, empty store; two calls do not share values.
    std::shared_ptr<platform::PreferencesStore> preferences() override { return std::make_shared<fake::FakePreferencesStore>(); }
    platform::Pasteboard& pasteboard() override { return m_pasteboard; }
    platform::DockTile& dock_tile() override { return m_dock_tile; }

private:
    std::shared_ptr<fake::FakeScreen> m_screen { std::make_shared<fake::FakeScreen>() };
    std::shared_ptr<fake::FakeWindows> m_windows { std::make_shared<fake::FakeWindows>() };
    fake::FakeMenus m_menus;
    fake::FakePasteboard m_pasteboard;
    fake::FakeDockTile m_dock_tile;
};

}

}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    pontis::conformance::register_cases("Fake", [] { return std::make_unique<pontis::conformance::FakeBackend>(); });
    return RUN_ALL_TESTS();
}
