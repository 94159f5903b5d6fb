/*
 * Keeps each preference as one row of key, kind and value, and tells observers when rows change.
 * Successful writes through this object notify directly from keep or remove. Writes by another
 * process reach the watcher thread as file events, which lead to check_for_outside_changes; that
 * compares SQLite's data version with the last one seen and notifies on a difference. The
 * recursive m_mutex guards the connection, and the watcher has to be joined before the connection
 * is closed for good.
 */
#include "platform/linux/sqlite_preferences_store.h"

#include "foundation/json.h"
#include "foundation/log.h"
#include "platform/main_queue.h"
#include "platform/services.h"

#include <sqlite3.h>

#include <filesystem>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>
#include <utility>

namespace pontis::linux_platform {

namespace fs = std::filesystem;

// Kinds as the file records them.
namespace kind {
constexpr char const* string = "string";
constexpr char const* integer = "integer";
constexpr char const* boolean = "boolean";
constexpr char const* single = "float";
constexpr char const* real = "double";
constexpr char const* url = "url";
constexpr char const* object = "object";
}

namespace {

// Owns one prepared statement. A null connection or SQL that fails to prepare leaves it null, and
// step then answers SQLITE_MISUSE, so callers waiting for SQLITE_ROW find nothing.
class Statement {
public:
    Statement(sqlite3* db, char const* sql)
    {
        if (db)
            sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr);
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(Statement const&) = delete;
    Statement& operator=(Statement const&) = delete;

    sqlite3_stmt* get() const { return m_statement; }
    explicit operator bool() const { return m_statement != nullptr; }
    void bind(int index, std::string const& text)
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once, which keep needs: the string made
        // from name_of is gone before step runs.
        sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    int step() { return m_statement ? sqlite3_step(m_statement) : SQLITE_MISUSE; }
    std::string text(int column) const
    {
        // The text is fetched before its length, since fetching may convert the value and the byte
        // count must describe the converted form. SQL NULL comes back as a null pointer and
        // becomes an empty string.
        auto const* bytes = reinterpret_cast<char const*>(sqlite3_column_text(m_statement, column));
        return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column))) : std::string();
    }

private:
    sqlite3_stmt* m_statement { nullptr };
};

using Kind = platform::StoredPreference::Kind;

std::pair<char const*, Kind> const kinds[]
    = { { kind::string, Kind::String }, { kind::integer, Kind::Integer }, { kind::boolean, Kind::Boolean }, { kind::single, Kind::Float },
          { kind::real, Kind::Double }, { kind::url, Kind::Url }, { kind::object, Kind::Object } };

Kind kind_named(std::string const& name)
{
    for (auto const& [text, named] : kinds) {
        if (name == text)
            return named;
    }
    return Kind::Unknown;
}

char const* name_of(Kind kind)
{
    for (auto const& [text, named] : kinds) {
        if (named == kind)
            return text;
    }
    return "";
}

}

// Replacing slashes keeps the file directly inside the directory: "/c" and "a/b" give
// "/c/a_b.preferences.sqlite".
std::string SqlitePreferencesStore::path_for(std::string const& directory, std::string const& identifier)
{
    std::string name = identifier;
    for (char& c : name) {
        if (c == '/' || c == '\0')
            c = '_';
    }
    if (name.empty() || name == "." || name == "..")
        name = "org.pontis.app";
    return directory + "/" + name + ".preferences.sqlite";
}

// Watching starts only once a shared_ptr owns the store, because schedule_check relies on
// weak_from_this, which is still empty inside the constructor. A database that fails to open still
// yields a store: its reads find nothing and its writes return false.
std::shared_ptr<SqlitePreferencesStore> SqlitePreferencesStore::open(std::string path)
{
    std::shared_ptr<SqlitePreferencesStore> store(new SqlitePreferencesStore(std::move(path)));
    store->start_watching();
    return store;
}

SqlitePreferencesStore::SqlitePreferencesStore(std::string path)
    : m_path(std::move(path))
{
    open_database();
}

SqlitePreferencesStore::~SqlitePreferencesStore()
{
    stop_watching();
    close_database();
}

void SqlitePreferencesStore::report_error(char const* what)
{
    log_format("Preferences store error: %@ (%@): %@", what, m_path, m_db ? sqlite3_errmsg(m_db) : "not open");
}

bool SqlitePreferencesStore::open_database()
{
    std::lock_guard lock(m_mutex);
    std::error_code ec;
    fs::create_directories(fs::path(m_path).parent_path(), ec);
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(m_path.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
        report_error("open");
        close_database();
        return false;
    }
    // Another process may hold the write lock for a moment: wait for it.
    sqlite3_busy_timeout(m_db, 5000);
    // The value column has no declared type, so SQLite stores what is bound as it is: the text
    // "007" stays text and is not turned into 7.
    char const* setup = "PRAGMA journal_mode = WAL;"
                        "PRAGMA synchronous = FULL;"
                        "CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value);";
    if (sqlite3_exec(m_db, setup, nullptr, nullptr, nullptr) != SQLITE_OK) {
        // Not a store (some other file at this path): leave it untouched.
        report_error("setup");
        close_database();
        return false;
    }
    m_data_version = data_version();
    return true;
}

void SqlitePreferencesStore::close_database()
{
    std::lock_guard lock(m_mutex);
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
}

// The lock spans closing and reopening, so no other thread meets the closed connection in between.
// The watcher is restarted outside that lock: it may be waiting for m_mutex in a check, and
// joining it with the mutex held would deadlock. A new watch is needed if the folder was
// recreated, since inotify follows the old folder and not its path.
void SqlitePreferencesStore::reset()
{
    {
        std::lock_guard lock(m_mutex);
        close_database();
        open_database();
    }
    stop_watching();
    start_watching();
}

// SQLite changes this number when another connection commits, not for writes made through m_db. It
// is comparable within one connection only, so open_database takes a new starting point.
std::int64_t SqlitePreferencesStore::data_version()
{
    std::lock_guard lock(m_mutex);
    Statement statement(m_db, "PRAGMA data_version");
    return statement.step() == SQLITE_ROW ? sqlite3_column_int64(statement.get(), 0) : 0;
}

std::optional<platform::StoredPreference> SqlitePreferencesStore::find(std::string const& key)
{
    std::lock_guard lock(m_mutex);
    Statement statement(m_db, "SELECT kind, value FROM preferences WHERE key = ?1");
    if (!statement)
        return std::nullopt;
    statement.bind(1, key);
    if (statement.step() != SQLITE_ROW)
        return std::nullopt;
    platform::StoredPreference stored;
    stored.kind = kind_named(statement.text(0));
    // All three forms are filled and SQLite converts as needed: a stored integer 7 reads as "7", 7
    // and 7.0. The kind tells which form counts.
    stored.text = statement.text(1);
    stored.integer = sqlite3_column_int64(statement.get(), 1);
    stored.real = sqlite3_column_double(statement.get(), 1);
    return stored;
}

bool SqlitePreferencesStore::keep(std::string const& key, platform::StoredPreference const& stored)
{
    {
        std::lock_guard lock(m_mutex);
        Statement statement(m_db,
            "INSERT INTO preferences (key, kind, value) VALUES (?1, ?2, ?3)"
            " ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
        if (!statement) {
            report_error("write");
            return false;
        }
        statement.bind(1, key);
        statement.bind(2, name_of(stored.kind));
        switch (stored.kind) {
        case Kind::Integer:
        case Kind::Boolean:
            sqlite3_bind_int64(statement.get(), 3, stored.integer);
            break;
        case Kind::Float:
        case Kind::Double:
            sqlite3_bind_double(statement.get(), 3, stored.real);
            break;
        case Kind::String:
        case Kind::Url:
        case Kind::Object:
        case Kind::Unknown:
            statement.bind(3, stored.text);
            break;
        }
        if (statement.step() != SQLITE_DONE) {
            report_error("write");
            return false;
        }
    }
    // Told here because the data version does not move for this connection's own writes, and after
    // the locked block so that observers do not run under the lock taken above.
    m_observers.notify();
    return true;
}

bool SqlitePreferencesStore::remove(std::string const& key)
{
    {
        std::lock_guard lock(m_mutex);
        Statement statement(m_db, "DELETE FROM preferences WHERE key = ?1");
        if (!statement) {
            report_error("remove");
            return false;
        }
        statement.bind(1, key);
        if (statement.step() != SQLITE_DONE) {
            report_error("remove");
            return false;
        }
    }
    m_observers.notify();
    return true;
}

bool SqlitePreferencesStore::synchronize()
{
    // Every write is already durable; fold the log into the main file so the
    // file alone holds everything.
    std::lock_guard lock(m_mutex);
    if (!m_db)
        return false;
    return sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) == SQLITE_OK;
}

std::vector<std::string> SqlitePreferencesStore::keys()
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> keys;
    Statement statement(m_db, "SELECT key FROM preferences ORDER BY key");
    while (statement.step() == SQLITE_ROW)
        keys.push_back(statement.text(0));
    return keys;
}

Dictionary SqlitePreferencesStore::dictionary_representation()
{
    // One connection's view: no write of this process comes between the keys and their values.
    std::lock_guard lock(m_mutex);
    return KeptPreferencesStore::dictionary_representation();
}

// With 4 as the last version seen and 5 read now, 5 is kept and observers are told; a second call
// reads 5 again and returns false. File events from this process's own writes end here the same
// way.
bool SqlitePreferencesStore::check_for_outside_changes()
{
    std::int64_t version = data_version();
    {
        std::lock_guard lock(m_mutex);
        if (version == m_data_version)
            return false;
        m_data_version = version;
    }
    m_observers.notify();
    return true;
}

// ^ Watching the folder for writes by other processes.

void SqlitePreferencesStore::start_watching()
{
    m_inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    m_wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_inotify < 0 || m_wake < 0) {
        log_format("Preferences store error: changes by other processes will not be noticed (%@)", m_path);
        return;
    }
    auto folder = fs::path(m_path).parent_path().string();
    // The folder is watched instead of the file, so that the log and journal beside it, and a file
    // replaced by a rename, are noticed too.
    if (inotify_add_watch(m_inotify, folder.c_str(), IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_MOVED_TO | IN_DELETE) < 0) {
        log_format("Preferences store error: changes by other processes will not be noticed (%@)", m_path);
        return;
    }
    m_watcher = std::thread([this] { watch(); });
}

void SqlitePreferencesStore::stop_watching()
{
    if (m_wake >= 0) {
        // Nothing reads m_wake, so it stays readable after this write and the watcher sees it even
        // if it was not in poll yet.
        std::uint64_t one = 1;
        [[maybe_unused]] auto written = ::write(m_wake, &one, sizeof one);
    }
    // The watcher never holds a reference to the store, so the last one is
    // never dropped on the watcher thread itself.
    if (m_watcher.joinable())
        m_watcher.join();
    // Closed only after the join, as the watcher polls these numbers. With both at -1, a second
    // stop does nothing.
    for (int* fd : { &m_inotify, &m_wake }) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

void SqlitePreferencesStore::watch()
{
    std::string const name = fs::path(m_path).filename().string();
    alignas(inotify_event) char buffer[8192];
    for (;;) {
        pollfd fds[] = { { m_inotify, POLLIN, 0 }, { m_wake, POLLIN, 0 } };
        if (::poll(fds, 2, -1) < 0)
            continue;
        if (fds[1].revents)
            return;
        bool ours = false;
        for (;;) {
            ssize_t got = ::read(m_inotify, buffer, sizeof buffer);
            if (got <= 0)
                break;
            // Records vary in length: a 16-byte header, then len bytes of padded name, so a len of
            // 32 moves p on by 48.
            for (char* p = buffer; p < buffer + got;) {
                auto* event = reinterpret_cast<inotify_event*>(p);
                // The file itself, its write-ahead log or its journal.
                if (event->len && std::string_view(event->name).starts_with(name))
                    ours = true;
                p += sizeof(inotify_event) + event->len;
            }
        }
        if (ours)
            schedule_check();
    }
}

void SqlitePreferencesStore::schedule_check()
{
    auto main_queue = platform::get_shared<platform::MainQueue>();
    if (!main_queue) {
        // Checked here, on the watcher thread, through `this` alone: the
        // destructor joins this thread before anything is freed, whereas a
        // reference taken here could be the last one and destroy the store on
        // the thread that the destructor would then wait for.
        check_for_outside_changes();
        return;
    }
    // One check in flight at a time: a burst of file events asks once.
    if (m_check_pending.exchange(true))
        return;
    // A weak reference, so a queued check does not keep the store alive and does nothing once it
    // is gone.
    std::weak_ptr<SqlitePreferencesStore> weak = weak_from_this();
    main_queue->async([weak] {
        if (auto store = weak.lock()) {
            // Cleared before the check: a write that lands while the check runs can then queue
            // another, where clearing afterwards could lose it.
            store->m_check_pending = false;
            store->check_for_outside_changes();
        }
    });
}

}
