#pragma once

// The services both processes run in place: the user's folders, the
// preferences store of the bundle (with the shell's own keys read from it)
// and external processes.

#include <future>
#include <memory>
#include <string>

namespace pontis::linux_platform {

class SqlitePreferencesStore;

void install_standard_services(std::string const& bundle_identifier);

// The same services, with the preferences store opened on a thread of its
// own from construction on (a database open, its journal and a file watch),
// so a process starting up goes on with its display and engine meanwhile.
class PendingStandardServices {
public:
    explicit PendingStandardServices(std::string bundle_identifier);
    ~PendingStandardServices();
    // Waits for the store, then installs everything; later calls do nothing.
    void install();

private:
    std::string m_identifier;
    std::string m_path;
    std::future<std::shared_ptr<SqlitePreferencesStore>> m_store;
    bool m_installed { false };
};

}
