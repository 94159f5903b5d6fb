#pragma once

// The preferences store in one SQLite file per application. Every write is
// its own transaction in write-ahead-log mode with full syncs, so a write
// that returned survives a killed process, and readers in other processes
// never see half of one. Writes by other processes are noticed through
// inotify on the store's folder and SQLite's data version, and reported on
// the main queue.

#include "platform/kept_preferences_store.h"
#include "platform/observers.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct sqlite3;

namespace pontis::linux_platform {

class SqlitePreferencesStore final : public platform::KeptPreferencesStore, public std::enable_shared_from_this<SqlitePreferencesStore> {
public:
    // Opens (creating when missing) the store at `path`; an empty file is an
    // empty store. The folder on the way is created.
    static std::shared_ptr<SqlitePreferencesStore> open(std::string path);
    // The file of the application `identifier` in `directory`.
    static std::string path_for(std::string const& directory, std::string const& identifier);

    ~SqlitePreferencesStore() override;

    bool remove(std::string const& key) override;
    bool synchronize() override;
    void reset() override;

    Dictionary dictionary_representation() override;
    std::string file_path() const override { return m_path; }

    ObserverId add_observer(Observer observer) override { return m_observers.add(std::move(observer)); }
    void remove_observer(ObserverId id) override { m_observers.remove(id); }

    // Looks for changes made by other connections now; answers whether there
    // were any (observers have then been told).
    bool check_for_outside_changes();

private:
    explicit SqlitePreferencesStore(std::string path);
    bool open_database();
    void close_database();
    std::optional<platform::StoredPreference> find(std::string const& key) override;
    bool keep(std::string const& key, platform::StoredPreference const&) override;
    std::vector<std::string> keys() override;
    std::int64_t data_version();
    void start_watching();
    void stop_watching();
    void watch();
    void schedule_check();
    void report_error(char const* what);

    std::string m_path;
    std::recursive_mutex m_mutex;
    sqlite3* m_db { nullptr };
    std::int64_t m_data_version { 0 };

    platform::Observers<Observer> m_observers;

    int m_inotify { -1 };
    int m_wake { -1 };
    std::thread m_watcher;
    std::atomic<bool> m_check_pending { false };
};

}
