// Pontis.File on real files in a temporary folder, driven by page script.

#include "bridge/context_data.h"
#include "bridge/convert.h"
#include "commands/storage/file.h"
#include "platform/fake/fake_pasteboard.h"
#include "platform/fake/fake_web_view.h"
#include "platform/linux/xdg_paths.h"
#include "platform/services.h"
#include "shell/window_controller.h"
#include "support/fake_environment.h"

#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>

using namespace pontis;
namespace fs = std::filesystem;

// Runs File commands from page script and checks the results on disk through C++ helpers. Each
// test gets its own folder, which scripts know as the global dir, and a callback cb that records
// its calls in the global calls.
class FileCommand : public test::PageEnvironment {
protected:
    void SetUp() override
    {
        // The base class goes first: the controller and the page used below belong to it.
        PageEnvironment::SetUp();
        file = std::make_shared<commands::File>(controller);
        install("File", file);
        page().set_global("dir", bridge::make_string(page().context(), dir.path().string()));
        // A call without arguments adds 1 and each argument adds one more. So calls == 1 means one
        // bare call, while a single call with one argument would already give 2.
        eval("var calls = 0; function cb() { calls += arguments.length + 1; }");
    }
    void TearDown() override
    {
        // Gives up the test's reference before the base class takes its environment down.
        file.reset();
        PageEnvironment::TearDown();
    }
    std::string contents(std::string const& name) const
    {
        // A file that cannot be opened reads as an empty string here, so tests that care about
        // absence use fs::exists or names().
        std::ifstream in(dir / name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> found;
        for (auto const& entry : fs::directory_iterator(dir.path()))
            found.push_back(entry.path().filename().string());
        // Directory iteration has no fixed order; sorting lets tests compare with a literal list.
        // Dot files are included and sort before letters.
        std::sort(found.begin(), found.end());
        return found;
    }
    // Sets access and modification time to the same moment in the past. The assertion inside ends
    // only this helper, not the calling test, though the test is still marked as failed.
    void set_age(std::string const& name, int seconds_ago)
    {
        timespec times[2];
        clock_gettime(CLOCK_REALTIME, &times[0]);
        times[0].tv_sec -= seconds_ago;
        times[1] = times[0];
        ASSERT_EQ(utimensat(AT_FDCWD, (dir / name).c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    }

    test::TempDir dir;
    std::shared_ptr<commands::File> file;
};

TEST_F(FileCommand, StringFilesRoundTripAndLogTheirSizeNeverTheirText)
{
    eval("File.write(dir + '/a.txt', 'héllo ✓', 'string', cb)");
    EXPECT_EQ(eval("calls"), Value(1));
    EXPECT_EQ(contents("a.txt"), "héllo ✓");
    EXPECT_EQ(eval("File.read(dir + '/a.txt', 'string')"), Value("héllo ✓"));
    // The write logs its type and the read logs the size. The size counts UTF-8 bytes, not
    // characters: é takes 2 and ✓ takes 3, so the seven characters make 10 bytes.
    EXPECT_EQ(log->lines(), (std::vector<std::string> { "string", "String: 10 bytes" }));
    // ToString of what the page passed.
    eval("File.write(dir + '/n.txt', 12.5, 'string', cb); File.write(dir + '/u.txt', undefined, 'string', cb)");
    EXPECT_EQ(contents("n.txt"), "12.5");
    EXPECT_EQ(contents("u.txt"), "undefined");
    // Bytes that are not UTF-8 read as nothing.
    dir.write("bad.txt", "\xff\xfe ok");
    // Drops the lines of the earlier writes so that the exact comparison below sees this read
    // alone.
    log->clear();
    EXPECT_EQ(eval("File.read(dir + '/bad.txt', 'string') === undefined"), Value(true));
    EXPECT_EQ(log->lines(), (std::vector<std::string> { "String: (null)" }));
}

TEST_F(FileCommand, JsonFilesTakeObjectsOnly)
{
    eval("File.write(dir + '/o.json', {a: 1, b: [true, null, 'x']}, 'json', cb)");
    EXPECT_EQ(eval("calls"), Value(1));
    // Read gives back a structured value rather than JSON text, with the nested null kept.
    EXPECT_EQ(eval("File.read(dir + '/o.json', 'json')"), Value(Dictionary { { "a", 1 }, { "b", Array { true, Null {}, "x" } } }));
    // JSON text, numbers and null are not objects: nothing is written, the callback still runs.
    eval("File.write(dir + '/s.json', '{\"a\": 1}', 'json', cb); File.write(dir + '/n.json', 5, 'json', cb);"
         " File.write(dir + '/z.json', null, 'json', cb)");
    // One call from the first write plus three from the refused ones.
    EXPECT_EQ(eval("calls"), Value(4));
    EXPECT_FALSE(fs::exists(dir / "s.json") || fs::exists(dir / "n.json") || fs::exists(dir / "z.json"));
    // An array is an object too: a dictionary of its index properties.
    eval("File.write(dir + '/arr.json', [7, 8], 'json', cb)");
    EXPECT_EQ(eval("File.read(dir + '/arr.json', 'json')"), Value(Dictionary { { "0", 7 }, { "1", 8 } }));
    // Text that is not JSON reads as nothing, with the parser's own line.
    dir.write("not.json", "{oops");
    log->clear();
    EXPECT_EQ(eval("File.read(dir + '/not.json', 'json') === undefined"), Value(true));
    // Fatal, because the next lines index the first entry.
    ASSERT_EQ(log->lines().size(), 1u);
    // rfind with position 0 can match only at the start, so this is a prefix check; the rest of
    // the parser's message is left open.
    EXPECT_EQ(log->lines()[0].rfind("NSString JSONObject error: ", 0), 0u);
    EXPECT_EQ(log->lines()[0].find("oops"), std::string::npos) << "the file's text reached the log";
    dir.write("list.json", "[1, 2]");
    // Reading is wider than writing: a top-level array comes back as an array, while writing one
    // stores a dictionary.
    EXPECT_EQ(eval("File.read(dir + '/list.json', 'json')"), Value(Array { 1, 2 }));
}

TEST_F(FileCommand, ImageFilesAreBase64InAndHexOut)
{
    // The two directions use different encodings, so a value read back cannot be written again as
    // it is: 'aGk=' is stored as the bytes of "hi", which would read as "6869".
    eval("File.write(dir + '/hi.bin', 'aGk=', 'image', cb)");
    EXPECT_EQ(contents("hi.bin"), "hi");
    // The length is given explicitly because the first byte is NUL and would end a plain C string
    // at once.
    dir.write("three.bin", std::string("\x00\xab\x10", 3));
    dir.write("empty.bin", "");
    EXPECT_EQ(eval("File.read(dir + '/three.bin', 'image')"), Value("00ab10"));
    // An empty file gives an empty string, which keeps it apart from a missing one.
    EXPECT_EQ(eval("File.read(dir + '/empty.bin', 'image')"), Value(""));
    // The lenient decoder skips what is not Base64.
    eval("File.write(dir + '/odd.bin', '*a G\\nk=!', 'image', cb)");
    EXPECT_EQ(contents("odd.bin"), "hi");
}

TEST_F(FileCommand, UnknownTypesDoNothingAndMissingPathsReadAsNothing)
{
    // Type names are case-sensitive: 'String' is as unknown as 'text'. Unlike a write that fails,
    // a write with an unknown type does not run the callback.
    eval("File.write(dir + '/t', 'x', 'text', cb); File.write(dir + '/t', 'x', 'String', cb); File.write(dir + '/t', 'x', undefined, cb)");
    EXPECT_EQ(eval("calls"), Value(0));
    EXPECT_FALSE(fs::exists(dir / "t"));
    // The log holds a fixed text and not the type the page passed.
    EXPECT_EQ(log->lines(), (std::vector<std::string> { "(unknown type)", "(unknown type)", "(unknown type)" }));
    dir.write("k", "x");
    log->clear();
    EXPECT_EQ(eval("[File.read(dir + '/k', 'text'), File.read(dir + '/missing', 'string'), File.read(dir + '/missing', 'json'),"
                   " File.read(dir + '/missing', 'image'), File.read(undefined, 'string')]"),
        Value(Array { Value {}, Value {}, Value {}, Value {}, Value {} }));
    // A missing file is silent even for 'string', whereas an existing file with undecodable bytes
    // logs "String: (null)".
    EXPECT_TRUE(log->lines().empty());
}

TEST_F(FileCommand, FailedWritesStillCallBackAndLeaveNoPartialFile)
{
    fs::create_directory(dir / "folder");
    dir.write("folder/inside", "kept");
    // Four ways to fail: a missing parent folder, a folder in the place of the file, an empty path
    // and a NUL inside the name.
    eval("File.write(dir + '/no/such/folder/a.txt', 'hello', 'string', cb)");
    eval("File.write(dir + '/folder', 'hello', 'string', cb)");
    eval("File.write('', 'hello', 'string', cb)");
    // Handed on as a C string, this path would end at "zero" and create a file of that name. The
    // names() check below would show it.
    eval("File.write(dir + '/zero\\u0000byte', 'hello', 'string', cb)");
    EXPECT_EQ(eval("calls"), Value(4));
    // Listing the whole folder also catches temporary files that a failed write might leave.
    EXPECT_EQ(names(), (std::vector<std::string> { "folder" }));
    EXPECT_EQ(contents("folder/inside"), "kept");
    // A conversion that throws writes nothing either, and the callback runs.
    page().eval("File.write(dir + '/x', { toString() { throw 1; } }, 'string', cb)");
    EXPECT_EQ(eval("calls"), Value(5));
    EXPECT_EQ(names(), (std::vector<std::string> { "folder" }));
    // A callback that is no function does not stop the write.
    eval("File.write(dir + '/y', 'yes', 'string', 42)");
    EXPECT_EQ(contents("y"), "yes");
}

TEST_F(FileCommand, RewritingKeepsPermissions)
{
    dir.write("p", "old");
    ::chmod((dir / "p").c_str(), 0640);
    eval("File.write(dir + '/p', 'new', 'string', cb)");
    struct stat info;
    ASSERT_EQ(::stat((dir / "p").c_str(), &info), 0);
    // The mask strips the file type bits that st_mode carries beside the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(contents("p"), "new");
}

TEST_F(FileCommand, WritesLeaveNoNameBehindAndMakeWayForAWriteUnderWay)
{
    for (int i = 0; i < 3; ++i)
        eval("File.write(dir + '/w.txt', 'round " + std::to_string(i) + "', 'string', cb)");
    // Three rounds, since a leftover from one write could also disturb the next.
    EXPECT_EQ(names(), (std::vector<std::string> { "w.txt" }));
    // The one link name of a write that is under way in another process:
    // it is neither taken nor removed, and this write still lands whole.
    dir.write(".w.txt.pontis-new", "someone else's");
    eval("File.write(dir + '/w.txt', 'mine', 'string', cb)");
    EXPECT_EQ(contents("w.txt"), "mine");
    EXPECT_EQ(contents(".w.txt.pontis-new"), "someone else's");
    EXPECT_EQ(names(), (std::vector<std::string> { ".w.txt.pontis-new", "w.txt" }));
}

TEST_F(FileCommand, ExistsAndCreateDirectory)
{
    dir.write("plain", "x");
    // A missing argument and an empty path answer false rather than undefined.
    EXPECT_EQ(eval("[File.exists(dir), File.exists(dir + '/plain'), File.exists(dir + '/nope'), File.exists(), File.exists('')]"),
        Value(Array { true, true, false, false, false }));
    // Missing parents are created along the way.
    eval("File.createDirectory(dir + '/a/b/c')");
    EXPECT_TRUE(fs::is_directory(dir / "a/b/c"));
    // Something already there: nothing happens, nothing is logged.
    eval("File.createDirectory(dir + '/plain'); File.createDirectory(dir + '/a')");
    EXPECT_TRUE(fs::is_regular_file(dir / "plain"));
    EXPECT_TRUE(log->lines().empty());
    // A regular file stands where a parent folder is needed, so creation really fails. This is the
    // case that logs, unlike a path that already exists.
    eval("File.createDirectory(dir + '/plain/sub')");
    EXPECT_EQ(log->lines(), (std::vector<std::string> { "Error: Create folder failed " + (dir / "plain/sub").string() }));
}

TEST_F(FileCommand, DigestsNowAndInTheBackground)
{
    dir.write("d", "The quick brown fox jumps over the lazy dog");
    // The page's hash is the MD5 one, 32 hex digits.
    EXPECT_EQ(eval("File.getFileHash(dir + '/d')"), Value("9e107d9d372bb6826bd81d3542a419d6"));
    EXPECT_EQ(eval("File.getFileHash(dir + '/missing') === undefined"), Value(true));
    EXPECT_EQ(eval("File.getFileHash(dir) === undefined"), Value(true));
    eval("var got = []; File.getFileHashAsyncWithCallback(dir + '/d', function (h) { got.push(h); });"
         " File.getFileHashAsyncWithCallback(dir + '/missing', function (h) { got.push(h); });");
    // The answers arrive through the main queue, so it has to be run here until both callbacks
    // have pushed.
    ASSERT_TRUE(main_queue->run_until([&] { return eval("got.length").as_number() == 2; }));
    // The two background jobs may finish in either order, so the check looks for each result
    // instead of comparing positions. A pushed undefined is a real element, which indexOf finds.
    EXPECT_EQ(eval("got.indexOf(File.getFileHash(dir + '/d')) >= 0 && got.indexOf(undefined) >= 0"), Value(true));
}

TEST_F(FileCommand, BackgroundReadsGiveOneNumberPerByte)
{
    // 0xff must come out as 255; a signed char would turn it into -1.
    dir.write("b", std::string("\x00\x01\xff", 3));
    eval("var bytes = {}; File.readFileAsyncWithCallback(dir + '/b', function (a) { bytes.b = a; });"
         " File.readFileAsyncWithCallback(dir + '/missing', function (a) { bytes.m = a; });"
         " File.readFileAsyncWithCallback(dir + '/b', 'not a function');");
    ASSERT_TRUE(main_queue->run_until([&] { return eval("'b' in bytes && 'm' in bytes").as_bool(); }));
    EXPECT_EQ(eval("bytes.b"), Value(Array { 0, 1, 255 }));
    // A missing file gives an empty array here, where the hash callback receives undefined.
    EXPECT_EQ(eval("bytes.m"), Value(Array {}));
    // The read without a usable callback leaves nothing to wait for, so the queue is drained
    // before the fixture goes down.
    main_queue->run_until([&] { return main_queue->pending() == 0; });
}

TEST_F(FileCommand, CleanFolderKeepsTheNewestVisibleEntries)
{
    struct Case {
        // JavaScript source pasted into the call, so a case can pass a string, undefined or a
        // fraction.
        char const* count;
        // Names in the sorted order that names() returns.
        std::vector<std::string> left;
    };
    std::vector<std::string> const all { ".keep", "f1", "f2", "f3", "f4", "sub" };
    // Five entries are visible: f1 to f4 and sub. 2.9 is cut to 2, and '3' is converted to a
    // number. Counts of 5 or more remove nothing. Neither do -1, undefined and 4294967296; the
    // last is 2 to the power of 32 and would become 0 in a 32-bit integer, emptying the folder.
    Case const cases[] = {
        { "2", { ".keep", "f1", "f2" } },
        { "2.9", { ".keep", "f1", "f2" } },
        { "0", { ".keep" } },
        { "10", all },
        { "5", all },
        { "-1", all },
        { "4294967296", all },
        { "undefined", all },
        { "'3'", { ".keep", "f1", "f2", "f3" } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.count);
        for (auto const& entry : fs::directory_iterator(dir.path()))
            fs::remove_all(entry.path());
        // f1 is the newest; the folder "sub" with its contents the oldest.
        dir.write(".keep", "");
        dir.write("sub/deep/file", "x");
        for (int i = 1; i <= 4; ++i) {
            dir.write("f" + std::to_string(i), "x");
            // Ages of 10, 20, 30 and 40 seconds, far enough apart to give a clear order.
            set_age("f" + std::to_string(i), i * 10);
        }
        // Must come after the folder is filled, because creating an entry inside a folder renews
        // its modification time.
        set_age("sub", 100);
        // The oldest entry of all, yet it survives even a count of 0: dot names take no part.
        set_age(".keep", 1000);
        eval(std::string("File.cleanFolderLeaveCount(dir, ") + c.count + ")");
        EXPECT_EQ(names(), c.left);
    }
    // Entries named in the folder's .hidden list are neither counted nor removed.
    dir.write("f4", "newest, but hidden");
    dir.write(".hidden", "f4\n");
    eval("File.cleanFolderLeaveCount(dir, 1)");
    EXPECT_EQ(names(), (std::vector<std::string> { ".hidden", ".keep", "f1", "f4" }));
    // A path that is no folder is left alone.
    eval("File.cleanFolderLeaveCount(dir + '/f1', 0); File.cleanFolderLeaveCount(dir + '/none', 0)");
    EXPECT_TRUE(fs::exists(dir / "f1"));
}

TEST_F(FileCommand, CopyAndMoveNeverReplace)
{
    dir.write("a", "A");
    dir.write("b", "B");
    dir.write("tree/x", "X");
    dir.write("tree/y/z", "Z");
    // The target exists in both calls, so both files must keep their own contents and the move
    // must leave its source in place.
    eval("File.copy(dir + '/a', dir + '/b'); File.move(dir + '/a', dir + '/b')");
    EXPECT_EQ(contents("a"), "A");
    EXPECT_EQ(contents("b"), "B");
    eval("File.copy(dir + '/a', dir + '/c'); File.copy(dir + '/tree', dir + '/tree2')");
    EXPECT_EQ(contents("c"), "A");
    EXPECT_EQ(contents("tree2/y/z"), "Z");
    eval("File.move(dir + '/c', dir + '/d'); File.move(dir + '/tree2', dir + '/tree3')");
    EXPECT_FALSE(fs::exists(dir / "c"));
    EXPECT_EQ(contents("d"), "A");
    EXPECT_EQ(contents("tree3/x"), "X");
    // Into itself, from nothing, into a missing folder: nothing happens.
    eval("File.copy(dir + '/tree', dir + '/tree/inner'); File.copy(dir + '/none', dir + '/e');"
         " File.copy(dir + '/a', dir + '/no/where'); File.move(dir + '/none', dir + '/f')");
    // The complete list also proves that no part of "e", "f" or "no" was created.
    EXPECT_EQ(names(), (std::vector<std::string> { "a", "b", "d", "tree", "tree3" }));
    EXPECT_FALSE(fs::exists(dir / "tree/inner"));
    EXPECT_TRUE(log->lines().empty());
}

TEST_F(FileCommand, ClipboardImageBecomesAPngFile)
{
    // A second temporary folder serves as the data root, so the image path never points into the
    // real user's data.
    test::TempDir data;
    platform::install<platform::Paths>(std::make_shared<linux_platform::XdgPaths>(data.path().string()));
    install_bundle({}, R"({"name": "Demo"})");
    auto pasteboard = std::make_shared<fake::FakePasteboard>();
    platform::install<platform::Pasteboard>(pasteboard);
    // Built from the data root, the bundle's name and a fixed tail; the folder itself is not
    // created by asking.
    std::string const png_path = commands::File::clipboard_image_path();
    EXPECT_EQ(png_path, (data.path() / "Demo/Resources/temp.png").string());

    pasteboard->set_string("just text", platform::Pasteboard::Type::PlainText);
    EXPECT_EQ(eval("File.imageFromClipboardSize()"), Value(0));
    EXPECT_FALSE(fs::exists(png_path));

    // Without the folder the write fails, yet the size is answered.
    pasteboard->put_image({ 3, 2, std::vector<std::uint8_t>(3 * 2 * 4, 0x7f) });
    double const size = eval("File.imageFromClipboardSize()").as_number();
    // Eight bytes are the PNG signature alone, so a real image must be larger.
    EXPECT_GT(size, 8);
    EXPECT_FALSE(fs::exists(png_path));

    fs::create_directories(data.path() / "Demo/Resources");
    // The same bitmap gives the same size again, and this time the file can be written.
    EXPECT_EQ(eval("File.imageFromClipboardSize()"), Value(size));
    std::ifstream in(png_path, std::ios::binary);
    std::string png((std::istreambuf_iterator<char>(in)), {});
    // The answer is the length of the encoded PNG, not of the bitmap. Fatal, because substr throws
    // when its start lies past the end.
    ASSERT_EQ(png.size(), static_cast<std::size_t>(size));
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    // Width and height in the header chunk, big-endian.
    EXPECT_EQ(png.substr(16, 8), std::string("\0\0\0\3\0\0\0\2", 8));

    // A bitmap short of its pixels is no image.
    fs::remove(png_path);
    // 100 by 100 pixels need 40000 bytes and only 16 are there.
    pasteboard->put_image({ 100, 100, std::vector<std::uint8_t>(16, 0) });
    EXPECT_EQ(eval("File.imageFromClipboardSize()"), Value(0));
    EXPECT_FALSE(fs::exists(png_path));
}
