#pragma once

// The preferences store in one SQLite file per application. Every write is
// its own transaction in write-ahead-log mode with full syncs, so a write
// that returned survives a killed process, and readers in other processes
// never see half of one. Writes by other processes are noticed through
// inotify on the store's folder and SQLite's data version, and reported on
// the main queue.

#include "platform/observers.h"
#include "platform/preference_reads.h"
#include "platform/preferences_store.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

struct sqlite3;
struct sqlite3_stmt;

namespace pontis::linux_platform {

class SqlitePreferencesStore final : public platform::PreferencesStore, public std::enable_shared_from_this<SqlitePreferencesStore> {
public:
    // Opens (creating when missing) the store at `path`; an empty file is an
    // empty store. The folder on the way is created.
    static std::shared_ptr<SqlitePreferencesStore> open(std::string path);
    // The file of the application `identifier` in `directory`.
    static std::string path_for(std::string const& directory, std::string const& identifier);

    ~SqlitePreferencesStore() override;

    std::optional<std::string> string_for_key(std::string const& key) override;
    std::int64_t integer_for_key(std::string const& key) override;
    bool bool_for_key(std::string const& key) override;
    float float_for_key(std::string const& key) override;
    double double_for_key(std::string const& key) override;
    std::optional<std::string> url_for_key(std::string const& key) override;
    std::optional<Dictionary> dictionary_for_key(std::string const& key) override;
    Value object_for_key(std::string const& key) override;

    bool set_string(std::string const& key, std::string const& value) override;
    bool set_integer(std::string const& key, std::int64_t value) override;
    bool set_bool(std::string const& key, bool value) override;
    bool set_float(std::string const& key, float value) override;
    bool set_double(std::string const& key, double value) override;
    bool set_url(std::string const& key, std::string const& absolute_url) override;
    bool set_object(std::string const& key, Value const& value) override;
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
    std::optional<platform::StoredPreference> read(std::string const& key);
    bool write(std::string const& key, char const* kind, std::function<int(::sqlite3_stmt*, int)> const& bind);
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
