// Menus and menu items through the real engine on the fake backend: one
// wrapper per platform object, the automatic submenus, key equivalents,
// look-ups, enabled states, clicks, and what goes when menus are destroyed.

#include "bridge/convert.h"
#include "bridge/export_table.h"
#include "commands/menus/menu.h"
#include "commands/menus/menu_item.h"
#include "platform/fake/fake_menus.h"
#include "platform/fake/fake_page.h"
#include "platform/services.h"
#include "support/fake_environment.h"

using namespace pontis;
using commands::Menu;
using commands::MenuItem;
using fake::FakeMenu;
using fake::FakeMenuItem;

namespace {

// Short names for the modifier bits, which the tests join with | and compare as whole masks.
constexpr std::uint32_t Cmd = platform::ModifierCommand;
constexpr std::uint32_t Opt = platform::ModifierOption;
constexpr std::uint32_t Shift = platform::ModifierShift;
constexpr std::uint32_t Ctrl = platform::ModifierControl;
constexpr std::uint32_t Caps = platform::ModifierCapsLock;

// Builds a native main menu on the fake backend, wraps it, and gives the wrapper to a page as
// Pontis.Menu. The tests then act from script and check the native objects, or act natively and
// check what the script sees.
class MenuTest : public test::FakeEnvironment {
protected:
    void SetUp() override
    {
        FakeEnvironment::SetUp();
        menus = std::make_shared<fake::FakeMenus>();
        // The fake is installed as the menu service and its tree built before anything is wrapped,
        // because wrapping the main menu wraps the submenus it has at that time.
        platform::install<platform::Menus>(menus);
        build_main_menu();
        auto root = Menu::for_menu(page.context(), menus->main_menu());
        page.set_global("PontisMenu", bridge::wrap_object(page.context(), root));
        page.eval("var Pontis = { Menu: PontisMenu }; var calls = [];");
    }
    void TearDown() override
    {
        // Wrappers live as long as their menus. Tearing the menus down first lets the collection
        // that follows free the wrappers, while the base environment is still up.
        menus->tear_down();
        page.collect_garbage();
        FakeEnvironment::TearDown();
    }

    // The standard main menu of the application, as its interface file
    // would build it.
    void build_main_menu()
    {
        auto main = menus->fake_main_menu();
        auto app = submenu(*main, "Pontis");
        // The counters tell whether an item's native action ran, as opposed to a callback the page
        // put in its place.
        add(*app, "About Pontis", [this] { ++about_runs; });
        app->add_item(menus->create_separator());
        auto quit = add(*app, "Quit Pontis", [this] { ++quit_runs; });
        quit->set_key_equivalent("q");
        quit->set_key_equivalent_modifier_mask(Cmd);
        auto file = submenu(*main, "File");
        // An empty lambda is still an action, so a menu that enables its items automatically shows
        // these enabled. Open stands here with and without the ellipsis so that look-ups by title
        // have to tell them apart.
        for (char const* title : { "New", "Open", "Open\u2026", "Save As\u2026" })
            add(*file, title, [] {});
        // Without an action and set to disabled, so it stays disabled whether or not the menu
        // decides for itself.
        add(*file, "Close")->set_enabled(false);
        add(*submenu(*main, "Edit"), "Copy", [] {});
    }
    // Answers the fake type, which tests need for click() and the like. With no action given, an
    // empty function is set, and the item counts as having nothing to do.
    std::shared_ptr<FakeMenuItem> add(platform::Menu& menu, std::string const& title, std::function<void()> action = {})
    {
        auto item = std::dynamic_pointer_cast<FakeMenuItem>(menus->create_item(title, ""));
        item->set_action(std::move(action));
        menu.add_item(item);
        return item;
    }
    // Entry and submenu get the same title. The menu is returned, not the entry, as callers go on
    // to fill it.
    std::shared_ptr<FakeMenu> submenu(platform::Menu& menu, std::string const& title)
    {
        auto item = add(menu, title);
        auto sub = std::dynamic_pointer_cast<FakeMenu>(menus->create_menu(title));
        item->set_submenu(sub);
        return sub;
    }
    // A native menu of the main menu's tree, by top-level title.
    std::shared_ptr<FakeMenu> native(std::string const& title)
    {
        // The title must exist and its item must have a submenu, as both are dereferenced
        // unchecked. The native look-up is given the full title, with the ellipsis where there is
        // one.
        return std::dynamic_pointer_cast<FakeMenu>(menus->main_menu()->item_with_title(title)->submenu());
    }
    std::shared_ptr<FakeMenuItem> native(std::string const& menu, std::string const& title)
    {
        return std::dynamic_pointer_cast<FakeMenuItem>(native(menu)->item_with_title(title));
    }
    // Goes from a script expression to the C++ object behind it. The result is null when that
    // object is of another type, so callers that are unsure assert on it first.
    template<typename T>
    std::shared_ptr<T> unwrap(std::string const& expression)
    {
        return std::dynamic_pointer_cast<T>(bridge::unwrap_object(page.context(), page.eval_raw(expression)));
    }
    std::vector<std::string> titles(platform::Menu const& menu)
    {
        std::vector<std::string> out;
        for (auto const& item : menu.items())
            out.push_back(item->is_separator() ? "---" : item->title());
        return out;
    }
    // Fails the test when the script throws, naming the script, but lets it run on. The exception
    // is dereferenced only on failure, since the streamed message is not evaluated otherwise.
    Value eval(std::string const& script)
    {
        Value result = page.eval(script);
        EXPECT_FALSE(page.last_exception()) << script << ": " << *page.last_exception();
        return result;
    }

    fake::FakePage page;
    std::shared_ptr<fake::FakeMenus> menus;
    int about_runs = 0;
    int quit_runs = 0;
};

}

TEST_F(MenuTest, OneWrapperPerPlatformObjectHoweverItIsReached)
{
    // Item 1 of the main menu is File, so position and title must lead to one script object, not
    // two equal ones.
    EXPECT_EQ(eval("Pontis.Menu.getItem(1) === Pontis.Menu.getItem('File')"), Value(true));
    EXPECT_EQ(eval("Pontis.Menu.getItem('File') === Pontis.Menu.menuItems[1]"), Value(true));
    EXPECT_EQ(eval("var file = Pontis.Menu.getItem('File').submenu;"
                   "file === Pontis.Menu.menuItems[1].submenu && file === Pontis.Menu.getItem(1).addSubmenu('ignored')"),
        Value(true));
    // addSubmenu on an item that has a submenu answers that submenu and leaves its title alone, so
    // 'ignored' shows up nowhere.
    EXPECT_EQ(native("File")->title(), "File");

    // The native factory finds the very wrapper the page holds.
    auto save_as = native("File", "Save As\u2026");
    // The page's look-up leaves out the ellipsis and still finds the item. Comparing pointers
    // shows that for_item made no second wrapper.
    EXPECT_EQ(MenuItem::for_item(page.context(), save_as), unwrap<MenuItem>("file.getItem('Save As')"));

    // A callback set through one path is there through every other, and it
    // survives the page letting go of every reference.
    eval("file.getItem(3).callback = function () { calls.push('save'); }; var kept = file.getItem('Save As\u2026').callback");
    EXPECT_EQ(eval("typeof kept === 'function' && kept === Pontis.Menu.menuItems[1].submenu.menuItems[3].callback"), Value(true));
    // Drops the page's own references, so that after the collection nothing in its variables keeps
    // the callback alive. The native click below must still reach it.
    eval("file = undefined; kept = undefined");
    page.collect_garbage();
    EXPECT_TRUE(save_as->click());
    EXPECT_EQ(eval("calls"), Value(Array { "save" }));
    EXPECT_EQ(eval("Pontis.Menu.getItem('File').submenu.getItem('Save As').callback === undefined"), Value(false));
    // Wrapping a menu again through Menu::for_menu logs this line. None of the script paths above
    // did so; they hand out the wrappers already made.
    EXPECT_EQ(log->count("MP cache hit"), 0u);
}

TEST_F(MenuTest, SecondWrapIsACacheHitAndIgnoresItsContext)
{
    // The wrapper made in SetUp, fetched through the page, to compare with what for_menu answers
    // for another context.
    auto root = unwrap<Menu>("Pontis.Menu");
    // The main menu and its three submenus each took the context once.
    EXPECT_EQ(contexts->retains(page.context()), 4);

    fake::FakePage other;
    auto again = Menu::for_menu(other.context(), menus->main_menu());
    EXPECT_EQ(again, root);
    EXPECT_EQ(log->count("MP cache hit"), 1u);
    // The first context stays with the wrapper. The second is neither stored nor retained, so the
    // other page can go without the menu noticing.
    EXPECT_EQ(again->context(), page.context());
    EXPECT_EQ(contexts->retains(other.context()), 0);

    // Submenus were wrapped together with the main menu.
    EXPECT_EQ(Menu::for_menu(other.context(), native("File")), root->items()[1]->submenu());
    // One more hit for the File submenu, which shows that submenus share the look-up with the main
    // menu.
    EXPECT_EQ(log->count("MP cache hit"), 2u);

    // The other page gets its own script object of the same wrapper.
    other.set_global("menu", bridge::wrap_object(other.context(), again));
    // The labels are read in the other page, although the wrappers carry the first page's context.
    EXPECT_EQ(other.eval("menu.getItem('File').submenu.getItem('Close').getLabel()"), Value("Close"));
}

TEST_F(MenuTest, TopLevelMenusGiveNewItemsASubmenuExceptOfTypeStatusbar)
{
    struct Case {
        char const* menu;
        bool gets_submenu;
    };
    // Only the exact type 'statusbar' turns the automatic submenu off: 'Statusbar' with a capital
    // counts as any other type. File's menu gives none because it hangs below the main menu and so
    // is not at the top level.
    Case const cases[] = {
        { "Pontis.Menu", true },
        { "Pontis.Menu.getItem('File').submenu", false },
        { "Pontis.Menu.create('Tray', 'statusbar')", false },
        { "Pontis.Menu.create('Tray', 'Statusbar')", true },
        { "Pontis.Menu.create('Tray', 'other')", true },
        { "Pontis.Menu.create('Tray')", true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.menu);
        // The menu expression is evaluated anew for each row, so the rows that create a menu add
        // to one of their own.
        eval(std::string("var added = (") + c.menu + ").addItem({ label: 'Tools' })");
        auto item = unwrap<MenuItem>("added");
        ASSERT_TRUE(item);
        auto submenu = item->item()->submenu();
        EXPECT_EQ(submenu != nullptr, c.gets_submenu);
        // Script and native side must agree on whether there is a submenu.
        EXPECT_EQ(eval("added.submenu !== undefined"), Value(c.gets_submenu));
        // The checks below dereference the submenu.
        if (!submenu)
            continue;
        // The new submenu takes the item's label and starts empty.
        EXPECT_EQ(submenu->title(), "Tools");
        EXPECT_EQ(submenu->item_count(), 0u);
        // The automatic submenu is the one addSubmenu answers.
        EXPECT_EQ(eval("added.submenu === added.addSubmenu('Other')"), Value(true));
    }
    // Just the first row added to the main menu, so Tools appears once, at the end.
    EXPECT_EQ(titles(*menus->main_menu()), (std::vector<std::string> { "Pontis", "File", "Edit", "Tools" }));
    // type answers what create was given, and an empty value for a menu made without one, the main
    // menu included.
    EXPECT_EQ(eval("var tray = Pontis.Menu.create('Tray', 'statusbar'); [tray.type, Pontis.Menu.create('x').type, Pontis.Menu.type]"),
        Value(Array { "statusbar", Value {}, Value {} }));
    // A created menu is attached to nothing; the title comes from the first argument of create.
    EXPECT_EQ(unwrap<Menu>("tray")->menu()->supermenu(), nullptr);
    EXPECT_EQ(unwrap<Menu>("tray")->menu()->title(), "Tray");
}

TEST_F(MenuTest, KeysTextGivesTheLastCharacterAndTheNamedModifiers)
{
    struct Case {
        char const* keys;
        char const* key;
        std::uint32_t mask;
    };
    // Modifier names are found anywhere in the text, with or without a plus, and in lower case
    // only. So 'shiftcmd s' gives both modifiers, while 'Cmd' gives none and leaves its last
    // letter, d, as the key. 'shift' is read both ways: key t with Shift. opt and alt set the same
    // bit, so naming both gives Cmd | Opt. Missing or null text gives no key and no modifiers.
    Case const cases[] = {
        { "'cmd+q'", "q", Cmd },
        { "'cmd+opt+alt+x'", "x", Cmd | Opt },
        { "'Cmd'", "d", 0 },
        { "'cmd+shift+s'", "s", Shift | Cmd },
        { "'shiftcmd s'", "s", Shift | Cmd },
        { "'cmd+,'", ",", Cmd },
        { "'shift'", "t", Shift },
        { "'caps+ctrl+k'", "k", Caps | Ctrl },
        { "'CTRL+a'", "a", 0 },
        { "''", "", 0 },
        { "null", "", 0 },
        { "undefined", "", 0 },
    };
    // A statusbar menu, so the added items come without automatic submenus.
    eval("var tray = Pontis.Menu.create('Tray', 'statusbar')");
    for (auto const& c : cases) {
        SCOPED_TRACE(c.keys);
        eval(std::string("var added = tray.addItem({ label: 'x', keys: ") + c.keys + " })");
        auto item = unwrap<MenuItem>("added")->item();
        EXPECT_EQ(item->key_equivalent(), c.key);
        EXPECT_EQ(item->key_equivalent_modifier_mask(), c.mask);
        // The key alone, from the class-level member on the constructor.
        EXPECT_EQ(eval(std::string("Pontis.Menu.constructor.getKeyFromString(") + c.keys + ")"), Value(c.key));
    }
    // Called natively, since script has no access to the modifier part, as the checks below show.
    EXPECT_EQ(Menu::get_modifiers_from_string(Text("cmd+opt+alt+x")), Cmd | Opt);
    EXPECT_EQ(Menu::get_modifiers_from_string(Text::null()), 0u);
    // The member belongs to the constructor, not to a menu object.
    EXPECT_EQ(eval("typeof Pontis.Menu.getKeyFromString"), Value("undefined"));
    EXPECT_EQ(eval("typeof Pontis.Menu.constructor.getModifiersFromString"), Value("undefined"));
    EXPECT_EQ(eval("Pontis.Menu.constructor.getKeyFromString('cmd+\u00e9')"), Value("\u00e9"));
}

TEST_F(MenuTest, AddItemPlacesItemsAtTheirIndexClampedIntoTheMenu)
{
    // A position of -1 means the item is expected last; a null log line means nothing may be
    // logged at all.
    struct Case {
        char const* arguments;
        char const* title;
        int position; // -1: the last
        char const* log_line;
    };
    // The index is turned into a number and cut to a whole one: '1' gives 1 and 2.7 gives 2. Out
    // of range it is clamped, -3 to the front and 99 to the end, and the log says so. No index, or
    // null, means the end without a message. Options that are not an object are logged and the
    // item is added all the same.
    Case const cases[] = {
        { "{}", "", -1, nullptr },
        { "{ label: 'First', index: 0 }", "First", 0, nullptr },
        { "{ label: 'Second', index: '1' }", "Second", 1, nullptr },
        { "{ label: 'Third', index: 2.7 }", "Third", 2, nullptr },
        { "{ label: 'Low', index: -3 }", "Low", 0, "Menu addItem: index -3 is below 0, item added first" },
        { "{ label: 'High', index: 99 }", "High", -1, "Menu addItem: index 99 is past the last item, item added at the end" },
        { "{ label: 'Odd', index: 'abc' }", "Odd", -1, "Menu addItem: index abc is not a number, item added at the end" },
        { "{ label: 'End', index: null }", "End", -1, nullptr },
        { "'text'", "", -1, "Menu addItem: options are not an object" },
        { "", "", -1, nullptr },
        { "{ label: null, keys: null }", "", -1, nullptr },
        { "{ label: 12 }", "12", -1, nullptr },
    };
    // One menu serves all rows and grows by an item each time, so positions are those at the time
    // of the row.
    eval("var file = Pontis.Menu.getItem('File').submenu");
    auto file = native("File");
    for (auto const& c : cases) {
        SCOPED_TRACE(c.arguments);
        // Cleared for each row, or the rows that expect an empty log would see the messages of
        // earlier ones.
        log->clear();
        eval(std::string("var added = file.addItem(") + c.arguments + ")");
        auto item = unwrap<MenuItem>("added");
        ASSERT_TRUE(item);
        // Counted after the addition: the first row makes five items six, so the last is at 5.
        std::size_t expected = c.position < 0 ? file->item_count() - 1 : static_cast<std::size_t>(c.position);
        EXPECT_EQ(file->item_at(expected), item->item());
        EXPECT_EQ(item->item()->title(), c.title);
        EXPECT_EQ(item->item()->key_equivalent(), "");
        EXPECT_EQ(item->item()->key_equivalent_modifier_mask(), 0u);
        // File's menu is not at the top level, so no submenu comes with the item.
        EXPECT_EQ(item->item()->submenu(), nullptr);
        if (c.log_line)
            EXPECT_TRUE(log->contains(c.log_line));
        else
            EXPECT_TRUE(log->lines().empty());
    }
}

TEST_F(MenuTest, GetItemByPositionOrTitle)
{
    struct Case {
        char const* key;
        char const* found; // null: nothing
    };
    Case const cases[] = {
        { "-1", nullptr },
        { "5", nullptr },
        { "1.9", "Open" },
        { "-0.5", "New" },
        { "true", "Open" },
        { "false", "New" },
        { "NaN", nullptr },
        { "Infinity", nullptr },
        { "{}", nullptr },
        { "[]", nullptr },
        { "new Number(1)", nullptr },
        { "null", nullptr },
        { "undefined", nullptr },
        { "'Save As'", "Save As\u2026" },
        { "'Save As...'", nullptr },
        { "'Open'", "Open" },
        { "'Open\u2026'", "Open\u2026" },
        { "'close'", nullptr },
        { "'1'", nullptr },
    };
    eval("var file = Pontis.Menu.getItem('File').submenu");
    for (auto const& c : cases) {
        SCOPED_TRACE(c.key);
        // The function keeps item out of the page's globals, and the && passes a missing item
        // through instead of calling getLabel on it.
        Value found = eval(std::string("(function () { var item = file.getItem(") + c.key + "); return item && item.getLabel(); })()");
        EXPECT_EQ(found, c.found ? Value(c.found) : Value {});
    }
}

TEST_F(MenuTest, MenuItemsIsASnapshotAndSeparatorsChain)
{
    // menuItems still has three entries when read anew after the addition, whereas getItem looks
    // into the live menu and finds Tools at 3.
    EXPECT_EQ(eval("var before = Pontis.Menu.menuItems; Pontis.Menu.addItem({ label: 'Tools' });"
                   "[before.length, Pontis.Menu.menuItems.length, Pontis.Menu.getItem(3).getLabel()]"),
        Value(Array { 3, 3, "Tools" }));
    EXPECT_EQ(menus->main_menu()->item_count(), 4u);
    EXPECT_EQ(eval("Pontis.Menu.menuItems.map(function (i) { return i.getLabel(); })"), Value(Array { "Pontis", "File", "Edit" }));

    // addSeparator answers the menu itself and not the new separator, which is what makes the
    // chain possible.
    EXPECT_EQ(eval("var edit = Pontis.Menu.getItem('Edit').submenu; edit.addSeparator().addSeparator() === edit"), Value(true));
    EXPECT_EQ(titles(*native("Edit")), (std::vector<std::string> { "Copy", "---", "---" }));
}

TEST_F(MenuTest, EnabledChangesOnlyForTrueOrFalse)
{
    struct Case {
        char const* value;
        bool expected;
    };
    // The rows run in order on one item, and each starts from the state the last one left. 2
    // changes nothing and Copy stays enabled as it began; 'true', null, undefined and {} leave the
    // false set before them. The numbers 0 and 1 count as false and true, but -1 does not count,
    // so the false from 0 remains.
    Case const cases[] = {
        { "2", true },
        { "false", false },
        { "'true'", false },
        { "null", false },
        { "undefined", false },
        { "{}", false },
        { "true", true },
        { "0", false },
        { "-1", false },
        { "1", true },
    };
    eval("var copy = Pontis.Menu.getItem('Edit').submenu.getItem('Copy')");
    auto copy = native("Edit", "Copy");
    for (auto const& c : cases) {
        SCOPED_TRACE(c.value);
        eval(std::string("copy.enabled = ") + c.value);
        EXPECT_EQ(eval("copy.enabled"), Value(c.expected));
        // This is the stored state. The Edit menu enables its items automatically and would
        // recompute it on opening, so the menu is not opened here.
        EXPECT_EQ(copy->is_enabled(), c.expected);
    }
    // A fresh wrapper of a disabled item reports it.
    EXPECT_EQ(eval("Pontis.Menu.getItem('File').submenu.getItem('Close').enabled"), Value(false));
}

TEST_F(MenuTest, EnableTurnsAutomaticEnablingOffForTheWholeMenu)
{
    auto file = native("File");
    eval("var file = Pontis.Menu.getItem('File').submenu");
    // Through the property alone the menu still recomputes its items.
    eval("file.getItem('New').enabled = false");
    EXPECT_FALSE(native("File", "New")->is_enabled());
    // Opening recomputes the states. New has an action, so the false set through the property is
    // lost.
    file->open();
    EXPECT_TRUE(native("File", "New")->is_enabled());

    eval("file.getItem('Open').enable(false)");
    // Unlike the property, enable() switches off the automatic enabling of the menu holding the
    // item, so the state survives the next opening.
    EXPECT_FALSE(file->autoenables_items());
    file->open();
    EXPECT_FALSE(native("File", "Open")->is_enabled());
    // A disabled item refuses the click.
    EXPECT_FALSE(native("File", "Open")->click());
    // The other items keep the states they had.
    EXPECT_TRUE(native("File", "New")->is_enabled());
    // Close was disabled from the start and stays so, now that the menu computes nothing.
    EXPECT_FALSE(native("File", "Close")->is_enabled());
    // The switch concerns the item's own menu; its neighbour Edit goes on as before.
    EXPECT_TRUE(native("Edit")->autoenables_items());

    // An item in no menu is only given the state.
    eval("var loose = file.getItem('Save As'); loose.remove(); loose.enable(false)");
    // The item was taken out before enable(false), so there was no menu to switch and just its own
    // state changed.
    auto loose = unwrap<MenuItem>("loose")->item();
    EXPECT_EQ(loose->menu(), nullptr);
    EXPECT_FALSE(loose->is_enabled());
    EXPECT_EQ(eval("loose.enabled"), Value(false));
}

TEST_F(MenuTest, InAMenuThatEnablesItsItemsTheMenuDecides)
{
    eval("var file = Pontis.Menu.getItem('File').submenu;"
         "var print = file.addItem({ label: 'Print', keys: 'cmd+p' }, function () { calls.push('print'); });"
         "var plain = file.addItem({ label: 'Next', keys: 'n' }, function () { calls.push('next'); });"
         "print.enabled = false");
    // The rest rests on the menu deciding; were it switched off, print.enabled = false would hold
    // and the key below would do nothing.
    ASSERT_TRUE(native("File")->autoenables_items());
    // Print has an action, and that outweighs the false the page set.
    EXPECT_TRUE(native("File", "Print")->shows_enabled());
    // Both ways of choosing the item run the callback, which accounts for the two 'print' entries
    // at the end.
    EXPECT_TRUE(menus->press_key("p", Cmd));
    EXPECT_TRUE(native("File", "Print")->click());
    // A key equivalent without a modifier is a key equivalent all the same.
    EXPECT_TRUE(menus->press_key("n", 0));
    // The modifiers must match exactly: n alone is set, so n with Cmd finds no item and adds
    // nothing to calls.
    EXPECT_FALSE(menus->press_key("n", Cmd));
    EXPECT_EQ(eval("calls"), Value(Array { "print", "print", "next" }));
}

TEST_F(MenuTest, AStatusMenusKeysAreNotTheMainMenus)
{
    // The menu is attached to nothing, and press_key looks for its keys in the main menu's tree,
    // so cmd+h finds no taker.
    eval("var tray = Pontis.Menu.create('Tray', 'statusbar');"
         "tray.addItem({ label: 'Hide', keys: 'cmd+h' }, function () { calls.push('hide'); })");
    EXPECT_FALSE(menus->press_key("h", Cmd));
    EXPECT_EQ(eval("calls"), Value(Array {}));
}

TEST_F(MenuTest, ASubmenusLabelIsWhatItsEntryShows)
{
    // The label is set on the submenu, but titles() reads the entries. The item holding the
    // submenu must take on the new title, and look-ups must find it by that.
    eval("Pontis.Menu.getItem('File').submenu.setLabel('Document')");
    EXPECT_EQ(titles(*menus->main_menu()), (std::vector<std::string> { "Pontis", "Document", "Edit" }));
    EXPECT_EQ(eval("Pontis.Menu.getItem('Document').submenu.getItem('New').getLabel()"), Value("New"));
}

TEST_F(MenuTest, AClickCallsOnlyTheCallback)
{
    auto quit = native("Pontis", "Quit Pontis");
    EXPECT_TRUE(quit->click());
    EXPECT_TRUE(menus->press_key("q", Cmd));
    // One run for the click and one for the key: until the page sets a callback, the native action
    // is in charge.
    EXPECT_EQ(quit_runs, 2);

    // Strict mode matters here: sloppy code would see the global object even if the callback were
    // called without a this.
    eval("var quit = Pontis.Menu.getItem('Pontis').submenu.getItem('Quit Pontis');"
         "quit.callback = function () { 'use strict'; calls.push([arguments.length, this === globalThis]); }");
    EXPECT_TRUE(quit->click());
    EXPECT_TRUE(menus->press_key("q", Cmd));
    // Still 2, as the callback replaces the native action instead of running beside it.
    EXPECT_EQ(quit_runs, 2);
    EXPECT_EQ(eval("calls"), Value(Array { Array { 0, true }, Array { 0, true } }));

    // Items added with and without a function; the page keeps neither.
    eval("var tray = Pontis.Menu.create('Tray', 'statusbar');"
         "var plain = tray.addItem({ label: 'Plain' });"
         "var withFunction = tray.addItem({ label: 'Fn' }, function () { calls.push('fn'); });"
         "var notFunction = tray.addItem({ label: 'Five' }, 5);");
    // The native items are kept in C++, so they can be clicked after the page has let go of its
    // wrappers.
    auto plain = unwrap<MenuItem>("plain")->item();
    auto with_function = std::dynamic_pointer_cast<FakeMenuItem>(unwrap<MenuItem>("withFunction")->item());
    auto not_function = std::dynamic_pointer_cast<FakeMenuItem>(unwrap<MenuItem>("notFunction")->item());
    // An item added without a function has an action too, so its click succeeds although no
    // callback runs.
    EXPECT_TRUE(plain->has_action());
    // callback gives back whatever was passed, here 5, function or not.
    EXPECT_EQ(eval("[typeof plain.callback, notFunction.callback]"), Value(Array { "undefined", 5 }));
    // Clears calls as well, so what follows shows the later clicks alone.
    eval("tray = plain = withFunction = notFunction = undefined; calls = []");
    page.collect_garbage();

    EXPECT_TRUE(std::dynamic_pointer_cast<FakeMenuItem>(plain)->click());
    // A callback that is not a function is passed over on a click: nothing is called and nothing
    // is thrown.
    EXPECT_TRUE(not_function->click());
    EXPECT_EQ(eval("calls"), Value(Array {}));
    EXPECT_TRUE(with_function->click());
    EXPECT_EQ(eval("calls"), Value(Array { "fn" }));
    EXPECT_FALSE(page.last_exception());
}

TEST_F(MenuTest, LabelsChecksSubmenusKeysAndRemoval)
{
    auto copy = native("Edit", "Copy");
    eval("var edit = Pontis.Menu.getItem('Edit').submenu; var copy = edit.getItem('Copy')");
    // null and a missing argument leave the label alone, so the first call's text remains.
    EXPECT_EQ(eval("copy.setLabel('Copy All'); copy.setLabel(null); copy.setLabel(); copy.getLabel()"), Value("Copy All"));
    EXPECT_EQ(copy->title(), "Copy All");

    // The flag is judged as script judges truth, so the string 'yes' checks the item although it
    // is not a boolean.
    for (auto const& [flag, state] : std::vector<std::pair<char const*, int>> { { "true", 1 }, { "0", 0 }, { "'yes'", 1 }, { "''", 0 } }) {
        SCOPED_TRACE(flag);
        eval(std::string("copy.setChecked(") + flag + ")");
        EXPECT_EQ(copy->state(), state);
    }

    // The second call answers the first submenu, so the title stays More.
    EXPECT_EQ(eval("var more = copy.addSubmenu('More'); more === copy.addSubmenu('Other') && more === copy.submenu"), Value(true));
    ASSERT_TRUE(copy->submenu());
    EXPECT_EQ(copy->submenu()->title(), "More");
    // A submenu made this way does not enable its items automatically, unlike the menus of the
    // main tree.
    EXPECT_FALSE(copy->submenu()->autoenables_items());
    eval("Pontis.Menu.getItem('Pontis').submenu.getItem('About Pontis').addSubmenu()");
    EXPECT_EQ(native("Pontis", "About Pontis")->submenu()->title(), "");

    eval("copy.setKey('cmd+shift+c')");
    EXPECT_EQ(copy->key_equivalent(), "c");
    // The key text is read as in addItem: the last character is the key and the names before it
    // give the mask.
    EXPECT_EQ(copy->key_equivalent_modifier_mask(), Shift | Cmd);
    eval("copy.setKey(null)");
    // null clears key and modifiers together, so no mask is left behind from the earlier key.
    EXPECT_EQ(copy->key_equivalent(), "");
    EXPECT_EQ(copy->key_equivalent_modifier_mask(), 0u);

    // A second remove() does nothing. The wrapper outlives the removal and still answers its
    // label, but the menu no longer finds the item.
    EXPECT_EQ(eval("copy.remove(); copy.remove(); [copy.getLabel(), edit.getItem('Copy All')]"), Value(Array { "Copy All", Value {} }));
    EXPECT_EQ(native("Edit")->item_count(), 0u);
    EXPECT_EQ(copy->menu(), nullptr);

    eval("Pontis.Menu.setLabel('Main'); Pontis.Menu.setLabel(null)");
    // As with items, null does not clear a menu's title.
    EXPECT_EQ(menus->main_menu()->title(), "Main");
}

TEST_F(MenuTest, RemoveItemFindsItemsAsGetItemDoes)
{
    auto file = unwrap<Menu>("Pontis.Menu.getItem('File').submenu");
    EXPECT_EQ(file->remove_item(Value(0)), file->menu());
    EXPECT_EQ(file->remove_item(Value("Save As")), file->menu());
    EXPECT_EQ(file->remove_item(Value(true)), file->menu());
    EXPECT_EQ(titles(*file->menu()), (std::vector<std::string> { "Open", "Close" }));
    // With two items left, 2 is just past the end. None of these keys may remove anything, as the
    // unchanged titles below confirm.
    for (Value const& key : { Value(99), Value(-1), Value(2), Value("Nothing"), Value(Dictionary {}), Value {} }) {
        SCOPED_TRACE(testing::PrintToString(key));
        EXPECT_EQ(file->remove_item(key), nullptr);
    }
    EXPECT_TRUE(log->contains("Menu removeItem: no item for 99"));
    EXPECT_EQ(titles(*file->menu()), (std::vector<std::string> { "Open", "Close" }));
}

TEST_F(MenuTest, PoppedUpMenuReportsTheChoiceThenRunsItsAction)
{
    std::vector<std::string> order;
    auto menu = menus->create_menu("Contextual Menu");
    // Otherwise Inspect, which has an action, would count as enabled whatever it was set to.
    menu->set_autoenables_items(false);
    add(*menu, "Reload", [&] { order.push_back("action"); });
    add(*menu, "Inspect", [&] { order.push_back("inspect"); })->set_enabled(false);
    auto done = [&](std::shared_ptr<platform::MenuItem> const& chosen) { order.push_back(chosen ? chosen->title() : "none"); };

    menus->pop_up(menu, { 10, 20 }, nullptr, done);
    ASSERT_EQ(menus->pop_ups().size(), 1u);
    EXPECT_EQ(menus->pop_ups().front().location.y, 20);
    // The listener hears of the choice before the item's action runs, hence "Reload" ahead of
    // "action".
    menus->answer_pop_up(menu->item_at(0));
    menus->pop_up(menu, {}, nullptr, done);
    // Closing without a choice is reported as null and runs no action.
    menus->answer_pop_up(nullptr);
    menus->pop_up(menu, {}, nullptr, done);
    // Choosing a disabled item counts as no choice: the listener gets null and "inspect" never
    // appears.
    menus->answer_pop_up(menu->item_at(1));
    EXPECT_EQ(order, (std::vector<std::string> { "Reload", "action", "none", "none" }));
    EXPECT_TRUE(menus->pop_ups().empty());
    EXPECT_EQ(menu->size().height, 2 * 8 + 2 * 22);
}

TEST_F(MenuTest, WrappersGoWithTheirMenusAndGiveTheContextBack)
{
    // A menu wrapped natively (no script object) with an item that has a
    // submenu, and a menu the page made, with an item whose callback refers
    // back to the menu. The main menu stays in use by the page.
    auto extra = std::dynamic_pointer_cast<FakeMenu>(menus->create_menu("Extra"));
    add(*extra, "Plain");
    add(*submenu(*extra, "More"), "Inner");
    // The returned wrapper is dropped at once, so from here on nothing in the test or the page
    // holds it.
    ASSERT_TRUE(Menu::for_menu(page.context(), extra));
    // keep holds the main menu's wrapper through the teardown, while tray is cleared so that the
    // page has no variable left for that menu.
    eval("var keep = Pontis.Menu; var tray = Pontis.Menu.create('Tray', 'statusbar');"
         "tray.addItem({ label: 'A' }, function () { calls.push(tray); }); tray = undefined");
    page.collect_garbage();
    // Alive while their menus are: the slots hold them.
    EXPECT_EQ(log->count("Menu Deallocated"), 0u);
    EXPECT_EQ(log->count("Menu Item Deallocated"), 0u);
    int const retains = contexts->retains(page.context());
    // Four for the main menu and its submenus, two for Extra and More, one for Tray. Items take no
    // context of their own, or the number would be higher.
    EXPECT_EQ(retains, 4 + 2 + 1);

    // The menus go first: as long as they exist they hold their wrappers, and a collection alone
    // frees none, as checked above.
    menus->tear_down();
    page.collect_garbage();
    // Extra, More and Tray; Plain, More, Inner and A.
    EXPECT_EQ(log->count("Menu Deallocated"), 3u);
    EXPECT_EQ(log->count("Menu Item Deallocated"), 4u);
    // One release for each of the three menus gone; the main menu and its submenus are kept in use
    // and give nothing back.
    EXPECT_EQ(contexts->releases(page.context()), 3);
    // Retains are counted, not balanced against releases, so an unchanged number means the
    // teardown took the context no further time.
    EXPECT_EQ(contexts->retains(page.context()), retains);
}
