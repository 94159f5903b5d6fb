#include "platform/linux/sqlite_preferences_store.h"

#include "foundation/json.h"
#include "foundation/log.h"
#include "platform/main_queue.h"
#include "platform/services.h"

#include <sqlite3.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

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

struct SqlitePreferencesStore::Stored {
    std::string kind;
    std::string text;
    std::int64_t integer { 0 };
    double real { 0 };

    bool is(char const* k) const { return kind == k; }
    bool is_number() const { return is(kind::integer) || is(kind::boolean) || is(kind::single) || is(kind::real); }
    double number() const { return is(kind::integer) || is(kind::boolean) ? static_cast<double>(integer) : real; }
};

namespace {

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
    void bind(int index, std::string const& text) { sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT); }
    int step() { return m_statement ? sqlite3_step(m_statement) : SQLITE_MISUSE; }
    std::string text(int column) const
    {
        auto const* bytes = reinterpret_cast<char const*>(sqlite3_column_text(m_statement, column));
        return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column))) : std::string();
    }

private:
    sqlite3_stmt* m_statement { nullptr };
};

template<typename T>
std::string shortest_text(T number)
{
    if (std::isnan(number))
        return "nan";
    if (std::isinf(number))
        return number < 0 ? "-inf" : "inf";
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    return std::string(buffer, result.ptr);
}

std::string_view skip_space(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    return text;
}

// The leading whole number of a text, as a text's integer value is read:
// leading space skipped, an optional sign, digits up to the first other
// character; too large a number gives the nearest limit.
std::int64_t leading_integer(std::string_view text)
{
    text = skip_space(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::int64_t value = 0;
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        int digit = c - '0';
        if (value > (max - digit) / 10)
            return negative ? std::numeric_limits<std::int64_t>::min() : max;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

double leading_double(std::string_view text)
{
    text = skip_space(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() ? value : 0;
}

// A text's boolean value: true when, after space, a sign and leading zeros,
// it starts with Y, T or a digit 1 to 9 ("YES", "true", "1").
bool leading_boolean(std::string_view text)
{
    text = skip_space(text);
    if (!text.empty() && (text.front() == '+' || text.front() == '-'))
        text.remove_prefix(1);
    while (!text.empty() && text.front() == '0')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    char c = text.front();
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

std::int64_t truncate_to_integer(double number)
{
    if (std::isnan(number))
        return 0;
    if (number >= 9.2233720368547758e18)
        return std::numeric_limits<std::int64_t>::max();
    if (number <= -9.2233720368547758e18)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(number);
}

std::string file_url_for_path(std::string const& path)
{
    static char const hex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~')
            url += static_cast<char>(c);
        else
            url += { '%', hex[c >> 4], hex[c & 0xf] };
    }
    return url;
}

// Objects are kept as the JSON text of a one-element array, so that any
// plain value (a bare number, a text, null) round-trips as well as
// collections do.
Value object_from_text(std::string const& text)
{
    Value parsed = JSONObject(text);
    if (!parsed.is_array() || parsed.as_array().size() != 1)
        return {};
    return parsed.as_array().front();
}

}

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

std::shared_ptr<SqlitePreferencesStore> SqlitePreferencesStore::open(std::string path)
{
    std::shared_ptr<SqlitePreferencesStore> store(new SqlitePreferencesStore(std::move(path)));
    store->start_watching();
    return store;
}

SqlitePreferencesStore::SqlitePreferencesStore(std::string path) : m_path(std::move(path))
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

std::int64_t SqlitePreferencesStore::data_version()
{
    std::lock_guard lock(m_mutex);
    Statement statement(m_db, "PRAGMA data_version");
    return statement.step() == SQLITE_ROW ? sqlite3_column_int64(statement.get(), 0) : 0;
}

std::optional<SqlitePreferencesStore::Stored> SqlitePreferencesStore::read(std::string const& key)
{
    std::lock_guard lock(m_mutex);
    Statement statement(m_db, "SELECT kind, value FROM preferences WHERE key = ?1");
    if (!statement)
        return std::nullopt;
    statement.bind(1, key);
    if (statement.step() != SQLITE_ROW)
        return std::nullopt;
    Stored stored;
    stored.kind = statement.text(0);
    stored.text = statement.text(1);
    stored.integer = sqlite3_column_int64(statement.get(), 1);
    stored.real = sqlite3_column_double(statement.get(), 1);
    return stored;
}

bool SqlitePreferencesStore::write(std::string const& key, char const* kind, std::function<int(sqlite3_stmt*, int)> const& bind)
{
    {
        std::lock_guard lock(m_mutex);
        Statement statement(m_db, "INSERT INTO preferences (key, kind, value) VALUES (?1, ?2, ?3)"
                                  " ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
        if (!statement) {
            report_error("write");
            return false;
        }
        statement.bind(1, key);
        statement.bind(2, kind);
        bind(statement.get(), 3);
        if (statement.step() != SQLITE_DONE) {
            report_error("write");
            return false;
        }
    }
    notify_observers();
    return true;
}

std::optional<std::string> SqlitePreferencesStore::string_for_key(std::string const& key)
{
    auto stored = read(key);
    if (!stored)
        return std::nullopt;
    if (stored->is(kind::string) || stored->is(kind::url))
        return stored->text;
    if (stored->is(kind::integer) || stored->is(kind::boolean))
        return std::to_string(stored->integer);
    if (stored->is(kind::single))
        return shortest_text(static_cast<float>(stored->real));
    if (stored->is(kind::real))
        return shortest_text(stored->real);
    return std::nullopt;
}

std::int64_t SqlitePreferencesStore::integer_for_key(std::string const& key)
{
    auto stored = read(key);
    if (!stored)
        return 0;
    if (stored->is(kind::integer) || stored->is(kind::boolean))
        return stored->integer;
    if (stored->is_number())
        return truncate_to_integer(stored->real);
    if (stored->is(kind::string))
        return leading_integer(stored->text);
    return 0;
}

bool SqlitePreferencesStore::bool_for_key(std::string const& key)
{
    auto stored = read(key);
    if (!stored)
        return false;
    if (stored->is_number())
        return stored->number() != 0;
    if (stored->is(kind::string))
        return leading_boolean(stored->text);
    return false;
}

double SqlitePreferencesStore::double_for_key(std::string const& key)
{
    auto stored = read(key);
    if (!stored)
        return 0;
    if (stored->is_number())
        return stored->number();
    if (stored->is(kind::string))
        return leading_double(stored->text);
    return 0;
}

float SqlitePreferencesStore::float_for_key(std::string const& key)
{
    return static_cast<float>(double_for_key(key));
}

std::optional<std::string> SqlitePreferencesStore::url_for_key(std::string const& key)
{
    auto stored = read(key);
    if (!stored)
        return std::nullopt;
    if (stored->is(kind::url))
        return stored->text;
    // A text holding an absolute path stands for that file.
    if (stored->is(kind::string) && !stored->text.empty() && stored->text.front() == '/')
        return file_url_for_path(stored->text);
    return std::nullopt;
}

std::optional<Dictionary> SqlitePreferencesStore::dictionary_for_key(std::string const& key)
{
    Value value = object_for_key(key);
    if (!value.is_dictionary())
        return std::nullopt;
    return value.as_dictionary();
}

Value SqlitePreferencesStore::object_for_key(std::string const& key)
{
    auto stored = read(key);
    if (!stored)
        return {};
    if (stored->is(kind::string) || stored->is(kind::url))
        return stored->text;
    if (stored->is(kind::boolean))
        return stored->integer != 0;
    if (stored->is(kind::integer))
        return static_cast<double>(stored->integer);
    if (stored->is(kind::single) || stored->is(kind::real))
        return stored->real;
    if (stored->is(kind::object))
        return object_from_text(stored->text);
    return {};
}

bool SqlitePreferencesStore::set_string(std::string const& key, std::string const& value)
{
    return write(key, kind::string, [&](sqlite3_stmt* s, int i) { return sqlite3_bind_text(s, i, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT); });
}

bool SqlitePreferencesStore::set_integer(std::string const& key, std::int64_t value)
{
    return write(key, kind::integer, [&](sqlite3_stmt* s, int i) { return sqlite3_bind_int64(s, i, value); });
}

bool SqlitePreferencesStore::set_bool(std::string const& key, bool value)
{
    return write(key, kind::boolean, [&](sqlite3_stmt* s, int i) { return sqlite3_bind_int64(s, i, value ? 1 : 0); });
}

bool SqlitePreferencesStore::set_float(std::string const& key, float value)
{
    // Kept widened: a double holds every single-precision value exactly.
    return write(key, kind::single, [&](sqlite3_stmt* s, int i) { return sqlite3_bind_double(s, i, static_cast<double>(value)); });
}

bool SqlitePreferencesStore::set_double(std::string const& key, double value)
{
    return write(key, kind::real, [&](sqlite3_stmt* s, int i) { return sqlite3_bind_double(s, i, value); });
}

bool SqlitePreferencesStore::set_url(std::string const& key, std::string const& absolute_url)
{
    return write(key, kind::url,
        [&](sqlite3_stmt* s, int i) { return sqlite3_bind_text(s, i, absolute_url.data(), static_cast<int>(absolute_url.size()), SQLITE_TRANSIENT); });
}

bool SqlitePreferencesStore::set_object(std::string const& key, Value const& value)
{
    if (value.is_empty())
        return remove(key);
    std::string error;
    auto text = write_json(Array { value }, false, &error);
    if (!text) {
        log_format("Preferences store error: %@ cannot be kept: %@", key, error);
        return false;
    }
    return write(key, kind::object, [&](sqlite3_stmt* s, int i) { return sqlite3_bind_text(s, i, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT); });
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
    notify_observers();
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

Dictionary SqlitePreferencesStore::dictionary_representation()
{
    std::vector<std::string> keys;
    {
        std::lock_guard lock(m_mutex);
        Statement statement(m_db, "SELECT key FROM preferences ORDER BY key");
        while (statement.step() == SQLITE_ROW)
            keys.push_back(statement.text(0));
        Dictionary all;
        for (auto const& key : keys) {
            Value value = object_for_key(key);
            if (!value.is_empty())
                all.set(key, std::move(value));
        }
        return all;
    }
}

SqlitePreferencesStore::ObserverId SqlitePreferencesStore::add_observer(Observer observer)
{
    std::lock_guard lock(m_observers_mutex);
    ObserverId id = m_next_observer++;
    m_observers.emplace(id, std::move(observer));
    return id;
}

void SqlitePreferencesStore::remove_observer(ObserverId id)
{
    std::lock_guard lock(m_observers_mutex);
    m_observers.erase(id);
}

void SqlitePreferencesStore::notify_observers()
{
    std::vector<Observer> observers;
    {
        std::lock_guard lock(m_observers_mutex);
        for (auto const& [id, observer] : m_observers)
            observers.push_back(observer);
    }
    for (auto const& observer : observers)
        observer();
}

bool SqlitePreferencesStore::check_for_outside_changes()
{
    std::int64_t version = data_version();
    {
        std::lock_guard lock(m_mutex);
        if (version == m_data_version)
            return false;
        m_data_version = version;
    }
    notify_observers();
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
    if (inotify_add_watch(m_inotify, folder.c_str(), IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_MOVED_TO | IN_DELETE) < 0) {
        log_format("Preferences store error: changes by other processes will not be noticed (%@)", m_path);
        return;
    }
    m_watcher = std::thread([this] { watch(); });
}

void SqlitePreferencesStore::stop_watching()
{
    if (m_wake >= 0) {
        std::uint64_t one = 1;
        [[maybe_unused]] auto written = ::write(m_wake, &one, sizeof one);
    }
    // The watcher never holds a reference to the store, so the last one is
    // never dropped on the watcher thread itself.
    if (m_watcher.joinable())
        m_watcher.join();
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
    std::weak_ptr<SqlitePreferencesStore> weak = weak_from_this();
    main_queue->async([weak] {
        if (auto store = weak.lock()) {
            store->m_check_pending = false;
            store->check_for_outside_changes();
        }
    });
}

}
