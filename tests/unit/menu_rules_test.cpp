// The rules of a menu tree, as every backend keeps them (the in-memory menus
// here; the GTK menus ask the same rules).

#include "platform/fake/fake_menus.h"
#include "platform/menu_rules.h"

#include <gtest/gtest.h>

using namespace pontis;

namespace {

// root > item "A" > a > item "B" > b > a separator; a free menu, an item in none.
struct Tree {
    // Declared first, because the initializers below call it and members are initialized in the
    // order they are declared.
    fake::FakeMenus menus;
    std::shared_ptr<platform::Menu> root = menus.create_menu("root");
    std::shared_ptr<platform::Menu> a = menus.create_menu("a");
    std::shared_ptr<platform::Menu> b = menus.create_menu("b");
    std::shared_ptr<platform::Menu> free = menus.create_menu("free");
    std::shared_ptr<platform::MenuItem> item_a = menus.create_item("A", "");
    std::shared_ptr<platform::MenuItem> item_b = menus.create_item("B", "");
    std::shared_ptr<platform::MenuItem> separator = menus.create_separator();
    std::shared_ptr<platform::MenuItem> loose = menus.create_item("loose", "");
    // Links from the top down. Each menu and item is still free when it is attached, so none of
    // these calls is refused by the rules under test.
    Tree()
    {
        root->add_item(item_a);
        item_a->set_submenu(a);
        a->add_item(item_b);
        item_b->set_submenu(b);
        b->add_item(separator);
    }
};

}

TEST(MenuRulesTest, SubmenusMakeNoCyclesAndHaveOneParent)
{
    // Pointers to members let a row name a node before any tree exists; tree.*c.item then picks
    // that node out of the tree made for the row.
    struct Case {
        char const* name;
        std::shared_ptr<platform::MenuItem> Tree::*item;
        std::shared_ptr<platform::Menu> Tree::*submenu;
        bool allowed;
    };
    Case const cases[] = {
        { "an ancestor below its descendant", &Tree::item_b, &Tree::root, false },
        { "the item's own menu", &Tree::item_b, &Tree::a, false },
        { "a menu that has a parent already", &Tree::loose, &Tree::b, false },
        { "a free menu", &Tree::item_b, &Tree::free, true },
        { "the submenu it has", &Tree::item_a, &Tree::a, true },
        { "a separator's submenu", &Tree::separator, &Tree::free, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // A new tree for each row, since a row that is allowed changes the links the next one
        // would start from.
        Tree tree;
        auto item = tree.*c.item;
        // A refused call must leave the old submenu in place: b for item_b, none for loose and the
        // separator.
        auto before = item->submenu();
        EXPECT_EQ(item->set_submenu(tree.*c.submenu), c.allowed);
        EXPECT_EQ(item->submenu(), c.allowed ? tree.*c.submenu : before);
    }
}

TEST(MenuRulesTest, InsertingAnItemMakesNoCycleAndKeepsToTheMenusPositions)
{
    Tree tree;
    // An item holding the root, moved below the root, would put the root below itself.
    tree.root->remove_item(tree.item_a);
    // Removal leaves a as item_a's submenu. Adding item_a to b would put a below itself by way of
    // item_b, and inserting it into a would do so directly.
    EXPECT_FALSE(tree.b->add_item(tree.item_a));
    EXPECT_FALSE(tree.a->insert_item(tree.item_a, 0));
    // A refused insertion leaves the item unattached, which lets it go into the free menu further
    // down.
    EXPECT_EQ(tree.item_a->menu(), nullptr);

    auto plain = tree.menus.create_item("plain", "");
    // The free menu is empty, so 0, its item count, is the one position it takes. Position 1 is
    // refused, not moved back to the end.
    EXPECT_FALSE(tree.free->insert_item(plain, 1));
    EXPECT_TRUE(tree.free->insert_item(plain, 0));
    EXPECT_FALSE(tree.root->add_item(plain)) << "an item in a menu goes into no other";
    // The same item, still holding a, is accepted here, since the free menu does not lie below a.
    EXPECT_TRUE(tree.free->add_item(tree.item_a));
}

TEST(MenuRulesTest, LiesWithinFollowsTheParents)
{
    Tree tree;
    // Two steps up: b hangs in a, and a hangs in root.
    EXPECT_TRUE(platform::menu_rules::lies_within(tree.b.get(), tree.root.get()));
    // A menu counts as lying within itself.
    EXPECT_TRUE(platform::menu_rules::lies_within(tree.a.get(), tree.a.get()));
    EXPECT_FALSE(platform::menu_rules::lies_within(tree.root.get(), tree.b.get()));
    EXPECT_FALSE(platform::menu_rules::lies_within(tree.free.get(), tree.root.get()));
    // A chain of parents ends in none, yet a null menu is not taken as an ancestor.
    EXPECT_FALSE(platform::menu_rules::lies_within(tree.a.get(), nullptr));
}

TEST(MenuRulesTest, WhatShowsEnabled)
{
    Tree tree;
    auto with_action = tree.menus.create_item("Act", "");
    with_action->set_action([] {});
    auto plain = tree.menus.create_item("Plain", "");
    auto disabled = tree.menus.create_item("Off", "");
    disabled->set_enabled(false);
    auto disabled_with_action = tree.menus.create_item("Off but able", "");
    disabled_with_action->set_enabled(false);
    disabled_with_action->set_action([] {});
    // The answer depends on the menu holding the item, so these four need one; item_a and the
    // separator already sit in root and b.
    for (auto const& item : { with_action, plain, disabled, disabled_with_action })
        tree.free->add_item(item);
    // The same item is asked twice, first with its menu enabling items automatically, then
    // without. The two answers differ where the action and the set state disagree, as for the
    // plain item: false, then true.
    struct Case {
        char const* name;
        std::shared_ptr<platform::MenuItem> item;
        bool automatic;
        bool manual;
    };
    // An item in a menu that enables automatically shows what it can do; elsewhere what it was set to.
    Case const cases[] = {
        { "an item with an action", with_action, true, true },
        { "an item with nothing to do", plain, false, true },
        { "a disabled item", disabled, false, false },
        { "a disabled item with an action", disabled_with_action, true, false },
        { "an item with a submenu", tree.item_a, true, true },
        { "a separator", tree.separator, false, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // The holder varies with the row: the free menu, root or b. It is dereferenced next, so a
        // missing one ends the test here.
        auto holder = c.item->menu();
        ASSERT_TRUE(holder);
        holder->set_autoenables_items(true);
        EXPECT_EQ(platform::menu_rules::shows_enabled(*c.item), c.automatic);
        holder->set_autoenables_items(false);
        EXPECT_EQ(platform::menu_rules::shows_enabled(*c.item), c.manual);
    }
    // An item in no menu shows what it was set to.
    EXPECT_TRUE(platform::menu_rules::shows_enabled(*tree.loose));
}
