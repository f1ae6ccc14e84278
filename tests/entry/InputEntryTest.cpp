/*
 * Runs menu commands through Input with dialogs answered from a script, then checks what the call
 * leaves behind: the request words that choose panes and graphics, the results state, the clean
 * flag and the rebuilt node table. Each test starts from a stored job marked as analysed, so a
 * loss of results shows. A second fixture finds its commands by walking the menu with NextMenuItem
 * and compares the caption of the first page each one shows.
 */
#include "entry/InputEntry.h"

#include "core/PacketStore.h"
#include "core/records/ModelRecords.h"
#include "entry/AnalysisEntry.h"
#include "input/BeamGeometry.h"
#include "model/InputDescriptor.h"
#include "model/TableIds.h"
#include "model/TextByCode.h"
#include "tests/entry/EntryFixture.h"

#include <vector>

namespace ruv {
namespace {

using viewrequest::Kind;
using viewrequest::Pane;

class InputEntryTest : public test::EntryStore {
protected:
    // The results state 6 and the clean flag 1 are set after the job is stored; a cancelled
    // command must leave both as they are, a confirmed change brings the flag to 0.
    void SetUp() override {
        test::EntryStore::SetUp();
        test::BeamJob job;
        job.loads = {{1, 1, 20000.0}};
        test::PutBeamJob(job);
        Document().block.SettingsConfirmed = 1;
        Document().resultsState = 6;
        Document().cleanFlag = 1;
    }
    // The fill with 5 makes a word that Input fails to clear stand out against an expected 0. The
    // file handle goes in afterwards, as the fill would overwrite it.
    void input(int32_t code, int32_t parent = 0) {
        request.fill(5);
        request[viewrequest::OutputFile] = outputFile.handle;
        Input(MenuItem{code, 0, 0, parent, 0}, request);
    }
    // The model is rebuilt after every input command: a deleted node table comes back.
    void dropModel() { BoxPacketDelete(NodeRecord::Packet); }
    // A non-null address is enough; the size and row count that come back are ignored.
    bool modelThere() {
        int32_t size = 0, rows = 0, attribute2 = 0;
        return BoxPacketControl(size, rows, NodeRecord::Packet, attribute2) != nullptr;
    }
};

// No dialog answer is scripted. The node table is deleted before each case, so finding it again
// shows that this very call rebuilt it, even for code 0.
TEST_F(InputEntryTest, CancelledPagesKeepTheResultsAndRebuildTheModel) {
    struct Case {
        int32_t code;
        int32_t parent;
        int32_t layout; // a view even when cancelled
    };
    const Case cases[] = {{10010, 10007, 0}, {10068, 10071, 0}, {10400, 0, 0},    {10201, 0, 101},
                          {10011, 0, 101},   {17511, 0, 101},   {10021, 1001, 0}, {16654, 10203, 0},
                          {0, 0, 0},         {10017, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        dropModel();
        input(c.code, c.parent);
        EXPECT_TRUE(modelThere());
        EXPECT_EQ(word(viewrequest::PaneLayout), c.layout);
        if (c.layout != 0) {
            EXPECT_EQ(word(Kind(1)), 200);
            EXPECT_EQ(word(Pane(1)), 1);
        }
        EXPECT_EQ(word(viewrequest::ReportCaption), 0);
        EXPECT_EQ(Document().resultsState, 6);
        EXPECT_EQ(Document().cleanFlag, 1);
    }
}

// Answer 2 ends the command after one page with the results kept. With 1 and then 2 a second page
// follows, and although it is cancelled, the first confirmation already counts: the state drops
// from 6 to 0.
TEST_F(InputEntryTest, MemberPropertiesAskForTheDerivationOnlyAfterOk) {
    dialogs.dialogResults = {2};
    input(10009, 10007);
    EXPECT_EQ(dialogs.dialogs.size(), 1u);
    EXPECT_EQ(Document().resultsState, 6);
    dialogs.dialogs.clear();
    dialogs.dialogResults = {1, 2};
    input(10009, 10007);
    EXPECT_EQ(dialogs.dialogs.size(), 2u);
    EXPECT_EQ(Document().resultsState, 0);
    EXPECT_EQ(word(Kind(9)), 116);
}

TEST_F(InputEntryTest, SectionAtAStationShowsTheBeamAndTheSection) {
    // Choices count from one with 81 stations to a span: 122 is one whole span plus 41, hence span
    // 2, station 41. That is 40 of 80 steps, halfway, which in a 5 m span gives the 2.50 m of the
    // caption.
    dialogs.selectChoices = {81 + 41};
    dialogs.dialogResults = {4, 4, 5};
    input(10010, 10007);
    ASSERT_GE(dialogs.dialogs.size(), 1u);
    EXPECT_EQ(Interface().currentSpan, 2);
    EXPECT_EQ(Interface().currentStation, 41);
    EXPECT_EQ(Document().printListSpan, 2);
    EXPECT_EQ(Document().printListStation, 41);
    EXPECT_EQ(word(viewrequest::PaneLayout), viewrequest::TwoPanes);
    EXPECT_EQ(word(Kind(1)), 200);
    EXPECT_EQ(word(Kind(8)), 103);
    EXPECT_EQ(word(Pane(8)), 2);
    EXPECT_EQ(word(viewrequest::Caption(8)), 11011);
    char16_t caption[80];
    GetTextByCode(11011, caption, 80);
    EXPECT_EQ(std::u16string(caption), u"Campata 2 Sezione 41 : ascissa  5.00 + 2.50 m");
    EXPECT_EQ(Document().resultsState, 6); // nothing of the job changed
}

TEST_F(InputEntryTest, ConfirmedPageInvalidatesTheResultsAndShowsTheLastGraphic) {
    // Has to be stored before the call, which hands it back as the graphic of the single pane.
    Document().lastGraphics[0] = 200500;
    dialogs.dialogResults = {1};
    input(10068, 10071);
    ASSERT_EQ(dialogs.dialogs.size(), 1u);
    EXPECT_EQ(Document().resultsState, 0);
    EXPECT_EQ(Document().cleanFlag, 0);
    EXPECT_EQ(word(viewrequest::PaneLayout), viewrequest::OnePane);
    EXPECT_EQ(word(Kind(15)), 200500);
}

// Confirming this page clears the clean flag but keeps the results at 6: an option changes the
// document, not the analysed job.
TEST_F(InputEntryTest, ConfirmedOptionPageOnlyMarksTheDocument) {
    dialogs.dialogResults = {1};
    input(10074, 10071);
    EXPECT_EQ(Document().resultsState, 6);
    EXPECT_EQ(Document().cleanFlag, 0);
    EXPECT_EQ(word(Kind(1)), 200);
}

TEST_F(InputEntryTest, GeometryWarnsWhenMemberPropertiesAreKeptByHand) {
    Document().block.AutoMemberProps = 0;
    dialogs.dialogResults = {4, 4, 4, 4, 4, 4, 4, 4, 5};
    input(10400);
    bool warned = false;
    for (const auto& box : dialogs.messageBoxes) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        warned = warned || box.text.rfind("Le grandezze statiche delle aste", 0) == 0;
    }
    EXPECT_TRUE(warned);
    EXPECT_EQ(Document().resultsState, 0);
    EXPECT_EQ(word(Kind(1)), 200);
}

TEST_F(InputEntryTest, UnknownItemsStop) {
    for (const auto& [code, parent] :
         {std::pair{10003, 0}, std::pair{10019, 0}, std::pair{16651, 0}, std::pair{99999, 0}}) {
        try {
            input(code, parent);
            ADD_FAILURE() << code << " did not stop";
        } catch (const test::FatalStopError& stop) {
            EXPECT_EQ(stop.routine(), "Input") << code;
        }
    }
}

// Every command of the input tree, in both load modes, opens the page of its own id: the first
// page (or select list) it shows carries the item's code as its caption. The wizards named by
// a command of their own open on their first page, the title-block file commands act on the
// table of their parent, and importing and exporting show no page.
class MenuPagesTest : public InputEntryTest {
protected:
    struct Opened {
        int32_t code;
        int32_t parent;
        int32_t caption; // 0 when no page was shown
    };
    // Goes depth first: an item that opens a list is entered with its code as the new parent, a
    // leaf is run as a command. Code 0 ends a list; negative codes are separators, passed over
    // without a command.
    void walk(int32_t parent, std::vector<Opened>& opened) {
        MenuItem item{0, 0, 0, parent, 0};
        for (NextMenuItem(item, menulist::Input); item[menuitem::Code] != 0;
             NextMenuItem(item, menulist::Input)) {
            const MenuItem found = item;
            if (found[menuitem::Code] < 0) {
                continue;
            }
            if (found[menuitem::Opens] != 0) {
                walk(found[menuitem::Code], opened);
            } else {
                // Emptied for each command, so that the front entry belongs to this one and not to
                // an earlier page.
                dialogs.dialogs.clear();
                dialogs.selectLists.clear();
                input(found[menuitem::Code], parent);
                const int32_t caption =
                    !dialogs.selectLists.empty() ? dialogs.selectLists.front()
                    : !dialogs.dialogs.empty()
                        ? dialogs.dialogs.front().descriptor[inputword::CaptionId]
                        : 0;
                opened.push_back({found[menuitem::Code], parent, caption});
            }
            item = found; // the walk goes on from the item, whatever the page did
        }
    }
    // The caption normally equals the code, and the cases are the exceptions. An Edit command
    // shows the table it hangs under, which is why the parent is recorded too.
    static int32_t expectedCaption(const Opened& o) {
        switch (o.code) {
        case tableid::BeamGeometry:
            return tableid::Spans;
        case tableid::Materials:
            return tableid::Concrete;
        case tableid::BarData:
        case tableid::BarPositions:
            return tableid::Bars;
        case titlefile::Edit:
            return o.parent;
        case titlefile::Load:
        case titlefile::Save:
            return 0;
        default:
            return o.code;
        }
    }
};

TEST_F(MenuPagesTest, EveryItemOpensThePageItsIdNames) {
    for (const int32_t uniform : {0, 1}) {
        SCOPED_TRACE(uniform);
        Document().block.UniformLoads = uniform;
        std::vector<Opened> opened;
        walk(0, opened);
        // Without this an empty walk would pass, as the loop below would have nothing to compare.
        ASSERT_GT(opened.size(), 20u);
        for (const Opened& o : opened) {
            EXPECT_EQ(o.caption, expectedCaption(o)) << o.code << " under " << o.parent;
        }
    }
}

} // namespace
} // namespace ruv
