/*
 * Registers the process's standard services. The preferences store starts opening on its own
 * thread when PendingStandardServices is constructed, and install collects it after registering
 * the services that do not need it.
 */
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
    PendingStandardServices(bundle_identifier).install();
}

// The initializers rely on the members' declaration order: the path needs the identifier, and the
// store needs the path. The thread gets its own copy of the path and so does not touch this
// object.
PendingStandardServices::PendingStandardServices(std::string bundle_identifier)
    : m_identifier(std::move(bundle_identifier))
    , m_path(SqlitePreferencesStore::path_for(XdgPaths::config_home(), m_identifier))
    , m_store(std::async(std::launch::async, [path = m_path] { return SqlitePreferencesStore::open(path); }))
{ }

PendingStandardServices::~PendingStandardServices()
{
    // A store nobody installed still closes on this thread.
    if (m_store.valid())
        m_store.wait();
}

void PendingStandardServices::install()
{
    if (m_installed)
        return;
    m_installed = true;
    platform::install<platform::Paths>(std::make_shared<XdgPaths>());
    platform::install<platform::Processes>(std::make_shared<PosixProcesses>());
    // Blocks until the store is open. This empties the future, so it can run only once, which
    // m_installed ensures.
    auto store = m_store.get();
    if (!store) {
        log_format("Cannot open the preferences store %@", m_path);
        return;
    }
    platform::install<platform::PreferencesStore>(store);
    platform::install<platform::ShellPreferences>(std::make_shared<StoreShellPreferences>(store));
}

}
