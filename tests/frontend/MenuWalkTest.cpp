/*
 * Checks how menu selections become a path of numbers and how that path leads to an item, to a
 * popup's entries or to a command's state. MenuPath records the selections; ListOfPath picks the
 * menu list from the path's first number, and WalkPath follows the rest down to one item. A number
 * in a path may be a position, with separators counted, or a command. The same command can stand
 * in several popups, so CommandState needs the path as well as the command. The fixture stores a
 * beam job and marks results as present, since the state of a command can depend on them.
 */
#include "frontend/pagerules/MenuWalk.h"

#include "core/Regions.h"
#include "tests/analysis/ModelFixture.h"
#include "tests/support/BeamJob.h"

namespace ruv {
namespace {

using namespace menuwalk;

// The base class sets up the model store first; the beam job is put in afterwards.
class MenuWalkTest : public test::ModelStore {
protected:
    void SetUp() override {
        test::ModelStore::SetUp();
        test::BeamJob job;
        job.variable = {{0.0, 1.0}, {0.0, 0.5}};
        test::PutBeamJob(job);
        // With 0 here, command 19103 is reported as disabled, as the last test shows.
        Document().resultsState = 2;
    }
    // Only the addresses matter: they play the part of menu handles, and distinct objects have
    // distinct addresses.
    const int bar = 0, inputMenu = 0, analysisMenu = 0, subMenu = 0;
};

TEST_F(MenuWalkTest, PathFollowsTheOpenMenus) {
    MenuPath path;
    path.Select(&bar, AnalysisPopup);
    path.Select(&analysisMenu, 10); // highlights the opener of 120
    path.Select(&subMenu, 19103);
    // One number per open menu, from the bar downwards; 10 is the position of the popup's opener,
    // 19103 a command.
    EXPECT_EQ(path.items(), (std::vector<uint32_t>{3, 10, 19103}));
    path.Select(&analysisMenu, 3); // back in the popup: the deeper level goes
    EXPECT_EQ(path.items(), (std::vector<uint32_t>{3, 3}));
    path.Select(&analysisMenu, 16004);
    EXPECT_EQ(path.items(), (std::vector<uint32_t>{3, 16004}));
    path.Close();
    // Closing keeps the path, so the chosen command can still be looked up after the menus are
    // gone.
    EXPECT_EQ(path.items(), (std::vector<uint32_t>{3, 16004}));
    // The next opening starts afresh.
    path.Select(&bar, InputPopup);
    EXPECT_EQ(path.items(), (std::vector<uint32_t>{2}));
    path.Select(&bar, AnalysisPopup);
    // Another choice on the same bar replaces the first level instead of adding one.
    EXPECT_EQ(path.items(), (std::vector<uint32_t>{3}));
}

TEST_F(MenuWalkTest, WalkCountsSeparatorsAsPositions) {
    // Filled anew by each step; its Code field is what tells the results apart here.
    MenuItem item{0, 0, 0, 0, 0};
    WalkLevel(menulist::Analysis, item, 2); // 6, separator, 1
    EXPECT_EQ(item[menuitem::Code], 1);
    WalkLevel(menulist::Analysis, item, 1);
    // Position 1 is the separator itself, marked by the code -1.
    EXPECT_EQ(item[menuitem::Code], -1);
    WalkLevel(menulist::Input, item, 3); // the item after the first separator
    EXPECT_EQ(item[menuitem::Code], 10120);
    // The same argument may be a command: 16004 is found by its number and not by its place.
    WalkLevel(menulist::Analysis, item, 16004);
    EXPECT_EQ(item[menuitem::Code], 2);
    // 10000 is a position, past the end of the list.
    WalkLevel(menulist::Input, item, 10000);
    // Nothing found clears the code; the 2 from the step before does not remain.
    EXPECT_EQ(item[menuitem::Code], 0);
}

TEST_F(MenuWalkTest, PathsLeadToTheirItems) {
    struct Case {
        std::vector<uint32_t> path;
        MenuItem item;
    };
    // The fourth number is the sub-list an item stands in, 0 at the top level. Positions 11 and 12
    // lead to lists 121 and 123. The path {2, 11, 0, 16092} goes one level deeper, its 0 being the
    // first position of a sub-list.
    const Case cases[] = {
        {{3, 16004}, {2, 16003, 16004, 0, 0}},
        {{3, 11, 19104}, {200302, 19102, 19104, 121, 0}},
        {{3, 12, 19101}, {200500, 19100, 19101, 123, 0}},
        {{2, 11, 0, 16092}, {10019, 16091, 16092, 1001, 0}},
        {{2, 16, 16080}, {10009, 16079, 16080, 10007, 0}},
        {{2, 22, 16656}, {16654, 16655, 16656, 10203, 0}},
    };
    for (const Case& c : cases) {
        const MenuItem found = WalkPath(ListOfPath(c.path), c.path, c.path.size());
        EXPECT_EQ(found, c.item) << c.path.back();
    }
    // A path starting with 1 has no list, whatever follows it.
    EXPECT_EQ(ListOfPath({1, 3}), 0);
    EXPECT_EQ(ListOfPath({}), 0);
}

TEST_F(MenuWalkTest, PopupsHoldTheirSubLists) {
    const std::vector<uint32_t> path{3, 11};
    EXPECT_EQ(PopupParent(2, path, 2), 121);
    const std::vector<PopupEntry> entries = PopupEntries(2, 121);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].command, 19101);
    EXPECT_EQ(entries[2].command, 19104);
    EXPECT_EQ(entries[2].state, menustate::Enabled);
    const std::vector<PopupEntry> top = PopupEntries(2, 0);
    // Separators are entries too, so an index here equals the position used in a path: the popup
    // at 10 is the one the first test opens.
    ASSERT_EQ(top.size(), 13u);
    EXPECT_EQ(top[1].kind, PopupEntry::Kind::Separator);
    EXPECT_EQ(top[10].kind, PopupEntry::Kind::Popup);
    EXPECT_EQ(top[10].text, 16271);
    EXPECT_EQ(top[9].kind, PopupEntry::Kind::Command);
}

TEST_F(MenuWalkTest, UpdateTestFindsTheItemThroughThePath) {
    EXPECT_EQ(CommandState({3, 16004}, 16004), menustate::Enabled);
    // The path ends at the popup and does not name the command, which is then looked for among
    // that popup's items.
    EXPECT_EQ(CommandState({3}, 16014), menustate::Enabled); // the popup just opened
    EXPECT_EQ(CommandState({3, 11}, 19103), menustate::Enabled);
    Document().resultsState = 0;
    EXPECT_EQ(CommandState({3, 11}, 19103), menustate::Disabled);
    // -1 means the item was not found, which differs from Disabled; 16012 is not in the list that
    // 2 leads to.
    EXPECT_EQ(CommandState({2}, 16012), -1);
    // The command exists under 3, but the path starts with 1 and so has no list to search.
    EXPECT_EQ(CommandState({1, 16004}, 16004), -1);
}

} // namespace
} // namespace ruv
