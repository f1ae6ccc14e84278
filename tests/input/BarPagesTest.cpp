// The bar wizard played through the scripted dialogs: every page edited and confirmed, rows
// inserted, deleted and reordered, Annulla on any page giving packet 5011 back byte for byte,
// page errors keeping the mask open while warnings do not, and what each page shows and
// stores of a record.
#include "input/Bars.h"

#include "core/Styles.h"
#include "core/WideText.h"
#include "rcdesign/BarLists.h"
#include "tests/input/ListPagesFixture.h"
#include "tests/support/ReinforcementRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace ruv {
namespace {

using test::cell;
using test::PutList;
using test::StoredList;
using test::text;
using test::ValidBar;

// Plays the bar wizard from a script: a test queues the pages it expects, in order, each with its
// typed cells, row operations and closing button, and then calls InputARM, which works through the
// queue. The script has to be complete before that call. Lambdas given to edit look at a page's
// descriptor while the page is open, and the stored packet is read back afterwards. A press
// followed by staysOpen is a confirmation the page refuses, so the actions after it belong to the
// same page.
constexpr int32_t Caption = 10101;
// As sums these are 2 + 8, 2 + 4 + 8, 2 + 4 + 16 and 2 + 16. The tests leave First and Middle
// pages with Next, and finish the wizard from Last and Single.
constexpr int32_t First = 10, Middle = 14, Last = 22, Single = 18;
constexpr int32_t Back = 3, Next = 4, Finish = 5, Cancel = 2;

std::u16string labelOf(const RebarRecord& r) {
    return {r.label, static_cast<std::size_t>(LengthUCString(r.label, 16))};
}

class BarPages : public test::ListPagesTest {
protected:
    // Mode 1 plays the six pages from 10104 to 10112, mode 2 the transverse page 10110 alone. The
    // result is 1 after a confirmed run and 0 after Cancel; starting from -1 shows a call that
    // never set it.
    int32_t run(int32_t mode = 1) {
        int32_t confirmed = -1;
        InputARM(mode, confirmed);
        return confirmed;
    }
    // The pages of the wizard from the first, each left with Avanti, up to page (1-based).
    void forwardTo(int32_t page) {
        const int32_t pages[] = {10104, 10105, 10106, 10107, 10108, 10112};
        // The target page itself is not queued: forwardTo(1) queues nothing, forwardTo(3) queues
        // 10104 and 10105, and the caller then adds 10106 with its own button.
        for (int32_t i = 0; i + 1 < page; ++i) {
            dialogs.expectMask(Caption, pages[i], i == 0 ? First : Middle).press(Next);
        }
    }
};

// The third argument of type is the row, 1 when left out. Diameters are typed in millimetres and
// stored in metres, so 20 becomes 0.020, while dimensions and distances are stored as typed. On
// page 10105 the label takes column 1, so column c edits dimensions[c - 2].
TEST_F(BarPages, EveryPageEditedAndConfirmed) {
    RebarRecord second = ValidBar(u"B");
    test::SetShape(second, 2);
    second.dimensions[1] = 0.3;
    second.dimensions[2] = 0.2;
    ArmSegmentCodes(second);
    PutList(std::vector<RebarRecord>{ValidBar(u"A"), second});
    dialogs.expectMask(Caption, 10104, First).type(3, "3").type(4, "20", 2).press(Next);
    dialogs.expectMask(Caption, 10105, Middle).type(2, "5.5").type(4, "0.25", 2).press(Next);
    dialogs.expectMask(Caption, 10106, Middle).type(3, "11").press(Next);
    // The origin code is accepted in lower case, and a distance measured from the top keeps its
    // sign. The unknown reference point "xx" does not stop the page; it is stored as code 0.
    dialogs.expectMask(Caption, 10107, Middle)
        .type(4, "bs", 2)
        .type(7, "0.05", 2)
        .type(6, "xx")
        .type(8, "1.25")
        .press(Next);
    dialogs.expectMask(Caption, 10108, Middle).type(3, "0.4", 2).press(Next);
    dialogs.expectMask(Caption, 10112, Last).type(2, "ordina=2").press(Finish);
    EXPECT_EQ(run(), 1);
    const std::vector<RebarRecord> bars = StoredList<RebarRecord>();
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].barCount, 3);
    EXPECT_DOUBLE_EQ(bars[1].diameter, 0.020);
    EXPECT_EQ(bars[0].dimensions[0], 5.5);
    EXPECT_EQ(bars[1].dimensions[2], 0.25);
    EXPECT_EQ(bars[0].segmentCodes[0], 11);
    const int32_t codes = bars[1].positionCodes;
    EXPECT_EQ((codes >> RebarRecord::VerticalOriginShift) & 7, RebarRecord::VerticalOriginTop);
    EXPECT_EQ(bars[1].verticalDistance, 0.05);
    EXPECT_EQ((bars[0].positionCodes >> RebarRecord::ReferencePointShift) & 7, 0); // "XX"
    EXPECT_EQ(bars[0].longitudinalDistance, 1.25);
    EXPECT_EQ(bars[1].startAnchorage, 0.4);
    EXPECT_EQ(bars[0].drawingCodes[0], u'o');
    EXPECT_EQ(labelOf(bars[0]), u"A");
}

TEST_F(BarPages, AnnullaOnAnyPageGivesThePacketBackByteForByte) {
    std::vector<RebarRecord> bars{ValidBar(u"A"), ValidBar(u"B")};
    // The design group and the computed geometry are set before the snapshot, so the comparison
    // also covers record contents beyond what a plain ValidBar holds.
    bars[1].designGroup = 3;
    ArmGeometryList(bars.data(), 2);
    PutList(bars);
    const test::JobState before = test::TakeJobState();
    const int32_t pages[] = {10104, 10105, 10106, 10107, 10108, 10112};
    for (int32_t page = 1; page <= 6; ++page) {
        SCOPED_TRACE(page);
        forwardTo(page);
        // Something typed on the page and a row removed on the first.
        test::ExpectedPage& last = dialogs.expectMask(Caption, pages[page - 1],
                                                      page == 1   ? First
                                                      : page == 6 ? Last
                                                                  : Middle);
        if (page == 1) {
            // One row goes and another comes, so the row count is the same as before; a restore
            // that went by the count alone would leave the new bar in place.
            last.remove(1, 1).insert(1).type(1, "7");
        } else if (page == 3) {
            last.type(3, "3"); // the shape before the codes is read-only
        } else {
            last.type(2, "3");
        }
        last.press(Cancel);
        EXPECT_EQ(run(), 0);
        EXPECT_EQ(test::JobStateDifferences(before, test::TakeJobState()), "");
    }
    // Without a packet before, Annulla leaves none.
    BoxPacketDelete(RebarRecord::Packet);
    // The row is appended to an empty table. After Cancel the packet must be absent again, not
    // present with zero rows, which is why the lookup is expected to give null.
    dialogs.expectMask(Caption, 10104, First).append().type(1, "1").type(3, "1").press(Cancel);
    EXPECT_EQ(run(), 0);
    int32_t size = 0, rows = 0, extra = 0;
    EXPECT_EQ(BoxPacketControl(size, rows, RebarRecord::Packet, extra), nullptr);
}

// The arguments of remove are the first and the last row, so remove(1, 2) empties the table.
// Confirming the empty first page ends the wizard at once with 1: no second page is queued, and
// the stored count is 0.
TEST_F(BarPages, EveryRowDeletedEndsConfirmedOrRestores) {
    PutList(std::vector<RebarRecord>{ValidBar(u"A"), ValidBar(u"B")});
    const test::JobState before = test::TakeJobState();
    dialogs.expectMask(Caption, 10104, First).remove(1, 2).press(Cancel);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(test::JobStateDifferences(before, test::TakeJobState()), "");
    dialogs.expectMask(Caption, 10104, First).remove(1, 2).press(Next);
    EXPECT_EQ(run(), 1);
    int32_t count = -1;
    EXPECT_TRUE(StoredList<RebarRecord>(&count).empty());
    EXPECT_EQ(count, 0);
}

TEST_F(BarPages, InsertedRowHoldsOnlyWhatWasTyped) {
    RebarRecord a = ValidBar(u"A"), b = ValidBar(u"B");
    // A value on the bar above the new row makes a wrong shift visible: page 10108 must still show
    // 0.3 in row 1 and 0.0 in row 2.
    a.startAnchorage = 0.3;
    PutList(std::vector<RebarRecord>{a, b});
    dialogs.expectMask(Caption, 10104, First)
        .insert(2)
        .type(1, "1", 2)
        .type(2, "1", 2)
        .type(3, "2", 2)
        .type(4, "12", 2)
        .type(6, "N", 2)
        .press(Next);
    // Row 2 is the new bar, its first dimension still 0.0, and row 3 is the old second bar with
    // its length of 4.0, so the records moved down together with their rows.
    dialogs.expectMask(Caption, 10105, Middle)
        .edit([](InputDescriptor& d) {
            EXPECT_EQ(d[inputword::RowCount], 3);
            EXPECT_EQ(text(d, 2, 1), u"N");
            EXPECT_EQ(cell<double>(d, 2, 2), 0.0);
            EXPECT_EQ(cell<double>(d, 3, 2), 4.0);
        })
        .press(Next);
    // The new bar's segment has no code yet: the page refuses it, then takes it.
    dialogs.expectMask(Caption, 10106, Middle).press(Next).staysOpen().type(3, "12", 2).press(Next);
    // Both reference spans of the new bar are 0, so a single refusal carries the same finding
    // twice, once for each column.
    dialogs.expectMask(Caption, 10107, Middle)
        .press(Next)
        .staysOpen()
        .type(2, "1", 2)
        .type(3, "2", 2)
        .press(Next);
    dialogs.expectMask(Caption, 10108, Middle)
        .edit([](InputDescriptor& d) {
            EXPECT_EQ(cell<double>(d, 1, 3), 0.3);
            EXPECT_EQ(cell<double>(d, 2, 3), 0.0);
        })
        .press(Next);
    dialogs.expectMask(Caption, 10112, Last).press(Finish);
    EXPECT_EQ(run(), 1);
    const std::vector<RebarRecord> bars = StoredList<RebarRecord>();
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_EQ(labelOf(bars[0]), u"A");
    EXPECT_EQ(labelOf(bars[2]), u"B");
    // Built from zero and compared byte by byte, so anything left over from a neighbouring row
    // would show. Besides the typed values it holds what shape 1 brings with it, one dimension and
    // two vertices. The placed points stay zero.
    RebarRecord expected{};
    expected.label[0] = u'N';
    expected.shape = 1;
    expected.dimensionCount = 1;
    expected.vertexCount = 2;
    expected.barCount = 2;
    expected.diameter = 0.012;
    expected.positionCodes = RebarRecord::KindStructural << RebarRecord::KindShift;
    expected.transverseReferenceSpan = 1;
    expected.longitudinalReferenceSpan = 2;
    expected.segmentCodes[0] = 12;
    EXPECT_EQ(std::memcmp(&bars[1], &expected, sizeof expected), 0);
    // The findings of the refused pages: the segment code, then both reference spans.
    ASSERT_EQ(dialogs.errorReports.size(), 2u);
    EXPECT_NE(dialogs.errorReports[0].content.find(
                  "Armatura 2 segmento 1: codice non ammesso (codici validi: 1, 11, 12, 13, 21)"),
              std::string::npos);
    EXPECT_NE(dialogs.errorReports[1].content.find(
                  "Armatura 2: numero campata di riferimento oltre i limiti\r\nArmatura 2: "
                  "numero campata di riferimento oltre i limiti"),
              std::string::npos)
        << dialogs.errorReports[1].content;
}

TEST_F(BarPages, ShownValuesAndWhatIsStored) {
    RebarRecord three = ValidBar(u"ABCDEFGHIJKLMNO"); // 15 characters
    test::SetShape(three, 2);
    three.dimensions[3] = 0.7; // past the shape's three
    three.positionCodes |= RebarRecord::VerticalOriginBottom << RebarRecord::VerticalOriginShift;
    // The OR alone would leave the bottom code mixed with the code ValidBar had put there.
    // Clearing the lowest bit of the field afterwards leaves the bottom code, which page 10107
    // shows as "BI".
    three.positionCodes &= ~(1 << RebarRecord::VerticalOriginShift);
    three.verticalDistance = 0.05;
    ArmSegmentCodes(three);
    PutList(std::vector<RebarRecord>{three, ValidBar(u"B")});
    // The column shows 8 of the 15 characters, yet the stored label stays whole because its cell
    // is not touched. The one typed in row 2 is cut to "PQRSTUV".
    dialogs.expectMask(Caption, 10104, First)
        .edit([](InputDescriptor& d) { EXPECT_EQ(text(d, 1, 6), u"ABCDEFGH"); })
        .type(6, "PQRSTUVWXYZ", 2) // a label typed here keeps 7 characters
        .press(Next);
    // Shape 2 has three dimensions. The 0.7 stored in the fourth is shown as 0.0, and the 1 typed
    // into the fifth is dropped, so both are 0.0 in the stored record.
    dialogs.expectMask(Caption, 10105, Middle)
        .edit([](InputDescriptor& d) {
            EXPECT_EQ(text(d, 1, 1), u"ABCDEFGHIJKLMNO");
            EXPECT_EQ(cell<double>(d, 1, 5), 0.0); // D4
        })
        .type(6, "1")
        .press(Next);
    dialogs.expectMask(Caption, 10106, Middle).press(Next);
    // A distance from the bottom is shown with its sign reversed: 0.05 stored reads -0.05.
    // Changing the origin of row 2 leaves the 0.04 on the page as it is, so the stored value
    // becomes -0.04.
    dialogs.expectMask(Caption, 10107, Middle)
        .edit([](InputDescriptor& d) {
            EXPECT_EQ(text(d, 1, 4), u"BI ");
            EXPECT_EQ(cell<double>(d, 1, 7), -0.05);
            EXPECT_EQ(text(d, 2, 4), u"BS ");
        })
        .type(4, "bi", 2) // the other bar now measures from the bottom: 0.04 shown is -0.04
        .press(Next);
    // Going back and forward again passes the distance through both conversions once more; a sign
    // turned only one way would show here as -0.04.
    dialogs.expectMask(Caption, 10108, Middle).press(Back);
    dialogs.expectMask(Caption, 10107, Middle)
        .edit([](InputDescriptor& d) {
            EXPECT_EQ(text(d, 2, 4), u"BI ");
            EXPECT_EQ(cell<double>(d, 2, 7), 0.04);
        })
        .press(Next);
    dialogs.expectMask(Caption, 10108, Middle).press(Next);
    dialogs.expectMask(Caption, 10112, Last).press(Finish);
    EXPECT_EQ(run(), 1);
    const std::vector<RebarRecord> bars = StoredList<RebarRecord>();
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(labelOf(bars[0]), u"ABCDEFGHIJKLMNO");
    EXPECT_EQ(labelOf(bars[1]), u"PQRSTUV");
    EXPECT_EQ(bars[0].dimensions[3], 0.0);
    EXPECT_EQ(bars[0].dimensions[4], 0.0);
    EXPECT_EQ(bars[0].verticalDistance, 0.05);
    EXPECT_EQ(bars[1].verticalDistance, -0.04);
}

// Two refusals in a row on one page. Shape 14 is unknown; shape 2 is known, but row 2 carries the
// same label with shape 1. The last label would end that clash, but Cancel drops it with the rest.
TEST_F(BarPages, UnknownShapeKeepsTheMaskOpen) {
    PutList(std::vector<RebarRecord>{ValidBar(u"A"), ValidBar(u"A")});
    dialogs.expectMask(Caption, 10104, First)
        .type(1, "14")
        .press(Next)
        .staysOpen()
        .type(1, "2")
        .press(Next)
        .staysOpen() // now its label's twin has another shape
        .type(6, "C")
        .press(Cancel);
    EXPECT_EQ(run(), 0);
    ASSERT_EQ(dialogs.errorReports.size(), 2u);
    EXPECT_NE(dialogs.errorReports[0].content.find("Armatura 1: tipo sconosciuto"),
              std::string::npos);
    EXPECT_NE(dialogs.errorReports[1].content.find(
                  "Armature n. 1 e n. 2: etichette uguali con tipi diversi"),
              std::string::npos);
    EXPECT_EQ(StoredList<RebarRecord>()[0].shape, 1);
}

TEST_F(BarPages, TransversePositionsAloneWarnWithoutStopping) {
    std::vector<RebarRecord> bars{ValidBar(u"A")};
    ArmGeometryList(bars.data(), 1);
    PutList(bars);
    // Column c holds transversePositions[c - 2]. The 0.2 typed for the second bar lies outside the
    // section, which is reported and still confirmed. The 0.05 typed for a third bar is stored as
    // 0.0, since the record has two bars.
    dialogs.expectMask(Caption, 10110, Single)
        .edit([](InputDescriptor& d) {
            EXPECT_EQ(d[inputword::ItemCount], 20);
            EXPECT_EQ(cell<double>(d, 1, 2), -0.1);
            EXPECT_EQ(cell<double>(d, 1, 4), 0.0); // X3 of a record of two bars
        })
        .type(3, "0.2")
        .type(4, "0.05")
        .press(Finish);
    EXPECT_EQ(run(2), 1);
    EXPECT_EQ(StoredList<RebarRecord>()[0].transversePositions[1], 0.2);
    EXPECT_EQ(StoredList<RebarRecord>()[0].transversePositions[2], 0.0);
    ASSERT_EQ(dialogs.errorReports.size(), 1u);
    EXPECT_NE(dialogs.errorReports[0].content.find("posizione trasversale oltre la sezione"),
              std::string::npos);
}

TEST_F(BarPages, ListsWithoutRecordsOrWithTooMany) {
    // No bar list: the transverse page has no row, and Annulla has nothing to delete.
    dialogs.expectMask(Caption, 10110, Single).press(Cancel);
    EXPECT_EQ(run(2), 0);
    int32_t size = 0, rows = 0, extra = 0;
    EXPECT_EQ(BoxPacketControl(size, rows, RebarRecord::Packet, extra), nullptr);

    // 101 records, and a count larger than the bytes: the pages show the whole records, at
    // most 100.
    PutList(std::vector<RebarRecord>(101, ValidBar()));
    // Filling the descriptor directly shows the row count of a page without a dialog being played.
    InputDescriptor d{};
    InputARM_Mask(d, 10105);
    EXPECT_EQ(d[inputword::RowCount], 100);
    const std::vector<RebarRecord> two(2, ValidBar());
    // The packet claims 5 rows but has bytes for 2. The page goes by the bytes, so no row is read
    // past the end of the data.
    BoxPacketPut(two.data(), static_cast<int32_t>(2 * sizeof(RebarRecord)), 5, RebarRecord::Packet,
                 0);
    InputARM_Mask(d, 10104);
    EXPECT_EQ(d[inputword::RowCount], 2);
    EXPECT_EQ(d[inputword::MaxRows], 100);
}

// Each value lies just outside what is accepted: 7 is none of the four button results, 3 is
// neither wizard mode, and 10109 falls between page numbers that exist.
TEST_F(BarPages, ResultsOutsideTheSetStop) {
    test::ScriptedDialogs plain;
    plain.dialogResults.push_back(7);
    int32_t confirmed = -1;
    EXPECT_FATAL_STOP(InputARM(1, confirmed), "InputARM");
    EXPECT_FATAL_STOP(InputARM(3, confirmed), "InputARM");
    InputDescriptor d{};
    EXPECT_FATAL_STOP(InputARM_Mask(d, 10109), "InputARM_Mask");
}

} // namespace
} // namespace ruv
