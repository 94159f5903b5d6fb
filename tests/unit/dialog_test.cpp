// Open and save panels through the real engine: options become panel
// settings, and the page hears back only when the user confirms.

#include "bridge/convert.h"
#include "commands/system/dialog.h"
#include "platform/fake/fake_panels.h"
#include "platform/fake/fake_web_view.h"
#include "platform/fake/fake_window.h"
#include "platform/services.h"
#include "shell/window_controller.h"
#include "support/fake_environment.h"

using namespace pontis;

namespace {

// No real panel appears. FakePanels keeps each request with its options until the test answers it,
// so a test decides when and in which order panels close. Whatever a page callback receives
// through record ends up in calls.
class Dialogs : public test::PageEnvironment {
protected:
    void SetUp() override
    {
        PageEnvironment::SetUp();
        panels = std::make_shared<fake::FakePanels>();
        platform::install<platform::Panels>(panels);
        dialog = std::make_shared<commands::Dialog>(controller);
        install("Dialog", dialog);
        page().eval("var calls = []; function record(x) { calls.push(x); }");
    }
    Value calls() { return page().eval("calls"); }

    std::shared_ptr<fake::FakePanels> panels;
    std::shared_ptr<commands::Dialog> dialog;
};

}

TEST_F(Dialogs, ConfirmedOpenPanelCallsBackOnceWithThePathsInOrder)
{
    page().eval("Dialog.openDialog({ files: true, multiple: true, callback: function (p) { record(p); } })");
    ASSERT_EQ(panels->open_panels.size(), 1u);
    EXPECT_TRUE(panels->open_panels[0].options.can_choose_files);
    EXPECT_TRUE(panels->open_panels[0].options.allows_multiple_selection);
    EXPECT_FALSE(panels->open_panels[0].options.can_choose_directories);
    // Opening alone reports nothing; the callback has to wait for the answer.
    EXPECT_EQ(calls(), Value(Array {}));

    // The callback is an inline function that no page variable refers to. Collecting garbage while
    // the panel is open shows that the command keeps it alive until the answer.
    page().collect_garbage();
    panels->answer_open_panel(platform::ResponseOK, { "/home/u/b.txt", "/home/u/a.txt" });
    // The outer array has one entry, so there was one call. The paths keep the panel's order, b
    // before a, and are not sorted.
    EXPECT_EQ(calls(), Value(Array { Array { "/home/u/b.txt", "/home/u/a.txt" } }));
    EXPECT_FALSE(page().last_exception());
}

TEST_F(Dialogs, OpenOptionsFollowToBoolean)
{
    struct Case {
        char const* options;
        bool files, directories, multiple;
    };
    // Values are judged by truthiness: 1, 'yes' and {} switch an option on, while 0, null and NaN
    // leave it off. In the last two rows neither files nor directories is on, so files is switched
    // on.
    Case const cases[] = {
        { "{ files: 1, directories: 'yes', multiple: {} }", true, true, true },
        { "{ files: 0, directories: true, multiple: '' }", false, true, false },
        { "{ files: 'x', multiple: null }", true, false, false },
        // Nothing choosable would be a useless panel: files can be chosen.
        { "{}", true, false, false },
        { "{ files: false, directories: NaN }", true, false, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.options);
        page().eval(std::string("Dialog.openDialog(") + c.options + ")");
        ASSERT_EQ(panels->open_panels.size(), 1u);
        auto const& options = panels->open_panels.back().options;
        EXPECT_EQ(options.can_choose_files, c.files);
        EXPECT_EQ(options.can_choose_directories, c.directories);
        EXPECT_EQ(options.allows_multiple_selection, c.multiple);
        // Answering takes the panel off the list, which is why each round expects exactly one. No
        // callback was given, so the confirmed path goes nowhere.
        panels->answer_open_panel(platform::ResponseOK, { "/x" });
    }
    // Falling back to files is normal behaviour and leaves no log line.
    EXPECT_TRUE(log->lines().empty());
}

TEST_F(Dialogs, CancelOrNoCallbackNeverCallsThePage)
{
    // Two open panels are now waiting and are answered oldest first: the one with a callback is
    // cancelled, the one without is confirmed.
    page().eval("Dialog.openDialog({ files: true, callback: record });"
                "Dialog.saveDialog({ callback: record });"
                "Dialog.openDialog({ files: true })");
    // Paths are passed along with the cancel on purpose: the response decides, not whether there
    // is a path.
    panels->answer_open_panel(platform::ResponseCancel, { "/a" });
    panels->answer_save_panel(platform::ResponseCancel, { "/tmp", "/tmp/x", "x" });
    // Confirmed, but the page gave no function.
    panels->answer_open_panel(platform::ResponseOK, { "/a" });
    EXPECT_EQ(calls(), Value(Array {}));
    EXPECT_FALSE(page().last_exception());
}

TEST_F(Dialogs, SaveWithOnlyACallbackKeepsEveryPanelDefault)
{
    page().eval("Dialog.saveDialog({ callback: record })");
    ASSERT_EQ(panels->save_panels.size(), 1u);
    auto const& options = panels->save_panels[0].options;
    // The text options are optional values, so this checks that no title was set at all, not that
    // it is blank.
    EXPECT_FALSE(options.title);
    EXPECT_FALSE(options.prompt);
    EXPECT_FALSE(options.message);
    EXPECT_FALSE(options.name_field);
    EXPECT_FALSE(options.directory);
    EXPECT_FALSE(options.can_create_directories);
    EXPECT_FALSE(options.allowed_file_types);
}

TEST_F(Dialogs, SaveOptionsAreAppliedByTheirConversions)
{
    // Numbers become text, so 5 gives "5" and the type 7 gives "7". A null message counts as not
    // given. The file URL is turned into a plain path, with %20 decoded to a space and the final
    // slash kept.
    page().eval("Dialog.saveDialog({ title: 5, prompt: 'Export', message: null, filename: 'notes.txt',"
                " directory: 'file:///tmp/my%20notes/', createDirs: 0, allowedTypes: ['txt', 7] })");
    ASSERT_EQ(panels->save_panels.size(), 1u);
    auto const& options = panels->save_panels[0].options;
    EXPECT_EQ(options.title, "5");
    EXPECT_EQ(options.prompt, "Export");
    EXPECT_FALSE(options.message);
    EXPECT_EQ(options.name_field, "notes.txt");
    EXPECT_EQ(options.directory, "/tmp/my notes/");
    EXPECT_EQ(options.can_create_directories, false);
    EXPECT_EQ(options.allowed_file_types, (std::vector<std::string> { "txt", "7" }));

    // An absolute path is taken as it is, and a single string for allowedTypes becomes a list of
    // one.
    page().eval("Dialog.saveDialog({ directory: '/srv/data', allowedTypes: 'md', createDirs: 'yes' })");
    // The first panel has not been answered and still holds index 0, so the new one is at index 1.
    auto const& second = panels->save_panels[1].options;
    EXPECT_EQ(second.directory, "/srv/data");
    EXPECT_EQ(second.allowed_file_types, (std::vector<std::string> { "md" }));
    EXPECT_EQ(second.can_create_directories, true);
}

TEST_F(Dialogs, ConfirmedSaveHandsOverExactlyThreeStrings)
{
    page().eval("Dialog.saveDialog({ filename: 'a.txt', callback: record })");
    // A controller without a window: the panel stands free.
    EXPECT_EQ(panels->save_panels[0].sheet_window, nullptr);
    panels->answer_save_panel(platform::ResponseOK, { "/home/u/Documents", "/home/u/Documents/b.txt", "b.txt" });
    EXPECT_EQ(page().eval("calls.length"), Value(1));
    // Comparing the complete key list also catches an extra property. JavaScript sorts by code
    // unit, so the capital P puts filePath before filename.
    EXPECT_EQ(page().eval("Object.keys(calls[0]).sort()"), Value(Array { "directory", "filePath", "filename" }));
    EXPECT_EQ(page().eval("[calls[0].directory, calls[0].filePath, calls[0].filename]"),
        Value(Array { "/home/u/Documents", "/home/u/Documents/b.txt", "b.txt" }));
}

TEST_F(Dialogs, SeveralPanelsAnswerInTheOrderTheUserClosesThem)
{
    page().eval("Dialog.openDialog({ files: true, callback: function (p) { record('first ' + p); } });"
                "Dialog.openDialog({ directories: true, callback: function (p) { record('second ' + p); } })");
    ASSERT_EQ(panels->open_panels.size(), 2u);
    // The user closes the second one first.
    auto first = std::move(panels->open_panels.front());
    // With the first panel moved out, the second is at the front, where answer_open_panel finds
    // it. The first is then finished by calling its completion directly.
    panels->open_panels.pop_front();
    panels->answer_open_panel(platform::ResponseOK, { "/d" });
    first.completion(platform::ResponseOK, { "/f" });
    // Each panel holds on to its own callback, so the answers do not get mixed up when the closing
    // order differs from the opening order.
    EXPECT_EQ(calls(), Value(Array { "second /d", "first /f" }));
}

TEST_F(Dialogs, BadOptionsAreLoggedAndNeverRaise)
{
    struct Case {
        char const* script;
        std::size_t open_panels, save_panels;
        char const* log_line;
    };
    // The numbers are the open and save panels expected, and a null log line means nothing may be
    // logged. An argument that is not an object opens no panel, whereas one unusable option is
    // dropped and the panel still opens. Exceptions thrown by the page's own getter or toString
    // are swallowed without a log line.
    Case const cases[] = {
        { "Dialog.openDialog()", 0, 0, "Dialog: openDialog needs an options object" },
        { "Dialog.openDialog('files')", 0, 0, "Dialog: openDialog needs an options object" },
        { "Dialog.saveDialog(null)", 0, 0, "Dialog: saveDialog needs an options object" },
        { "Dialog.saveDialog({ directory: 'Documents' })", 0, 1, "Dialog: directory is not a folder path or file URL: Documents" },
        { "Dialog.saveDialog({ directory: 'http://example.com/x' })", 0, 1,
            "Dialog: directory is not a folder path or file URL: http://example.com/x" },
        { "Dialog.saveDialog({ allowedTypes: 5 })", 0, 1, "Dialog: allowedTypes is not a list of file types" },
        { "Dialog.openDialog({ get files() { throw new Error('no'); }, callback: record })", 1, 0, nullptr },
        { "Dialog.saveDialog({ title: { toString: function () { throw 1; } } })", 0, 1, nullptr },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.script);
        // Panels are not answered in this test, so the leftovers of the previous row have to be
        // cleared before counting.
        panels->open_panels.clear();
        panels->save_panels.clear();
        log->clear();
        page().eval(c.script);
        EXPECT_FALSE(page().last_exception());
        EXPECT_EQ(panels->open_panels.size(), c.open_panels);
        EXPECT_EQ(panels->save_panels.size(), c.save_panels);
        if (c.log_line)
            EXPECT_EQ(log->lines(), std::vector<std::string> { c.log_line });
        else
            EXPECT_TRUE(log->lines().empty());
    }
    // The last row's title threw while being converted, so the panel was opened without a title.
    EXPECT_FALSE(panels->save_panels.back().options.title);
}

TEST_F(Dialogs, NoPanelsOnTheSystemIsLogged)
{
    // The command was built in SetUp while panels existed, so this shows that the service is
    // looked up at each call and not kept from construction.
    platform::uninstall<platform::Panels>();
    page().eval("Dialog.openDialog({ files: true }); Dialog.saveDialog({})");
    // One line for each of the two calls: the first failure does not stop the script from reaching
    // the second.
    EXPECT_EQ(log->count("Dialog: no panels on this system"), 2u);
}

TEST_F(Dialogs, TheSavePanelIsASheetOnTheControllersWindow)
{
    auto window = std::make_shared<fake::FakeWindow>(nullptr, platform::Rect { 0, 0, 800, 600 }, 0);
    // The window is set after the command was made, so the command has to ask the controller for
    // it when the panel opens.
    controller->set_window(window);
    page().eval("Dialog.saveDialog({ callback: record }); Dialog.openDialog({ files: true })");
    ASSERT_EQ(panels->save_panels.size(), 1u);
    EXPECT_EQ(panels->save_panels[0].sheet_window, window);
    // The open panel stands on its own.
    EXPECT_EQ(panels->open_panels.size(), 1u);
}
