// The standard services with their store opened ahead: installing them
// gives the store of the bundle's file under the user's config folder, the
// shell's keys read from it, the folders and processes; a second install
// changes nothing, and services never installed close cleanly.

#include "platform/linux/sqlite_preferences_store.h"
#include "platform/linux/standard_services.h"
#include "platform/paths.h"
#include "platform/preferences_store.h"
#include "platform/process.h"
#include "platform/services.h"
#include "platform/shell_preferences.h"
#include "support/fake_environment.h"

#include <cstdlib>
#include <optional>
#include <string>

using namespace pontis;
using linux_platform::PendingStandardServices;
using linux_platform::SqlitePreferencesStore;

class StandardServices : public test::FakeEnvironment {
protected:
    void SetUp() override
    {
        FakeEnvironment::SetUp();
        if (char const* old = std::getenv("XDG_CONFIG_HOME"))
            saved = old;
        setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
    }
    void TearDown() override
    {
        if (saved)
            setenv("XDG_CONFIG_HOME", saved->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        FakeEnvironment::TearDown();
    }
    test::TempDir dir;
    std::optional<std::string> saved;
};

TEST_F(StandardServices, InstallGivesTheBundlesStoreAndTheRest)
{
    PendingStandardServices pending("org.pontis.test.pending");
    pending.install();
    auto* store = platform::get<platform::PreferencesStore>();
    ASSERT_NE(store, nullptr);
    EXPECT_NE(platform::get<platform::ShellPreferences>(), nullptr);
    EXPECT_NE(platform::get<platform::Paths>(), nullptr);
    EXPECT_NE(platform::get<platform::Processes>(), nullptr);
    ASSERT_TRUE(store->set_integer("Pontis_answer", 42));

    // Another connection to the file the path names reads what was written.
    auto other = SqlitePreferencesStore::open(SqlitePreferencesStore::path_for(dir.path().string(), "org.pontis.test.pending"));
    EXPECT_EQ(other->integer_for_key("Pontis_answer"), 42);

    pending.install();
    EXPECT_EQ(platform::get<platform::PreferencesStore>(), store);
}

TEST_F(StandardServices, ServicesNeverInstalledLeaveNothingInstalled)
{
    {
        PendingStandardServices pending("org.pontis.test.unused");
    }
    EXPECT_EQ(platform::get<platform::PreferencesStore>(), nullptr);
    EXPECT_EQ(platform::get<platform::ShellPreferences>(), nullptr);
}
