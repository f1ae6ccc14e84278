// The stirrup wizard played through the scripted dialogs: the zone count from the leading
// zone lengths, the placement codes, an unknown shape keeping the mask open, and the list
// emptied or restored.
#include "input/Stirrups.h"

#include "tests/input/ListPagesFixture.h"
#include "tests/support/ReinforcementRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ruv {
namespace {

using test::PutList;
using test::StoredList;
using test::text;
using test::ValidStirrup;

// Plays the stirrup wizard from queued masks, one for each page in the order they must appear, and
// reads the stored list once it has closed. Each test puts in a list, queues its masks and only
// then starts the wizard. Finish on the last page keeps the edits of all pages, and Cancel on any
// page tried here brings the old list back.
constexpr int32_t Caption = 10048;
constexpr int32_t First = 10, Middle = 14, Last = 22;
constexpr int32_t Next = 4, Finish = 5, Cancel = 2;

class StirrupPages : public test::ListPagesTest {
protected:
    int32_t run() {
        // Starts at -1, so a 0 or 1 can only have been written by the wizard.
        int32_t confirmed = -1;
        InputSTA(confirmed);
        return confirmed;
    }
};

TEST_F(StirrupPages, EveryPageEditedAndConfirmed) {
    StirrupRecord second = ValidStirrup(u"T");
    second.designKind = 2; // the design's bytes travel with the record
    PutList(std::vector<StirrupRecord>{ValidStirrup(u"S"), second});
    dialogs.expectMask(Caption, 10131, First).type(3, "10", 2).press(Next);
    dialogs.expectMask(Caption, 10132, Middle)
        .edit([](InputDescriptor& d) { EXPECT_EQ(d[inputword::TitleIds], 10132); })
        .type(4, "0.05")
        .press(Next);
    dialogs.expectMask(Caption, 10133, Middle)
        .edit([](InputDescriptor& d) {
            EXPECT_EQ(d[inputword::TitleCount], 0);
            EXPECT_EQ(text(d, 1, 4), u"MA ");
        })
        .type(4, "an")
        .type(5, "fc")
        .type(9, "0.5")
        .press(Next);
    // Lengths 2.0, 1.5, 0, 3.0, 0: two zones; the 3.0 and its spacing are dropped.
    dialogs.expectMask(Caption, 10134, Middle)
        .type(3, "1.5")
        .type(4, "0")
        .type(5, "3.0")
        .type(10, "0.15")
        .type(9, "0") // a zone may have no stirrups
        .type(8, "-0.1")
        .answers(1) // refused by the cell check: the user types it again
        .type(8, "0.1")
        .press(Next);
    dialogs.expectMask(Caption, 10142, Last).type(2, "MARK=D8").press(Finish);
    EXPECT_EQ(run(), 1);
    const std::vector<StirrupRecord> stirrups = StoredList<StirrupRecord>();
    ASSERT_EQ(stirrups.size(), 2u);
    // The 10 typed in row 2 is stored as 0.010: the page shows a thousand times the stored value.
    EXPECT_EQ(stirrups[1].diameter, 0.010);
    EXPECT_EQ(stirrups[1].designKind, 2);
    EXPECT_EQ(stirrups[0].dimensions[2], 0.05);
    const int32_t codes = stirrups[0].positionCodes;
    // Each code is a three-bit field of one word, hence the shift and the mask 7. The lower-case
    // "an" and "fc" typed above are accepted as codes.
    EXPECT_EQ((codes >> StirrupRecord::PlacementShift) & 7, StirrupRecord::PlacementWeb);
    EXPECT_EQ((codes >> StirrupRecord::LongitudinalOriginShift) & 7,
              StirrupRecord::LongitudinalOriginEnd);
    EXPECT_EQ(stirrups[0].dz, 0.5);
    EXPECT_EQ(stirrups[0].zoneCount, 2);
    const double lengths[] = {2.0, 1.5, 0.0, 0.0, 0.0};
    // The spacings start at column 8: 0.1 for the first zone and 0 for the second. The 0.15 typed
    // in column 10 belongs to the third zone, whose length is 0, so it is not kept.
    const double spacings[] = {0.1, 0.0, 0.0, 0.0, 0.0};
    // All five places are checked, because those past the two counted zones must be zero and not
    // keep what was typed.
    for (int32_t z = 0; z < 5; ++z) {
        EXPECT_EQ(stirrups[0].zoneLengths[z], lengths[z]) << z;
        EXPECT_EQ(stirrups[0].zoneSpacings[z], spacings[z]) << z;
    }
    EXPECT_EQ(stirrups[0].drawingCodes[0], u'M');
}

// Shape 5 is refused when Next is pressed and the mask stays open; shape 3 then lets the wizard go
// on. The placement code stored in the record must come back as its letters on the third page.
TEST_F(StirrupPages, PlacementShownBackAndUnknownShape) {
    StirrupRecord web = ValidStirrup(u"S");
    web.positionCodes |= StirrupRecord::PlacementWeb << StirrupRecord::PlacementShift;
    PutList(std::vector<StirrupRecord>{web});
    dialogs.expectMask(Caption, 10131, First)
        .type(1, "5")
        .press(Next)
        .staysOpen()
        .type(1, "3")
        .press(Next);
    dialogs.expectMask(Caption, 10132, Middle).press(Next);
    dialogs.expectMask(Caption, 10133, Middle)
        .edit([](InputDescriptor& d) { EXPECT_EQ(text(d, 1, 4), u"AN "); })
        .press(Cancel);
    EXPECT_EQ(run(), 0);
    // Next was pressed twice on the first page, but only the unknown shape gave a report.
    ASSERT_EQ(dialogs.errorReports.size(), 1u);
    EXPECT_NE(dialogs.errorReports[0].content.find("Staffe 1: tipo sconosciuto"),
              std::string::npos);
    // The accepted 3 is undone too, because a later page was cancelled.
    EXPECT_EQ(StoredList<StirrupRecord>()[0].shape, 1);
}

// With both rows removed, Cancel restores the job as it was, while Next ends the wizard as
// confirmed without opening the other pages.
TEST_F(StirrupPages, EveryRowDeletedEndsConfirmedOrRestores) {
    PutList(std::vector<StirrupRecord>{ValidStirrup(u"S"), ValidStirrup(u"T")});
    // The state of the whole job is kept, so a change outside the stirrup list would show as well.
    const test::JobState before = test::TakeJobState();
    dialogs.expectMask(Caption, 10131, First).remove(1, 2).press(Cancel);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(test::JobStateDifferences(before, test::TakeJobState()), "");
    dialogs.expectMask(Caption, 10131, First).remove(1, 2).press(Next);
    EXPECT_EQ(run(), 1);
    EXPECT_TRUE(StoredList<StirrupRecord>().empty());
}

} // namespace
} // namespace ruv
