// Pontis.Defaults on a real SQLite store in a temporary folder, driven by
// page script: the prefix rule, the typed conversions, the listing and the
// change event, including writes made through another connection.

#include "bridge/context_data.h"
#include "bridge/convert.h"
#include "commands/storage/defaults.h"
#include "platform/fake/fake_web_view.h"
#include "platform/linux/sqlite_preferences_store.h"
#include "platform/services.h"
#include "shell/window_controller.h"
#include "support/fake_environment.h"

#include <sqlite3.h>

#include <csignal>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace pontis;
using linux_platform::SqlitePreferencesStore;

// Tests reach the preferences from two sides: the page calls Defaults by script, while store lets
// a test read or write the same database directly, without the prefix rule. Googletest builds a
// new fixture object for each test, so the folder, the file and the page's events array start
// afresh. The listener keeps the data of each userDefaultsChanged event, which lets a test count
// notices as well as inspect them.
class DefaultsCommand : public test::PageEnvironment {
protected:
    void SetUp() override
    {
        PageEnvironment::SetUp();
        // With this identifier the file is org.pontis.test.preferences.sqlite inside the folder;
        // the last test below checks that name.
        store_path = SqlitePreferencesStore::path_for(dir.path().string(), "org.pontis.test");
        store = SqlitePreferencesStore::open(store_path);
        platform::install<platform::PreferencesStore>(store);
        defaults = std::make_shared<commands::Defaults>(controller);
        install("Defaults", defaults);
        page().eval("var events = []; document.addEventListener('userDefaultsChanged', function (e) { events.push(e.data); });");
    }
    void TearDown() override
    {
        // The command is released before the store, and both before the base teardown. The folder
        // is a member, so it outlives these resets.
        defaults.reset();
        store.reset();
        PageEnvironment::TearDown();
    }
    Value eval(std::string const& script) { return page().eval(script); }
    double event_count() { return eval("events.length").as_number(); }

    // Declared first and so destroyed last: members go in reverse order, and the store's file
    // lives in this folder.
    test::TempDir dir;
    std::string store_path;
    std::shared_ptr<SqlitePreferencesStore> store;
    std::shared_ptr<commands::Defaults> defaults;
};

TEST_F(DefaultsCommand, KeysArePrefixedOnceAndNamedAlike)
{
    // The key already carries the prefix and is used as it stands, so the next two lines find the
    // value under Pontis_x and nothing under a doubled prefix.
    eval("Defaults.set('Pontis_x', 1, 'int')");
    EXPECT_EQ(store->integer_for_key("Pontis_x"), 1);
    EXPECT_TRUE(store->object_for_key("Pontis_Pontis_x").is_empty());
    EXPECT_EQ(eval("[Defaults.get('x', 'int'), Defaults.get('Pontis_x', 'int')]"), Value(Array { 1, 1 }));
    // Without a type the value is written as a string. It goes to the same Pontis_x, replacing the
    // integer 1 along with its type.
    eval("Defaults.set('x', 'two')");
    EXPECT_EQ(store->string_for_key("Pontis_x"), std::optional<std::string>("two"));
    // The prefix is matched by case: pontis_y does not count as prefixed and gets Pontis_ in
    // front.
    EXPECT_EQ(commands::Defaults::add_prefix("pontis_y"), "Pontis_pontis_y");
}

TEST_F(DefaultsCommand, WritesAndReadsConvertAsTheEngineDoes)
{
    struct Case {
        char const* script;
        Value expected;
    };
    // Each script writes, then reads, and its last expression is compared. Integers follow
    // JavaScript's ToInt32: 3.7 gives 3 and -3.7 gives -3, text that is no number gives 0, and
    // 2147483648 wraps by 2^32 to -2147483648. Booleans follow truthiness, so the text 'false' is
    // true. A float is rounded to single precision, so 0.1 comes back as the double
    // 0.10000000149011612. Reading a string as an int takes its leading digits, 17 from '17
    // apples', and an absolute path read as a url becomes a file URL with its space escaped.
    Case const cases[] = {
        { "Defaults.set('s', 12); Defaults.get('s')", "12" },
        { "Defaults.set('s2', {}); Defaults.get('s2', 'string')", "[object Object]" },
        { "Defaults.set('n', 3.7, 'int'); Defaults.get('n', 'int')", 3 },
        { "Defaults.set('n', -3.7, 'int'); Defaults.get('n', 'int')", -3 },
        { "Defaults.set('n', 2147483648, 'int'); Defaults.get('n', 'int')", -2147483648.0 },
        { "Defaults.set('n', 'abc', 'int'); Defaults.get('n', 'int')", 0 },
        { "Defaults.set('b', 'false', 'bool'); Defaults.get('b', 'bool')", true },
        { "Defaults.set('b', '', 'bool'); Defaults.get('b', 'bool')", false },
        { "Defaults.set('b', 0, 'bool'); Defaults.get('b', 'bool')", false },
        { "Defaults.set('f', 0.1, 'float'); Defaults.get('f', 'float')", 0.10000000149011612 },
        { "Defaults.set('f', '2.5', 'float'); Defaults.get('f', 'float')", 2.5 },
        { "Defaults.set('u', 'https://example.org/a?b=c#d', 'url'); Defaults.get('u', 'url')", "https://example.org/a?b=c#d" },
        { "Defaults.set('u2', 'relative/path', 'url'); Defaults.get('u2', 'url')", "relative/path" },
        // Reads of another type than the one written.
        { "Defaults.set('i', 42, 'int'); Defaults.get('i')", "42" },
        { "Defaults.set('t', '17 apples'); Defaults.get('t', 'int')", 17 },
        { "Defaults.set('t2', 'YES'); Defaults.get('t2', 'bool')", true },
        { "Defaults.set('t3', '/tmp/a b'); Defaults.get('t3', 'url')", "file:///tmp/a%20b" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(eval(c.script), c.expected);
        EXPECT_FALSE(page().last_exception());
    }
}

TEST_F(DefaultsCommand, MissingKeysUnknownTypesAndObjects)
{
    // A key that was not set gives 0 for the number types, false for bool, and an empty value for
    // string, url and object.
    EXPECT_EQ(eval("[Defaults.get('none'), Defaults.get('none', 'int'), Defaults.get('none', 'bool'), Defaults.get('none', 'float'),"
                   " Defaults.get('none', 'url'), Defaults.get('none', 'object')]"),
        Value(Array { Value {}, 0, false, 0, Value {}, Value {} }));
    eval("Defaults.set('k', 'v')");
    // Type names are exact; nothing is read or written for any other.
    EXPECT_EQ(eval("Defaults.get('k', 'String') === undefined"), Value(true));
    // A null or undefined key is refused even when the type is a valid one, or is left to its
    // default.
    EXPECT_EQ(eval("Defaults.get(null, 'int') === undefined"), Value(true));
    EXPECT_EQ(eval("Defaults.get(undefined) === undefined"), Value(true));
    // Counted after 'k' is set, so the event from that write is not mistaken for one from the
    // refused writes below.
    double const before = event_count();
    // Three refusals: 'object' can be read but not written by the page, 'STRING' is not the exact
    // type name, and null is no key. None of them may change the store or send an event.
    eval("Defaults.set('o', {a: 1}, 'object'); Defaults.set('k', 'w', 'STRING'); Defaults.set(null, 1, 'int')");
    EXPECT_TRUE(store->object_for_key("Pontis_o").is_empty());
    EXPECT_EQ(store->string_for_key("Pontis_k"), std::optional<std::string>("v"));
    EXPECT_EQ(event_count(), before);
    // A dictionary that the shell stored reads back whole; anything else is not an object.
    store->set_object("Pontis_d", Dictionary { { "a", 1 }, { "list", Array { "x", true } } });
    // The nested list and its boolean must keep their types, not merely their text.
    EXPECT_EQ(eval("Defaults.get('d', 'object')"), Value(Dictionary { { "a", 1 }, { "list", Array { "x", true } } }));
    EXPECT_EQ(eval("Defaults.get('k', 'object') === undefined"), Value(true));
    // A throwing conversion writes nothing and does not reach the page as an error of ours.
    eval("Defaults.set('k', { toString() { throw new Error('no'); } })");
    // The earlier value stays. This differs from a url that does not parse, which clears its key.
    EXPECT_EQ(store->string_for_key("Pontis_k"), std::optional<std::string>("v"));
}

TEST_F(DefaultsCommand, UrlsThatDoNotParseClearTheKey)
{
    eval("Defaults.set('u', 'https://example.org/', 'url')");
    // The reasons differ: a raw space, an escape whose digits are not hexadecimal, a second #
    // within the fragment, and a scheme that begins with a digit.
    for (char const* bad : { "has space", "", "http://x/%zz", "a#b#c", "1http://x" }) {
        SCOPED_TRACE(bad);
        // A good value is put back before every bad one. The previous round cleared the key, and
        // without this the undefined read below would prove nothing.
        eval("Defaults.set('u', 'https://example.org/', 'url')");
        eval(std::string("Defaults.set('u', '") + bad + "', 'url')");
        EXPECT_EQ(eval("Defaults.get('u', 'url') === undefined"), Value(true));
    }
}

TEST_F(DefaultsCommand, RemoveAndListing)
{
    eval("Defaults.set('k', 'v'); Defaults.set('n', 5, 'int'); Defaults.set('f', 0.5, 'float'); Defaults.set('b', 1, 'bool')");
    // This key shares the store but lacks the prefix, so the page's listing must leave it out.
    store->set_bool("spiderhorse", true);
    // The listing uses the full stored names and keeps each value's type: the 1 written as bool is
    // listed as true. 0.5 is exact in single precision, so it compares equal without rounding.
    EXPECT_EQ(
        eval("Defaults.defaults"), Value(Dictionary { { "Pontis_b", true }, { "Pontis_f", 0.5 }, { "Pontis_k", "v" }, { "Pontis_n", 5 } }));
    // Each read builds a new object, so a script that changes one listing does not change the
    // next.
    EXPECT_EQ(eval("Defaults.defaults === Defaults.defaults"), Value(false));
    eval("Defaults.remove('k')");
    EXPECT_EQ(eval("[Defaults.get('k'), Defaults.get('k', 'int')]"), Value(Array { Value {}, 0 }));
    // Removal accepts the prefixed name too. A null key or one that was not stored is ignored,
    // leaving the other entries in place.
    eval("Defaults.remove('Pontis_n'); Defaults.remove(null); Defaults.remove('never-there')");
    // Arrays compare in order: Pontis_b comes before Pontis_f although f was written first.
    EXPECT_EQ(eval("Object.keys(Defaults.defaults)"), Value(Array { "Pontis_b", "Pontis_f" }));
}

TEST_F(DefaultsCommand, EveryChangeSendsTheWholeListing)
{
    eval("Defaults.set('a', 'one')");
    // The write is made on the main thread, and its event is there without the test running the
    // main queue.
    ASSERT_EQ(event_count(), 1);
    EXPECT_EQ(eval("events[0]"), Value(Dictionary { { "Pontis_a", "one" } }));
    // A key the page never names, written by the shell, is a change too.
    store->set_bool("debugSync", true);
    // The event is sent although the listing the page sees has not changed, because debugSync has
    // no prefix and is filtered out of the data.
    ASSERT_EQ(event_count(), 2);
    EXPECT_EQ(eval("events[1]"), Value(Dictionary { { "Pontis_a", "one" } }));
    eval("Defaults.remove('a')");
    EXPECT_EQ(eval("events[events.length - 1]"), Value(Dictionary {}));
}

TEST_F(DefaultsCommand, WritesByAnotherProcessAreNoticedOnTheMainQueue)
{
    // A child process writes through its own store and is killed at once:
    // the write it finished is kept, and this process hears of it.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child opens its own connection, since an SQLite connection must not be carried
        // across a fork.
        auto other = SqlitePreferencesStore::open(store_path);
        other->set_string("Pontis_shared", "from elsewhere");
        // SIGKILL cannot be handled, so no destructor closes the store and the child does not run
        // on into the rest of the test.
        raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Confirms that the signal ended the child. A normal exit would mean the abrupt end had not
    // been tested.
    ASSERT_TRUE(WIFSIGNALED(status));
    // A write from another process is noticed some time later and delivered through the main
    // queue, so the test has to keep that queue running while it waits.
    ASSERT_TRUE(main_queue->run_until([&] { return event_count() >= 1; }));
    EXPECT_EQ(eval("events[0]"), Value(Dictionary { { "Pontis_shared", "from elsewhere" } }));
    EXPECT_EQ(eval("Defaults.get('shared')"), Value("from elsewhere"));

    // A plain SQLite connection, knowing nothing of ours, is seen as well.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(store_path.c_str(), &db), SQLITE_OK);
    // The store has the same file open and may hold a lock for a moment. SQLite then retries for
    // up to 5000 ms instead of failing at once with SQLITE_BUSY.
    sqlite3_busy_timeout(db, 5000);
    // This statement relies on the store's table being named preferences with a key column, so a
    // change of schema has to be made here as well.
    ASSERT_EQ(sqlite3_exec(db, "DELETE FROM preferences WHERE key = 'Pontis_shared'", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    ASSERT_TRUE(main_queue->run_until([&] { return event_count() >= 2; }));
    EXPECT_EQ(eval("events[1]"), Value(Dictionary {}));
}

TEST_F(DefaultsCommand, ChangesFromOtherThreadsReachThePageOnTheMainThreadOnly)
{
    // A second command with its own controller and view listens to the same store, so one write
    // leaves a notice pending for each of the two.
    auto other_view = std::make_shared<fake::FakeWebView>();
    auto other_controller = std::make_shared<shell::WindowController>();
    other_controller->set_web_view(other_view);
    auto doomed = std::make_shared<commands::Defaults>(other_controller);
    // Joining at once means the write is complete before the checks, while the main queue has not
    // yet been run by the test.
    std::thread([&] { store->set_string("Pontis_t", "from a worker"); }).join();
    // Nothing reached either page on the worker; both notices wait for the main thread.
    EXPECT_EQ(event_count(), 0);
    EXPECT_TRUE(other_view->evaluated_scripts().empty());
    // A command gone before its notice is delivered hears nothing.
    doomed.reset();
    main_queue->drain();
    // Exactly one event: the surviving command's notice is delivered once, and the destroyed
    // command's notice must be dropped without touching its view.
    EXPECT_EQ(event_count(), 1);
    EXPECT_TRUE(other_view->evaluated_scripts().empty());
}

TEST(PreferencesStore, ValuesSurviveReopeningAndAnEmptyFileIsAnEmptyStore)
{
    test::TempDir dir;
    auto path = (dir / "prefs.sqlite").string();
    // SQLite treats a file of zero bytes as an empty database, so opening it must succeed and
    // create what the store needs.
    dir.write("prefs.sqlite", "");
    {
        // The inner scope closes this store, so the values checked afterwards have to come from
        // the file and not from memory.
        auto store = SqlitePreferencesStore::open(path);
        EXPECT_TRUE(store->dictionary_representation().empty());
        store->set_float("f", 0.1f);
        store->set_integer("i", -7);
        store->set_url("u", "https://example.org/");
        store->set_object("list", Array { 1, "two", Null {} });
        // A date cannot be stored. The call returns false and, as the last check shows, leaves no
        // entry under the key.
        EXPECT_FALSE(store->set_object("when", Date { 1 }));
    }
    auto store = SqlitePreferencesStore::open(path);
    EXPECT_EQ(store->float_for_key("f"), 0.1f);
    EXPECT_EQ(store->integer_for_key("i"), -7);
    // As text the float reads 0.1, not the longer digits that widening it to a double would show.
    EXPECT_EQ(store->string_for_key("f"), std::optional<std::string>("0.1"));
    EXPECT_EQ(store->url_for_key("u"), std::optional<std::string>("https://example.org/"));
    EXPECT_EQ(store->object_for_key("list"), Value(Array { 1, "two", Null {} }));
    EXPECT_TRUE(store->object_for_key("when").is_empty());
}

TEST(PreferencesStore, AFileThatIsNotAStoreIsLeftAlone)
{
    test::TempDir dir;
    auto path = (dir / "prefs.sqlite").string();
    dir.write("prefs.sqlite", "not a database, but the user's file");
    // The sink is installed before opening so that a complaint made during the open is captured
    // too.
    auto log = std::make_shared<fake::CaptureLog>();
    install_log_sink(log);
    {
        // Opening still returns an object that can be called. Its writes report false and its
        // reads give nothing, so callers need no null check for this case.
        auto store = SqlitePreferencesStore::open(path);
        EXPECT_FALSE(store->set_string("k", "v"));
        EXPECT_FALSE(store->string_for_key("k"));
    }
    EXPECT_FALSE(log->lines().empty());
    // The store has been closed by now, so a change made while closing would show in this
    // comparison as well.
    std::ifstream file(path);
    std::string contents((std::istreambuf_iterator<char>(file)), {});
    EXPECT_EQ(contents, "not a database, but the user's file");
    // The sink is shared by the whole process, so it is taken out again before other tests run.
    install_log_sink(nullptr);
}

#include "platform/linux/store_shell_preferences.h"

TEST(PreferencesStore, TheShellReadsItsOwnKeysThroughTheSameStore)
{
    test::TempDir dir;
    auto store = SqlitePreferencesStore::open(SqlitePreferencesStore::path_for(dir.path().string(), "org.pontis.test"));
    linux_platform::StoreShellPreferences shell(store);
    // A key that is not stored gives nullopt, which a caller can tell apart from a stored false.
    EXPECT_EQ(shell.bool_value("spiderhorse"), std::nullopt);
    store->set_bool("spiderhorse", true);
    // A string is converted when read as a bool, so "0" must come out as false and not merely as
    // present.
    store->set_string("debugSync", "0");
    EXPECT_EQ(shell.bool_value("spiderhorse"), std::optional<bool>(true));
    EXPECT_EQ(shell.bool_value("debugSync"), std::optional<bool>(false));
    EXPECT_EQ(shell.file_path(), (dir / "org.pontis.test.preferences.sqlite").string());
    // Resetting the shell's view of its preferences does not erase them: the next line still reads
    // true from the store.
    shell.reset();
    EXPECT_EQ(shell.bool_value("spiderhorse"), std::optional<bool>(true));
}
