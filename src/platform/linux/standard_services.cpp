#include "platform/linux/standard_services.h"

#include "foundation/log.h"
#include "platform/linux/posix_process.h"
#include "platform/linux/sqlite_preferences_store.h"
#include "platform/linux/store_shell_preferences.h"
#include "platform/linux/xdg_paths.h"
#include "platform/services.h"

namespace pontis::linux_platform {

void install_standard_services(std::string const& bundle_identifier)
{
    platform::install<platform::Paths>(std::make_shared<XdgPaths>());
    platform::install<platform::Processes>(std::make_shared<PosixProcesses>());
    auto path = SqlitePreferencesStore::path_for(XdgPaths::config_home(), bundle_identifier);
    auto store = SqlitePreferencesStore::open(path);
    if (!store) {
        log_format("Cannot open the preferences store %@", path);
        return;
    }
    platform::install<platform::PreferencesStore>(store);
    platform::install<platform::ShellPreferences>(std::make_shared<StoreShellPreferences>(store));
}

}
