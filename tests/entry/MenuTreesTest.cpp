/*
 * Checks the input and analysis menus by asking NextMenuItem for one item after another and
 * MenuFlag for the state of single items. The item passed in holds the place in the list, while
 * the document decides which items appear and which are enabled, so tests change the load mode or
 * store a job and ask again. Walking the lists of combinations or conditions also moves the
 * interface's current combination, which has to be read before the next walk.
 */
#include "entry/InputEntry.h"

#include "core/PacketStore.h"
#include "core/records/ModelRecords.h"
#include "tests/entry/EntryFixture.h"

#include <vector>

namespace ruv {
namespace {

class MenuTreesTest : public test::EntryStore {
protected:
    // The codes of one list of a tree, as the front end walks it.
    std::vector<int32_t> walk(int32_t list, int32_t parent) {
        std::vector<int32_t> codes;
        // Code 0 asks for the first item; from then on the item is updated in place and its code
        // marks where to go on. Separators come back as negative codes and are kept.
        MenuItem item{0, 0, 0, parent, 0};
        for (;;) {
            NextMenuItem(item, list);
            EXPECT_EQ(item[menuitem::Parent], parent);
            if (item[menuitem::Code] == 0) {
                return codes;
            }
            codes.push_back(item[menuitem::Code]);
            // Only code 0 ends a list, so one that loops back would run forever. The longest list
            // expected here has 25 entries.
            if (codes.size() > 100) {
                ADD_FAILURE() << "endless list";
                return codes;
            }
        }
    }
    int32_t state(int32_t code, int32_t list = menulist::Input, int32_t parent = 0) {
        // Starts outside the expected states, so a call that sets nothing is noticed.
        int32_t s = -1;
        MenuFlag(MenuItem{code, 0, 0, parent, 0}, s, list);
        return s;
    }
};

TEST_F(MenuTreesTest, TopListsInBothModes) {
    const std::vector<int32_t> separate = {
        17511, 10201, -1,    10120, 10011, 10400, 10402, -2, 10016, 10028, 10029, 10017, -3,
        10000, 10002, 10003, 10007, -4,    10101, 10048, -5, 10202, 10203, -6,    10071};
    EXPECT_EQ(walk(menulist::Input, 0), separate);
    // Uniform loads swap one group: -2 with 10016, 10028, 10029 and 10017 gives way to -21 with
    // 10018 and 10025. The rest keeps its order.
    Document().block.UniformLoads = 1;
    const std::vector<int32_t> uniform = {17511, 10201, -1, 10120, 10011, 10400, 10402, -21,
                                          10018, 10025, -3, 10000, 10002, 10003, 10007, -4,
                                          10101, 10048, -5, 10202, 10203, -6,    10071};
    EXPECT_EQ(walk(menulist::Input, 0), uniform);
    for (const int32_t code : {10020, 10022, 10023, 10024}) {
        EXPECT_EQ(state(code, menulist::Input, 1001), menustate::Disabled) << code;
    }
    const std::vector<int32_t> analysis = {6, -1, 1, 2, -2, 3, 4, 5, -3, 200, 120, 121, 123};
    EXPECT_EQ(walk(menulist::Analysis, 0), analysis);
}

TEST_F(MenuTreesTest, ItemsCarryTheirTextsAndSubListFlags) {
    // The item after a separator, and an item taken from the middle of the list.
    MenuItem item{-1, 0, 0, 0, 0};
    NextMenuItem(item, menulist::Input);
    EXPECT_EQ(item, (MenuItem{10120, 16007, 16008, 0, 0}));
    item = {10000, 0, 0, 0, 0};
    NextMenuItem(item, menulist::Input);
    EXPECT_EQ(item, (MenuItem{10002, 16025, 16026, 0, 0}));
    // The last word is 1 because 10003 opens a sub-list; the plain command 10002 has 0.
    NextMenuItem(item, menulist::Input);
    EXPECT_EQ(item, (MenuItem{10003, 16027, 16028, 0, 1}));
    item = {2, 0, 0, 0, 0};
    NextMenuItem(item, menulist::Analysis);
    EXPECT_EQ(item[menuitem::Code], -2);
    // Another list leaves the item alone.
    item = {10000, 1, 2, 0, 0};
    NextMenuItem(item, 3);
    EXPECT_EQ(item, (MenuItem{10000, 1, 2, 0, 0}));
}

TEST_F(MenuTreesTest, SubListsFollowTheJob) {
    test::BeamJob job;
    // Three variable rows of two coefficients: list 121 runs up to 200303, and list 10017 has two
    // conditions.
    job.variable = {{0.0, 1.0}, {0.0, 0.5}, {0.0, 0.2}};
    test::PutBeamJob(job);
    EXPECT_EQ(walk(menulist::Analysis, 121),
              (std::vector<int32_t>{200300, 200301, 200302, 200303}));
    EXPECT_EQ(Interface().currentCombination, 3);
    MenuItem item{200500, 0, 0, 123, 0};
    NextMenuItem(item, menulist::Analysis);
    EXPECT_EQ(item, (MenuItem{200501, 19102, 19103, 123, 0}));
    // The walk above left 3 here, so the 1 comes from the single step to 200501.
    EXPECT_EQ(Interface().currentCombination, 1);

    EXPECT_EQ(walk(menulist::Input, 10017), (std::vector<int32_t>{1001, 1002}));
    EXPECT_EQ(Interface().currentCombination, 3); // n + 1 at the end
    // Code 0 starts the list again, although the walk before left the current combination past its
    // end.
    item = {0, 0, 0, 10017, 0};
    NextMenuItem(item, menulist::Input);
    EXPECT_EQ(item, (MenuItem{1001, 19300, 19301, 10017, 1}));
    NextMenuItem(item, menulist::Input);
    EXPECT_EQ(item, (MenuItem{1002, 19300, 19302, 10017, 1}));
    EXPECT_EQ(walk(menulist::Input, 1002),
              (std::vector<int32_t>{10019, 10020, 10021, 10022, 10023, 10024}));
    EXPECT_EQ(walk(menulist::Input, 10203), (std::vector<int32_t>{16651, 16654, 16657}));
    EXPECT_EQ(walk(menulist::Input, 10071),
              (std::vector<int32_t>{10073, 10068, 10072, 10075, 10074}));
}

TEST_F(MenuTreesTest, StatesOfANewDocument) {
    for (const int32_t code : {10000, 10002, 10003, 10007, 10048, 10101, 10400, 10402}) {
        EXPECT_EQ(state(code), menustate::Disabled) << code;
    }
    EXPECT_EQ(state(10011), menustate::Enabled);
    EXPECT_EQ(state(200, menulist::Analysis), menustate::Disabled);
    for (const int32_t code : {1, 2, 3, 6}) {
        EXPECT_EQ(state(code, menulist::Analysis), menustate::Enabled) << code;
    }
    // Separators can be asked for as well: -1 counts as disabled.
    for (const int32_t code : {4, 5, 120, 121, 123, -1}) {
        EXPECT_EQ(state(code, menulist::Analysis), menustate::Disabled) << code;
    }
    EXPECT_EQ(state(200301, menulist::Analysis, 121), menustate::Disabled);
}

TEST_F(MenuTreesTest, StatesOfAnEnteredJob) {
    test::BeamJob job;
    job.loads = {{1, 1, 20000.0}};
    test::PutBeamJob(job);
    Document().block.SettingsConfirmed = 1;
    Document().resultsState = 2;
    struct Case {
        int32_t code, parent, state;
    };
    // The single load puts 1001 and its entry 10021 at 2, while the other condition 1002 and the
    // sibling entry 10020 stay at 1.
    const Case cases[] = {
        {10011, 0, 2}, {10400, 0, 2}, {10402, 0, 2},    {10000, 0, 2},    {10002, 0, 2},
        {10007, 0, 2}, {10016, 0, 2}, {10028, 0, 2},    {10029, 0, 2},    {10017, 0, 2},
        {1001, 0, 2},  {1002, 0, 1},  {10021, 1001, 2}, {10020, 1001, 1}, {10025, 0, 0},
        {10101, 0, 1}, {10048, 0, 1}, {17511, 0, 1},    {10018, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(state(c.code, menulist::Input, c.parent), c.state) << c.code << " " << c.parent;
    }
    // The calculation method alone takes 10025 from the 0 of the table to checked.
    Document().block.CalcMethod = 2;
    EXPECT_EQ(state(10025), menustate::Checked);
    for (const int32_t code : {4, 5, 120, 200}) {
        EXPECT_EQ(state(code, menulist::Analysis), menustate::Enabled) << code;
    }
    EXPECT_EQ(state(200301, menulist::Analysis, 121), menustate::Enabled);
}

TEST_F(MenuTreesTest, UnknownListsAndParentsStop) {
    // Passes only when the fatal stop is thrown under the expected routine name; a normal return
    // is the failure.
    const auto stops = [&](int32_t code, int32_t parent, int32_t list, const char* routine) {
        int32_t s = 0;
        try {
            MenuFlag(MenuItem{code, 0, 0, parent, 0}, s, list);
            ADD_FAILURE() << code << " did not stop";
        } catch (const test::FatalStopError& stop) {
            EXPECT_EQ(stop.routine(), routine);
        }
    };
    // MenuFlag stops on list 3, where NextMenuItem just leaves the item alone. The last call names
    // a known list, but its item under parent 200 stops with "*" as the routine.
    stops(10000, 0, 3, "MenuFlag");
    stops(1, 0, 0, "MenuFlag");
    stops(200201, 200, menulist::Analysis, "*");
}

} // namespace
} // namespace ruv
