// The behaviour cases every backend passes. Frames stay on the screen (1440
// by 900 points on both backends here): what a display does with frames off
// its screens is the backend's own (platform::fit_to_screens on X).
//
// Not in the table, because the backends still answer differently:
// - a frame off the screens: GTK fits it (platform::fit_to_screens), the
//   fake keeps it as given;
// - the style mask: GTK's buttons follow it (no Closable, no close button),
//   the fake's buttons are enabled or not on their own;
// - full screen and the maximum size: the fake grows only up to it, GTK
//   covers the screen;
// - a second close(): GTK tells WillClose again, the fake once;
// - is_visible() of a miniaturised window: false on GTK, true on the fake.

#include "backend.h"

#include "platform/frame_limits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace pontis::conformance {

namespace {

using platform::Rect;
using platform::WindowNotice;

// One row of the table below. The case is a plain function pointer, so it can carry no state of
// its own: what it touches comes through the Backend it is handed.
struct Case {
    char const* name;
    void (*run)(Backend&);
};

// What a window tells its observers, in order.
struct Notices {
    // Subscribes at once, so only notices sent after construction are heard; a case that shows its
    // window first leaves those notices out. The observer captures `this`, so the object must stay
    // where it was built. The window is held by reference and must outlive it, which the cases
    // ensure by declaring the window first.
    explicit Notices(platform::Window& window)
        : m_window(window)
    {
        m_id = window.add_observer([this](WindowNotice notice, platform::Window&) { heard.push_back(notice); });
    }
    ~Notices() { stop(); }
    void stop()
    {
        // An id of 0 stands for "not subscribed". That makes a second stop() harmless, as when a
        // case stops early and the destructor then calls it again.
        if (m_id)
            m_window.remove_observer(m_id);
        m_id = 0;
    }
    // The notices heard since the last call, and only those of `kinds` when given.
    std::vector<WindowNotice> take(std::initializer_list<WindowNotice> kinds = {})
    {
        std::vector<WindowNotice> out;
        for (auto notice : heard) {
            // With no kinds given each notice passes; otherwise only the listed ones do, still in
            // the order they were heard.
            if (kinds.size() == 0 || std::find(kinds.begin(), kinds.end(), notice) != kinds.end())
                out.push_back(notice);
        }
        // The whole record goes, including notices the filter left out. A later take() cannot ask
        // for them: one that asks for DidMove loses a DidResize heard before it.
        heard.clear();
        return out;
    }

    // In order of delivery with repeats kept, so a notice sent twice fails a comparison with a
    // list that names it once.
    std::vector<WindowNotice> heard;

private:
    platform::Window& m_window;
    platform::Window::ObserverId m_id { 0 };
};

using Heard = std::vector<WindowNotice>;

// Reads the frame twice after each change: straight after set_frame(), when the window must
// already answer with the new frame, and again once the display has had its say.
void frame_is_what_was_set(Backend& backend)
{
    auto window = backend.make_window({ 100, 100, 600, 400 });
    EXPECT_EQ(window->frame(), (Rect { 100, 100, 600, 400 }));
    // The frames stay on the 1440 by 900 screen, or a backend that fits frames would change them.
    // The last one ends at 800 + 600 = 1400 across and 420 + 460 = 880 down.
    Rect const frames[] = { { 200, 150, 640, 480 }, { 0, 0, 320, 240 }, { 800, 420, 600, 460 } };
    for (auto const& frame : frames) {
        window->set_frame(frame, false);
        EXPECT_EQ(window->frame(), frame);
        // The display's answer changes nothing.
        backend.settle();
        EXPECT_EQ(window->frame(), frame);
    }
}

// Each step starts from the frame the step before it left, so the order of the rows matters.
void notices_follow_the_frame(Backend& backend)
{
    auto window = backend.make_window({ 100, 100, 600, 400 });
    Notices notices(*window);
    struct Step {
        Rect frame;
        Heard expected;
    };
    // From 100,100 600x400 the first row changes only the origin, and the second only the size.
    // The third changes both and expects the resize to be told before the move. The fourth repeats
    // the third's frame and expects silence.
    Step const steps[] = {
        { { 150, 120, 600, 400 }, { WindowNotice::DidMove } },
        { { 150, 120, 700, 420 }, { WindowNotice::DidResize } },
        { { 90, 60, 500, 300 }, { WindowNotice::DidResize, WindowNotice::DidMove } },
        { { 90, 60, 500, 300 }, {} },
    };
    for (auto const& step : steps) {
        window->set_frame(step.frame, false);
        // Lets late answers from the display arrive before the count, so that a move told once by
        // the call and again by the display would show up as two notices.
        backend.settle();
        EXPECT_EQ(notices.take({ WindowNotice::DidMove, WindowNotice::DidResize }), step.expected)
            << step.frame.x << "," << step.frame.y << " " << step.frame.width << "x" << step.frame.height;
    }
    // The last change moves and resizes the window, yet nothing may be heard once the observer is
    // gone. take() is called without kinds here, so a notice of another kind would fail too.
    notices.stop();
    window->set_frame({ 10, 10, 400, 300 }, false);
    backend.settle();
    EXPECT_TRUE(notices.take().empty());
}

// set_origin() must keep 600 by 400 and tell of a move only. A backend that sent the whole frame
// as new would add a DidResize and fail.
void origin_moves_keep_the_size(Backend& backend)
{
    auto window = backend.make_window({ 100, 100, 600, 400 });
    Notices notices(*window);
    window->set_origin({ 300, 200 });
    backend.settle();
    EXPECT_EQ(window->frame(), (Rect { 300, 200, 600, 400 }));
    EXPECT_EQ(notices.take({ WindowNotice::DidMove, WindowNotice::DidResize }), Heard { WindowNotice::DidMove });
}

void size_limits_are_kept(Backend& backend)
{
    auto window = backend.make_window({ 100, 100, 600, 400 });
    // A new window is unbounded: the minimum is zero both ways and the maximum is UnlimitedSize
    // both ways.
    EXPECT_EQ(window->min_size(), (platform::Size { 0, 0 }));
    EXPECT_EQ(window->max_size(), (platform::Size { platform::UnlimitedSize, platform::UnlimitedSize }));
    window->set_min_size({ 200, 100 });
    window->set_max_size({ 800, 600 });
    backend.settle();
    EXPECT_EQ(window->min_size(), (platform::Size { 200, 100 }));
    EXPECT_EQ(window->max_size(), (platform::Size { 800, 600 }));
    // Limits bound the user's resizing, not the frame the window has.
    EXPECT_EQ(window->frame(), (Rect { 100, 100, 600, 400 }));
}

void title_is_what_was_set(Backend& backend)
{
    auto window = backend.make_window({ 100, 100, 600, 400 });
    EXPECT_EQ(window->title(), "");
    // The second title has characters outside ASCII and must come back byte for byte. The last one
    // clears a title that was set, which is not the same as never having had one.
    for (std::string title : { "Notes", "Réunion — 2 ✓", "" }) {
        window->set_title(title);
        EXPECT_EQ(window->title(), title);
    }
}

// Centering uses the visible part of the main screen, not the whole of it, so a panel along one
// edge shifts the result.
void center_puts_the_window_mid_screen(Backend& backend)
{
    auto visible = backend.screen().main_visible_frame();
    // ASSERT leaves the case here when there is no main screen, since the lines below dereference
    // the optional.
    ASSERT_TRUE(visible);
    auto window = backend.make_window({ 10, 10, 600, 400 });
    window->center();
    backend.settle();
    // Half of the spare room goes on each side. A visible frame of 0,0 1440x900 would give x =
    // (1440 - 600) / 2 = 420 and y = (900 - 400) / 2 = 250. The window's first origin, 10,10,
    // plays no part.
    Rect expected { visible->x + (visible->width - 600) / 2, visible->y + (visible->height - 400) / 2, 600, 400 };
    EXPECT_EQ(window->frame(), expected);
    // The shared helper must agree with what the window did, so the two cannot drift apart.
    EXPECT_EQ(platform::centered({ 10, 10, 600, 400 }, *visible), expected);
}

// Follows one name through two windows. The first takes it and gets the saved frame, the second is
// refused while the first is open, and the second gets it once the first has closed. The three
// frames differ, so the frame a window ends up with shows which step it came from.
void autosave_name_of_an_open_window_is_refused(Backend& backend)
{
    Rect const saved_frame { 120, 140, 640, 420 };
    Rect const second_frame { 300, 200, 500, 300 };
    // The frame has to be saved before the name is set, because setting the name is what restores
    // it.
    backend.saved_frames().save("Main", saved_frame);
    auto first = backend.make_window({ 100, 100, 600, 400 });
    first->set_frame_autosave_name("Main");
    EXPECT_EQ(first->frame(), saved_frame);
    // Changes what "Main" stands for while the first window holds it. This is the frame the second
    // window must get at the end, not the 120,140 one saved at the start.
    first->set_frame({ 80, 90, 610, 410 }, false);
    auto second = backend.make_window(second_frame);
    // Taken, the name would bring the first window's frame.
    second->set_frame_autosave_name("Main");
    EXPECT_EQ(second->frame(), second_frame);
    // An empty name is no name: never refused, and it restores nothing.
    second->set_frame_autosave_name("");
    first->set_frame_autosave_name("");
    // The first window gave the name up on the line before, so it can take it again. The second
    // has no claim on it, because its own attempt was refused.
    first->set_frame_autosave_name("Main");
    EXPECT_EQ(second->frame(), second_frame);
    // A closed window lets its name go.
    first->close();
    second->set_frame_autosave_name("Main");
    EXPECT_EQ(second->frame(), (Rect { 80, 90, 610, 410 }));
}

// The saved frame replaces both origin and size as soon as the name is set: the check comes with
// no settle() and no showing of the window in between.
void autosave_restores_the_saved_frame(Backend& backend)
{
    backend.saved_frames().save("Document", { 220, 180, 700, 500 });
    auto window = backend.make_window({ 0, 0, 400, 300 });
    window->set_frame_autosave_name("Document");
    EXPECT_EQ(window->frame(), (Rect { 220, 180, 700, 500 }));
}

void autosave_saves_frame_changes(Backend& backend)
{
    auto window = backend.make_window({ 100, 100, 600, 400 });
    window->set_frame_autosave_name("Inspector");
    // Two changes in a row through different calls. The saved frame must combine them: the origin
    // 60,70 from set_origin() and the size 610x420 from set_frame(). Saving only on set_frame()
    // would leave 40,50.
    window->set_frame({ 40, 50, 610, 420 }, false);
    window->set_origin({ 60, 70 });
    // By the time the window has closed the frame is saved.
    window->close();
    EXPECT_EQ(backend.saved_frames().frame("Inspector", {}), (Rect { 60, 70, 610, 420 }));
    // Without a name nothing is saved.
    auto other = backend.make_window({ 100, 100, 600, 400 });
    other->set_frame({ 1, 2, 300, 200 }, false);
    other->close();
    EXPECT_EQ(backend.saved_frames().frame("", {}), std::nullopt);
}

// Closes a window while it covers the screen and expects the frame from before full screen to have
// been saved. Otherwise the next window of that name would open as large as the screen.
void full_screen_frames_are_not_saved(Backend& backend)
{
    auto screen = backend.screen().main_frame();
    ASSERT_TRUE(screen);
    Rect const frame { 100, 100, 600, 400 };
    auto window = backend.make_window(frame);
    window->set_frame_autosave_name("Full");
    window->make_key_and_order_front();
    Notices notices(*window);
    window->toggle_full_screen();
    // Full screen covers the main frame, not just the visible part, and the window reports it as
    // soon as toggle_full_screen() returns.
    EXPECT_EQ(window->frame(), *screen);
    EXPECT_TRUE(window->style_mask() & platform::StyleMaskFullScreen);
    // This take() also drops whatever else was heard on the way in, so the later one starts from
    // an empty record.
    EXPECT_EQ(notices.take({ WindowNotice::WillEnterFullScreen, WindowNotice::DidEnterFullScreen }),
        (Heard { WindowNotice::WillEnterFullScreen, WindowNotice::DidEnterFullScreen }));
    window->close();
    EXPECT_EQ(backend.saved_frames().frame("Full", {}), frame);
    // Closing does not end full screen. The window comes back still covering the screen, so the
    // next toggle leaves full screen instead of entering it.
    window->make_key_and_order_front();
    window->toggle_full_screen();
    // The frame from before full screen must survive the close as well as the toggle, both in the
    // window and in the saved frames.
    EXPECT_EQ(window->frame(), frame);
    EXPECT_FALSE(window->style_mask() & platform::StyleMaskFullScreen);
    EXPECT_EQ(notices.take({ WindowNotice::WillExitFullScreen, WindowNotice::DidExitFullScreen }),
        (Heard { WindowNotice::WillExitFullScreen, WindowNotice::DidExitFullScreen }));
}

// is_full_screen() as each notice of the transition finds it: not yet at
// WillEnter, already at DidEnter, still at WillExit, no more at DidExit.
void full_screen_state_follows_the_notices(Backend& backend)
{
    auto window = backend.make_window({ 100, 100, 600, 400 });
    window->make_key_and_order_front();
    std::vector<std::pair<WindowNotice, bool>> seen;
    auto id = window->add_observer([&seen](WindowNotice notice, platform::Window& w) {
        switch (notice) {
        case WindowNotice::WillEnterFullScreen:
        case WindowNotice::DidEnterFullScreen:
        case WindowNotice::WillExitFullScreen:
        case WindowNotice::DidExitFullScreen:
            // The state is read inside the observer, while the notice is being delivered. Reading
            // it after toggle_full_screen() returned could not tell when it had changed.
            seen.emplace_back(notice, w.is_full_screen());
            break;
        default:
            break;
        }
    });
    EXPECT_FALSE(window->is_full_screen());
    window->toggle_full_screen();
    EXPECT_TRUE(window->is_full_screen());
    window->toggle_full_screen();
    EXPECT_FALSE(window->is_full_screen());
    // `seen` is declared after the window and so is destroyed before it. Taking the observer off
    // here keeps a notice sent by the close below, or by the window's end, from writing to a
    // vector that is gone.
    window->remove_observer(id);
    using Seen = std::vector<std::pair<WindowNotice, bool>>;
    EXPECT_EQ(seen,
        (Seen { { WindowNotice::WillEnterFullScreen, false }, { WindowNotice::DidEnterFullScreen, true },
            { WindowNotice::WillExitFullScreen, true }, { WindowNotice::DidExitFullScreen, false } }));
    window->close();
}

// Checks that a window goes down once and comes back by being ordered to the front.
void miniaturising_tells_the_observers(Backend& backend)
{
    auto window = backend.make_window({ 100, 100, 600, 400 });
    window->make_key_and_order_front();
    Notices notices(*window);
    EXPECT_FALSE(window->is_miniaturized());
    window->miniaturize();
    EXPECT_TRUE(window->is_miniaturized());
    // The window is already miniaturised, so this call must tell nothing. The list expected below
    // has one WillMiniaturize and one DidMiniaturize for the two calls.
    window->miniaturize();
    window->make_key_and_order_front();
    EXPECT_FALSE(window->is_miniaturized());
    EXPECT_EQ(notices.take({ WindowNotice::WillMiniaturize, WindowNotice::DidMiniaturize, WindowNotice::DidDeminiaturize }),
        (Heard { WindowNotice::WillMiniaturize, WindowNotice::DidMiniaturize, WindowNotice::DidDeminiaturize }));
}

// A window is made hidden and becomes visible only when ordered to the front. order_out() hides it
// in a way that can be undone, without closing it.
void shown_windows_hide_and_close(Backend& backend)
{
    auto window = backend.make_window({ 100, 100, 600, 400 });
    EXPECT_FALSE(window->is_visible());
    window->make_key_and_order_front();
    EXPECT_TRUE(window->is_visible());
    window->order_out();
    EXPECT_FALSE(window->is_visible());
    window->make_key_and_order_front();
    // Made after the window was shown and hidden, so the record covers the close alone. WillClose
    // must be in it exactly once.
    Notices notices(*window);
    window->close();
    EXPECT_FALSE(window->is_visible());
    EXPECT_EQ(notices.take({ WindowNotice::WillClose }), Heard { WindowNotice::WillClose });
}

// ^ Menus.

std::vector<std::string> titles(platform::Menu const& menu)
{
    // Writes a menu as a list of strings, with "-" for a separator, so one comparison checks the
    // number of items, their order and where the separators are. menu_with() reads the same
    // notation.
    std::vector<std::string> out;
    for (auto const& item : menu.items())
        out.push_back(item->is_separator() ? "-" : item->title());
    return out;
}

// A menu titled `title` holding new items titled `items` ("-" for a
// separator), in order.
std::shared_ptr<platform::Menu> menu_with(platform::Menus& menus, std::string const& title, std::vector<std::string> const& items)
{
    auto menu = menus.create_menu(title);
    for (auto const& item : items)
        EXPECT_TRUE(menu->add_item(item == "-" ? menus.create_separator() : menus.create_item(item, "")));
    return menu;
}

// Pins the defaults of a menu and an item that belong to nothing yet, then changes the item's
// properties and reads each one back.
void new_items_start_plain(Backend& backend)
{
    auto& menus = backend.menus();
    auto menu = menus.create_menu("File");
    EXPECT_EQ(menu->title(), "File");
    EXPECT_EQ(menu->item_count(), 0u);
    EXPECT_TRUE(menu->autoenables_items());
    EXPECT_EQ(menu->supermenu(), nullptr);
    auto item = menus.create_item("Quit", "q");
    EXPECT_EQ(item->title(), "Quit");
    EXPECT_EQ(item->key_equivalent(), "q");
    // The key "q" brings no modifier with it: the mask stays 0 until a caller sets one.
    EXPECT_EQ(item->key_equivalent_modifier_mask(), 0u);
    EXPECT_TRUE(item->is_enabled());
    EXPECT_EQ(item->state(), platform::ItemStateOff);
    EXPECT_FALSE(item->is_separator());
    EXPECT_FALSE(item->has_action());
    EXPECT_EQ(item->submenu(), nullptr);
    EXPECT_EQ(item->menu(), nullptr);
    EXPECT_TRUE(menus.create_separator()->is_separator());

    item->set_title("Quit Notes");
    // The capital is kept as given, even with Shift in the mask set next; the key is not folded to
    // lower case.
    item->set_key_equivalent("Q");
    item->set_key_equivalent_modifier_mask(platform::ModifierCommand | platform::ModifierShift);
    item->set_enabled(false);
    item->set_state(platform::ItemStateOn);
    // An action that does nothing still counts as one, so has_action() tells whether an action is
    // set, not what it does. Empty braces take it away again.
    item->set_action([] {});
    EXPECT_EQ(item->title(), "Quit Notes");
    EXPECT_EQ(item->key_equivalent(), "Q");
    EXPECT_EQ(item->key_equivalent_modifier_mask(), platform::ModifierCommand | platform::ModifierShift);
    EXPECT_FALSE(item->is_enabled());
    EXPECT_EQ(item->state(), platform::ItemStateOn);
    EXPECT_TRUE(item->has_action());
    item->set_action({});
    EXPECT_FALSE(item->has_action());
}

void items_go_where_they_are_inserted(Backend& backend)
{
    auto& menus = backend.menus();
    auto menu = menu_with(menus, "File", { "Open", "Close" });
    auto open = menu->item_at(0);
    auto close = menu->item_at(1);
    auto save = menus.create_item("Save", "");
    // Index 1 is where the new item ends up. "Close", which was there, moves to index 2.
    EXPECT_TRUE(menu->insert_item(save, 1));
    EXPECT_EQ(titles(*menu), (std::vector<std::string> { "Open", "Save", "Close" }));
    // Pointer comparisons: the menu must hand back the very items that were added, not copies with
    // the same title.
    EXPECT_EQ(menu->item_at(0), open);
    EXPECT_EQ(menu->item_at(2), close);
    // With three items, index 3 is one past the last. Asking for it gives null and is no error.
    EXPECT_EQ(menu->item_at(3), nullptr);
    EXPECT_EQ(open->menu(), menu);

    struct Refusal {
        char const* why;
        std::shared_ptr<platform::MenuItem> item;
        std::size_t index;
    };
    auto other = menus.create_menu("Other");
    // The menu holds three items, so 4 is the first index out of range. Indexes 0 and 3 would do
    // for a new item, so the last two rows are refused only because the item is already in the
    // menu.
    Refusal const refusals[] = {
        { "an index past the end", menus.create_item("Late", ""), 4 },
        { "an item already in this menu", open, 0 },
        { "an item already in this menu, at the end", close, 3 },
    };
    for (auto const& refusal : refusals) {
        EXPECT_FALSE(menu->insert_item(refusal.item, refusal.index)) << refusal.why;
        // A refusal must leave the menu as it was. Taking the item out first and then failing to
        // put it back would show here.
        EXPECT_EQ(titles(*menu), (std::vector<std::string> { "Open", "Save", "Close" })) << refusal.why;
    }
    // An item belongs to one menu at a time and is not moved silently; it has to be removed from
    // its menu first.
    EXPECT_FALSE(other->add_item(save)) << "an item of another menu";
    EXPECT_EQ(other->item_count(), 0u);
    // An index equal to the item count is allowed and appends, unlike 4 in the table above.
    EXPECT_TRUE(menu->insert_item(menus.create_item("End", ""), 3)) << "the index of the end";
}

void items_are_found_by_exact_title(Backend& backend)
{
    auto& menus = backend.menus();
    // The indexes are 0 separator, 1 "Copy", 2 separator, 3 untitled and 4 "Copy". Of the two
    // items with the same title, the one at index 1 must be found.
    auto menu = menu_with(menus, "Edit", { "-", "Copy", "-", "", "Copy" });
    auto first = menu->item_at(1);
    auto untitled = menu->item_at(3);
    struct Lookup {
        std::string title;
        std::shared_ptr<platform::MenuItem> expected;
    };
    Lookup const lookups[] = {
        { "Copy", first },
        { "copy", nullptr },
        { "Copy ", nullptr },
        { "Paste", nullptr },
        // Separators have no title to find.
        { "", untitled },
    };
    for (auto const& lookup : lookups)
        EXPECT_EQ(menu->item_with_title(lookup.title), lookup.expected) << '"' << lookup.title << '"';
    // Two separators remain in the menu, and neither may now be found in the untitled item's
    // place.
    menu->remove_item(untitled);
    EXPECT_EQ(menu->item_with_title(""), nullptr);
}

// Removing an item also clears its link to the menu, and that is what lets another menu accept it
// afterwards.
void removed_items_may_go_elsewhere(Backend& backend)
{
    auto& menus = backend.menus();
    auto menu = menus.create_menu("View");
    auto other = menus.create_menu("Window");
    auto a = menus.create_item("A", "");
    auto b = menus.create_item("B", "");
    menu->add_item(a);
    menu->add_item(b);
    menu->remove_item(a);
    EXPECT_EQ(titles(*menu), std::vector<std::string> { "B" });
    EXPECT_EQ(a->menu(), nullptr);
    // Removing what the menu does not hold changes nothing.
    menu->remove_item(a);
    // This menu never held `b`. Clearing the item's link without checking whose it is would cut
    // `b` off from the menu that still lists it.
    other->remove_item(b);
    EXPECT_EQ(titles(*menu), std::vector<std::string> { "B" });
    EXPECT_EQ(b->menu(), menu);
    EXPECT_TRUE(other->add_item(a));
    EXPECT_EQ(a->menu(), other);
}

// Checks that a submenu hangs from one item at most and that no menu can end up below itself; a
// loop would leave code that walks the menus with no end to reach.
void submenus_keep_the_tree_a_tree(Backend& backend)
{
    auto& menus = backend.menus();
    auto top = menus.create_menu("Top");
    auto holder = menus.create_item("Format", "");
    auto sibling = menus.create_item("Font", "");
    auto separator = menus.create_separator();
    top->add_item(holder);
    top->add_item(sibling);
    top->add_item(separator);
    auto sub = menus.create_menu("Format");
    EXPECT_TRUE(holder->set_submenu(sub));
    // `sub` already has a parent at this point, but the parent is this same item, so the call
    // succeeds and changes nothing. The sibling's attempt below is refused.
    EXPECT_TRUE(holder->set_submenu(sub)) << "the same submenu again";
    EXPECT_EQ(holder->submenu(), sub);
    // The supermenu is the menu that holds the item, reached through it, not the item itself.
    EXPECT_EQ(sub->supermenu(), top);
    EXPECT_FALSE(sibling->set_submenu(sub)) << "a submenu with a parent";
    EXPECT_FALSE(separator->set_submenu(menus.create_menu("Nothing"))) << "a separator";
    auto inner = menus.create_item("Inner", "");
    sub->add_item(inner);
    // Top holds "Format", whose submenu holds "Inner". Hanging Top from "Inner" would close the
    // loop, so the check has to look further up than the direct parent.
    EXPECT_FALSE(inner->set_submenu(top)) << "a menu below itself";
    auto deeper = menus.create_menu("Deeper");
    EXPECT_TRUE(inner->set_submenu(deeper));
    EXPECT_EQ(deeper->supermenu(), sub);
    // A submenu's title is what its item shows.
    sub->set_title("Style");
    EXPECT_EQ(holder->title(), "Style");
    // Null detaches the submenu and clears its parent, after which the sibling that was refused
    // above may have it.
    EXPECT_TRUE(holder->set_submenu(nullptr));
    EXPECT_EQ(sub->supermenu(), nullptr);
    EXPECT_TRUE(sibling->set_submenu(sub)) << "a submenu let go";
}

// ^ Preferences.

enum class Write { String, Integer, Bool, Float, Double, Url };

// A value and the setter it goes through. String and Url use `text`; the other kinds use `number`,
// and the field not used stays empty or 0.
struct Written {
    Write kind;
    std::string text;
    double number;
};

bool write(platform::PreferencesStore& store, std::string const& key, Written const& value)
{
    // There is no default label, so a compiler can warn when a new kind is left out here. The
    // return after the switch is for a value outside the enum.
    switch (value.kind) {
    case Write::String:
        return store.set_string(key, value.text);
    case Write::Integer:
        return store.set_integer(key, static_cast<std::int64_t>(value.number));
    case Write::Bool:
        // For a bool any number other than 0 is true.
        return store.set_bool(key, value.number != 0);
    case Write::Float:
        return store.set_float(key, static_cast<float>(value.number));
    case Write::Double:
        return store.set_double(key, value.number);
    case Write::Url:
        return store.set_url(key, value.text);
    }
    return false;
}

// Writes a value by one setter and reads it by each typed getter. The rows share one store and one
// key, so each write must also replace the kind of value the row before it left there.
void preference_reads_convert(Backend& backend)
{
    auto store = backend.preferences();
    // Integer reads stop at these limits instead of wrapping round: the text 99999999999999999999
    // and the double 1e300 both read as max, and their negatives as min.
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    // One write, then what each getter must answer. For the integer, double and bool getters, text
    // that holds no number is no failure: "YES" reads as 0 and 0.
    struct Conversion {
        Written written;
        // Numbers come back as short text: 42 as "42", a true bool as "1", 1e300 as "1e+300". A
        // float 0.1 gives "0.1", not the longer digits of its widened value. Text is returned
        // untouched, with its spaces.
        std::optional<std::string> string;
        // Leading spaces and a sign are accepted, and reading stops at the first character that is
        // no digit: "  -3.5e2 px" gives -3. Doubles are cut towards zero, so -2.75 gives -2.
        std::int64_t integer;
        // Takes the fraction and exponent too, so the same "  -3.5e2 px" is -350 here. A float is
        // widened as stored, which is why 0.1 is expected as 0.1f and not as 0.1.
        double real;
        // Not derived from the integer read: 0.5 is true though its integer is 0, and "YES" and
        // "true" are true with no number in them. "no", "-0" and a path are false.
        bool boolean;
        // Only a stored URL or text that is an absolute path gives one. The path becomes a file
        // URL with its special characters escaped: the space as %20 and # as %23.
        std::optional<std::string> url;
    };
    Conversion const conversions[] = {
        { { Write::String, "12abc", 0 }, "12abc", 12, 12, true, std::nullopt },
        { { Write::String, "  -3.5e2 px", 0 }, "  -3.5e2 px", -3, -350, true, std::nullopt },
        { { Write::String, "+7", 0 }, "+7", 7, 7, true, std::nullopt },
        { { Write::String, "YES", 0 }, "YES", 0, 0, true, std::nullopt },
        { { Write::String, "true", 0 }, "true", 0, 0, true, std::nullopt },
        { { Write::String, "no", 0 }, "no", 0, 0, false, std::nullopt },
        { { Write::String, "0010", 0 }, "0010", 10, 10, true, std::nullopt },
        { { Write::String, "-0", 0 }, "-0", 0, -0.0, false, std::nullopt },
        { { Write::String, "", 0 }, "", 0, 0, false, std::nullopt },
        { { Write::String, "99999999999999999999", 0 }, "99999999999999999999", max, 1e20, true, std::nullopt },
        { { Write::String, "-99999999999999999999", 0 }, "-99999999999999999999", min, -1e20, true, std::nullopt },
        { { Write::String, "/tmp/a b#1", 0 }, "/tmp/a b#1", 0, 0, false, "file:///tmp/a%20b%231" },
        { { Write::Integer, "", 42 }, "42", 42, 42, true, std::nullopt },
        { { Write::Integer, "", -5 }, "-5", -5, -5, true, std::nullopt },
        { { Write::Integer, "", 0 }, "0", 0, 0, false, std::nullopt },
        { { Write::Bool, "", 1 }, "1", 1, 1, true, std::nullopt },
        { { Write::Bool, "", 0 }, "0", 0, 0, false, std::nullopt },
        { { Write::Double, "", 2.75 }, "2.75", 2, 2.75, true, std::nullopt },
        { { Write::Double, "", -2.75 }, "-2.75", -2, -2.75, true, std::nullopt },
        { { Write::Double, "", 1e300 }, "1e+300", max, 1e300, true, std::nullopt },
        { { Write::Double, "", -1e300 }, "-1e+300", min, -1e300, true, std::nullopt },
        { { Write::Double, "", 0.5 }, "0.5", 0, 0.5, true, std::nullopt },
        { { Write::Float, "", 0.1 }, "0.1", 0, static_cast<double>(0.1f), true, std::nullopt },
        { { Write::Url, "https://example.org/a?b", 0 }, "https://example.org/a?b", 0, 0, false, "https://example.org/a?b" },
    };
    for (auto const& c : conversions) {
        // Names the row in a failure message. Rows without text go by their number, so 42 shows as
        // 42.000000.
        std::string what = c.written.text.empty() ? std::to_string(c.written.number) : '"' + c.written.text + '"';
        // Stops the case when a write is refused, since the reads below would otherwise judge the
        // value left by the row before.
        ASSERT_TRUE(write(*store, "key", c.written)) << what;
        EXPECT_EQ(store->string_for_key("key"), c.string) << what;
        EXPECT_EQ(store->integer_for_key("key"), c.integer) << what;
        // This comparison allows for a few units in the last place and takes -0.0 and 0.0 as
        // equal.
        EXPECT_DOUBLE_EQ(store->double_for_key("key"), c.real) << what;
        EXPECT_FLOAT_EQ(store->float_for_key("key"), static_cast<float>(c.real)) << what;
        EXPECT_EQ(store->bool_for_key("key"), c.boolean) << what;
        EXPECT_EQ(store->url_for_key("key"), c.url) << what;
    }
}

void preference_objects_are_plain_values(Backend& backend)
{
    auto store = backend.preferences();
    // A missing key is no error. The text, URL and object reads answer with nothing, and the
    // number and bool reads with 0 and false.
    EXPECT_EQ(store->string_for_key("missing"), std::nullopt);
    EXPECT_EQ(store->integer_for_key("missing"), 0);
    EXPECT_EQ(store->double_for_key("missing"), 0);
    EXPECT_FALSE(store->bool_for_key("missing"));
    EXPECT_EQ(store->url_for_key("missing"), std::nullopt);
    EXPECT_TRUE(store->object_for_key("missing").is_empty());

    Dictionary settings;
    settings.set("volume", 0.5);
    settings.set("names", Array { "a", "b" });
    ASSERT_TRUE(store->set_object("settings", settings));
    auto dictionary = store->dictionary_for_key("settings");
    ASSERT_TRUE(dictionary);
    // Both sides are wrapped in Value so that the contents are compared, including the array
    // nested under "names".
    EXPECT_EQ(Value(*dictionary), Value(settings));
    // An object is no text and no number.
    EXPECT_EQ(store->string_for_key("settings"), std::nullopt);
    EXPECT_EQ(store->integer_for_key("settings"), 0);
    EXPECT_FALSE(store->bool_for_key("settings"));

    struct Plain {
        char const* key;
        Value written;
    };
    store->set_integer("count", 5);
    store->set_bool("flag", true);
    store->set_string("name", "Ada");
    ASSERT_TRUE(store->set_object("list", Array { 1.0, "two", Null {} }));
    // The object read keeps the kind of value: the integer 5 comes back as the number 5.0, but the
    // flag as a bool and not as 1, although its text read would give "1".
    Plain const plains[] = { { "count", 5.0 }, { "flag", true }, { "name", "Ada" }, { "list", Array { 1.0, "two", Null {} } } };
    for (auto const& plain : plains)
        EXPECT_EQ(store->object_for_key(plain.key), plain.written) << plain.key;
    // An array is an object too, but the dictionary read must not pass it off as one.
    EXPECT_EQ(store->dictionary_for_key("list"), std::nullopt);

    auto all = store->dictionary_representation();
    // Asks only that these keys are present, so a store may list others of its own.
    for (char const* key : { "settings", "count", "flag", "name", "list" })
        EXPECT_TRUE(all.contains(key)) << key;
    // An empty value removes the key.
    EXPECT_TRUE(store->set_object("name", Value {}));
    EXPECT_TRUE(store->object_for_key("name").is_empty());
    EXPECT_TRUE(store->remove("count"));
    EXPECT_EQ(store->string_for_key("count"), std::nullopt);
}

// Removing a key counts as a write: two sets and one removal make three. The count is read with no
// settle() before it, so observers must have been called by the time each write returns.
void preference_observers_hear_writes(Backend& backend)
{
    auto store = backend.preferences();
    int heard = 0;
    auto id = store->add_observer([&] { ++heard; });
    store->set_string("a", "1");
    store->set_integer("b", 2);
    store->remove("a");
    EXPECT_EQ(heard, 3);
    store->remove_observer(id);
    store->set_bool("c", true);
    EXPECT_EQ(heard, 3);
}

// ^ Pasteboard and dock tile.

void pasteboard_gives_back_what_it_was_given(Backend& backend)
{
    using Type = platform::Pasteboard::Type;
    auto& pasteboard = backend.pasteboard();
    // Gives the case a known start, since the pasteboard may hold something from before.
    pasteboard.clear_contents();
    EXPECT_EQ(pasteboard.read_string(), std::nullopt);
    pasteboard.set_string("plain ✓ text", Type::PlainText);
    EXPECT_EQ(pasteboard.read_string(), "plain ✓ text");
    EXPECT_EQ(pasteboard.string_for_type(Type::PlainText), "plain ✓ text");
    // Plain text is not offered as HTML: a type that was not set reads as nothing.
    EXPECT_EQ(pasteboard.string_for_type(Type::Html), std::nullopt);
    // A second type joins the first.
    pasteboard.set_string("<b>bold</b>", Type::Html);
    EXPECT_EQ(pasteboard.string_for_type(Type::Html), "<b>bold</b>");
    // read_string() goes on giving the plain text although the HTML was set later.
    EXPECT_EQ(pasteboard.read_string(), "plain ✓ text");
    // Setting a type again replaces its text. Clearing, below, drops both types at once.
    pasteboard.set_string("newer", Type::PlainText);
    EXPECT_EQ(pasteboard.read_string(), "newer");
    pasteboard.clear_contents();
    EXPECT_EQ(pasteboard.read_string(), std::nullopt);
    EXPECT_EQ(pasteboard.string_for_type(Type::Html), std::nullopt);
}

void dock_badge_is_what_was_set(Backend& backend)
{
    auto& tile = backend.dock_tile();
    struct Step {
        std::optional<std::string> label;
        std::optional<std::string> shown;
    };
    // An empty label reads back as no label. Both ways of clearing, the empty text and nullopt,
    // follow a row that set a badge, so there is something to clear each time.
    Step const steps[] = { { "3", "3" }, { "new", "new" }, { "", std::nullopt }, { "9+", "9+" }, { std::nullopt, std::nullopt } };
    EXPECT_EQ(tile.badge_label(), std::nullopt);
    for (auto const& step : steps) {
        tile.set_badge_label(step.label);
        EXPECT_EQ(tile.badge_label(), step.shown) << step.label.value_or("(nothing)");
    }
}

// ^ Screen.

void visible_frame_lies_in_the_main_frame(Backend& backend)
{
    // Checks only that one frame lies inside the other, as the space a desktop keeps for itself
    // varies. A 30 point bar on top of a 1440x900 screen gives y = 30 and height 870, and 30 + 870
    // = 900 still passes. Equal frames pass too.
    auto frame = backend.screen().main_frame();
    auto visible = backend.screen().main_visible_frame();
    ASSERT_TRUE(frame);
    ASSERT_TRUE(visible);
    EXPECT_GT(visible->width, 0);
    EXPECT_GT(visible->height, 0);
    EXPECT_GE(visible->x, frame->x);
    EXPECT_GE(visible->y, frame->y);
    EXPECT_LE(visible->x + visible->width, frame->x + frame->width);
    EXPECT_LE(visible->y + visible->height, frame->y + frame->height);
}

// The one list that every suite is registered from; a case function left out of it does not run.
// Each name follows the suite's in the test output, as in Fake.WindowTitleIsWhatWasSet. The array
// is static, so the tests can keep references to its rows.
Case const cases[] = {
    { "WindowFrameIsWhatWasSet", frame_is_what_was_set },
    { "WindowNoticesFollowTheFrame", notices_follow_the_frame },
    { "WindowOriginMovesKeepTheSize", origin_moves_keep_the_size },
    { "WindowSizeLimitsAreKept", size_limits_are_kept },
    { "WindowTitleIsWhatWasSet", title_is_what_was_set },
    { "WindowCenterPutsItMidScreen", center_puts_the_window_mid_screen },
    { "WindowAutosaveNameOfAnOpenWindowIsRefused", autosave_name_of_an_open_window_is_refused },
    { "WindowAutosaveRestoresTheSavedFrame", autosave_restores_the_saved_frame },
    { "WindowAutosaveSavesFrameChanges", autosave_saves_frame_changes },
    { "WindowFullScreenFramesAreNotSaved", full_screen_frames_are_not_saved },
    { "WindowFullScreenStateFollowsTheNotices", full_screen_state_follows_the_notices },
    { "WindowMiniaturisingTellsTheObservers", miniaturising_tells_the_observers },
    { "WindowShownHidesAndCloses", shown_windows_hide_and_close },
    { "MenuNewItemsStartPlain", new_items_start_plain },
    { "MenuItemsGoWhereTheyAreInserted", items_go_where_they_are_inserted },
    { "MenuItemsAreFoundByExactTitle", items_are_found_by_exact_title },
    { "MenuRemovedItemsMayGoElsewhere", removed_items_may_go_elsewhere },
    { "MenuSubmenusKeepTheTreeATree", submenus_keep_the_tree_a_tree },
    { "PreferenceReadsConvert", preference_reads_convert },
    { "PreferenceObjectsArePlainValues", preference_objects_are_plain_values },
    { "PreferenceObserversHearWrites", preference_observers_hear_writes },
    { "PasteboardGivesBackWhatItWasGiven", pasteboard_gives_back_what_it_was_given },
    { "DockBadgeIsWhatWasSet", dock_badge_is_what_was_set },
    { "ScreenVisibleFrameLiesInTheMainFrame", visible_frame_lies_in_the_main_frame },
};

// Joins a row of the table to a way of making a backend. It keeps the row by reference and its own
// copy of the maker.
class CaseTest final : public testing::Test {
public:
    CaseTest(Case const& c, std::function<std::unique_ptr<Backend>()> make)
        : m_case(c)
        , m_make(std::move(make))
    { }
    void TestBody() override
    {
        // A new backend for each case, so nothing one case saves in it reaches the next. It
        // outlives the windows the case made, which are locals of run() and are gone before the
        // backend is destroyed.
        auto backend = m_make();
        m_case.run(*backend);
    }

private:
    Case const& m_case;
    std::function<std::unique_ptr<Backend>()> m_make;
};

}

// Has to be called before RUN_ALL_TESTS(), which runs what is registered by then. Nothing is built
// here: each test object, and its backend, is made only when its turn comes.
void register_cases(char const* suite, std::function<std::unique_ptr<Backend>()> make_backend)
{
    for (auto const& c : cases) {
        // `c` refers to a row of the static table, so capturing it by reference outlasts the loop;
        // the maker is a parameter and has to be copied. The return type is spelled out because
        // gtest takes the fixture class from it, and plain Test is the one registered. Gtest
        // deletes the object after the run.
        testing::RegisterTest(suite, c.name, nullptr, nullptr, __FILE__, __LINE__,
            [&c, make_backend]() -> testing::Test* { return new CaseTest(c, make_backend); });
    }
}

}
