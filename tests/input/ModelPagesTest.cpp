// The model-table masks, the member-properties flag page, the station list and the section
// with its bars at a station, played headless.
#include "input/ModelPages.h"

#include "core/PacketStore.h"
#include "core/Regions.h"
#include "core/records/ModelRecords.h"
#include "core/records/SpanRecord.h"
#include "input/PageCells.h"
#include "input/SectionAtStation.h"
#include "tests/support/JobFixture.h"
#include "tests/support/PageScript.h"
#include "tests/support/StationBeam.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace ruv {
namespace {

// The station list's texts, as the list dialog receives them.
class StationScript : public test::PageScript {
public:
    std::vector<std::u16string> entries;
    int32_t preselected = -1;
    int32_t captionId = 0;

    // Copies the list before the base class answers, because choice works both ways: it arrives
    // holding the preselected entry and leaves holding the scripted one.
    void ShowSelectList(const char16_t* table, int32_t count, int32_t stride, int32_t caption,
                        int32_t& choice) override {
        entries.clear();
        for (int32_t i = 0; i < count; ++i) {
            // The stride is in bytes while the pointer moves in 16-bit units, hence the half. With
            // a stride of 128, entry 1 would start at unit 64. A text ends at its first zero or,
            // without one, at the end of its row.
            const char16_t* text = table + static_cast<std::size_t>(i) * (stride / 2);
            entries.emplace_back(text, std::find(text, text + stride / 2, u'\0'));
        }
        preselected = choice;
        captionId = caption;
        ScriptedDialogs::ShowSelectList(table, count, stride, caption, choice);
    }
};

class ModelPages : public ::testing::Test {
protected:
    void SetUp() override { test::FreshInputJob(); }
    void TearDown() override { BoxPacketListFree(TheStore()); }
    StationScript script;
};

// Two spans have three supports, so the spring mask has three rows. It is edited and confirmed
// once, then the other masks are opened and cancelled to show that looking at them changes
// nothing.
TEST_F(ModelPages, FixedMasksOverThePacketRows) {
    test::PutStationBeam({5.0, 7.0});
    const SpringConstants springs[3] = {{1, 0, 0, 1e6}, {2, 0, 0, 2e6}, {3, 0, 0, 3e6}};
    BoxPacketPut(springs, sizeof springs, 3, SpringConstants::Packet, 0);
    int32_t flags = 0, rows = 0, maxRows = 0;
    script.expectMask(10005, 0, 3)
        .edit([&](InputDescriptor& d) {
            // Copied while the mask is open, since the descriptor is at hand only inside this
            // callback. Equal RowCount and MaxRows mean that no row can be added.
            flags = d[inputword::MaskFlags];
            rows = d[inputword::RowCount];
            maxRows = d[inputword::MaxRows];
        })
        .type(2, "-5", 2)
        .answers(1) // a negative stiffness is refused at once
        .type(2, "5000000", 2)
        .press(dialogresult::Ok);
    int32_t answer = -1;
    InputGE0L(answer);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(flags, 39);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(maxRows, 3);
    SpringConstants stored[3];
    int32_t size = 0, a1 = 0, a2 = 0;
    // Row 2 of the mask is stored[1]. The third spring is checked as well, to show that the edit
    // stayed in its own row.
    std::memcpy(stored, BoxPacketControl(size, a1, SpringConstants::Packet, a2), sizeof stored);
    EXPECT_EQ(+stored[1].kxx, 5e6);
    EXPECT_EQ(+stored[2].kxx, 3e6);
    // The masks show the packet's own rows; Annulla keeps them.
    const test::JobState before = test::TakeJobState();
    struct Mask {
        int32_t page;
        void (*run)(int32_t&);
    };
    for (const Mask& m : {Mask{10000, InputCN}, Mask{10002, InputVN}, Mask{10004, InputIE0},
                          Mask{10008, InputIE2}, Mask{10009, InputGE2L}}) {
        script.expectMask(m.page, 0, 3).press(dialogresult::Cancel);
        m.run(answer);
        EXPECT_EQ(answer, 0) << m.page;
    }
    EXPECT_EQ(test::JobStateDifferences(before, test::TakeJobState()), "");
    // Takes the place of the page script for one call, so that the mask returns 4, a result
    // InputCN must stop on.
    test::ScriptedDialogs plain;
    plain.dialogResults.push_back(4);
    EXPECT_FATAL_STOP(InputCN(answer), "InputCN");
}

// The click toggles the flag: the first visit turns 0 into 1 and Ok keeps it, the second turns it
// back to 0 on the page but Cancel leaves the document at 1. Page 10008 belongs to a mask above
// and is refused with a fatal stop.
TEST_F(ModelPages, MemberPropertiesFlag) {
    Document().block.AutoMemberProps = 0;
    script.expectParameterPage(10009, -1, 3).click(1).press(dialogresult::Ok);
    int32_t answer = -1;
    InputFlagDati(10009, answer);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(+Document().block.AutoMemberProps, 1);
    script.expectParameterPage(10009, -1, 3).click(1).press(dialogresult::Cancel);
    InputFlagDati(10009, answer);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(+Document().block.AutoMemberProps, 1);
    EXPECT_FATAL_STOP(InputFlagDati(10008, answer), "InputFlagDati");
}

TEST_F(ModelPages, StationListOpensTheSectionAtTheChosenStation) {
    test::PutStationBeam({5.0, 7.0, 6.0});
    test::PutBars({test::StraightBar(0.04), test::StraightBar(0.125), test::StraightBar(0.46)});
    // Entries count from 1, with 81 stations per span. Entry 82 is therefore the first after the
    // 81 of span 1: span 2, station 1, which is script.entries[81].
    script.selectChoices = {82};
    std::vector<double> computed;
    int32_t bars = -1;
    std::vector<int32_t> sectionControls;
    script.expectParameterPage(10013, 10401, 2 + 8)
        .edit([&](InputDescriptor& d) {
            for (int32_t item = 1; item <= d[inputword::ItemCount]; ++item) {
                // The hundreds of the control word give its group: 102 on an editable field gives
                // 1, and 200 on a greyed one gives 2. The page is read-only when no group is below
                // 2.
                sectionControls.push_back(ItemWord(d, inputword::ItemControls, item) / 100);
            }
        })
        .press(dialogresult::Next);
    script.expectMask(10014, 10014, 2 + 4 + 8)
        .edit([&](InputDescriptor& d) { bars = d[inputword::RowCount]; })
        .press(dialogresult::Next);
    script.expectParameterPage(10015, 10015, 2 + 4 + 16)
        .edit([&](InputDescriptor& d) {
            for (int32_t item = 1; item <= 6; ++item) {
                computed.push_back(CellReal(d, item));
            }
        })
        .press(dialogresult::Finish);
    int32_t span = 0, station = 0, answer = -1;
    InputSezArmSelect(span, station, answer);
    // 3 spans of 81 stations make 243 entries. Fatal on a mismatch, because entries 81 and 161 are
    // read below.
    ASSERT_EQ(script.entries.size(), 243u);
    EXPECT_EQ(script.preselected, 3);
    EXPECT_EQ(script.captionId, 10010);
    EXPECT_EQ(script.entries[81], u"Campata 2 Sezione 1 : ascissa  5.00 + 0.00 m");
    EXPECT_EQ(script.entries[161], u"Campata 2 Sezione 81 : ascissa  5.00 + 7.00 m");
    EXPECT_EQ(span, 2);
    EXPECT_EQ(station, 1);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(bars, 3);
    // The section page is shown read-only: nothing on it takes an edit.
    ASSERT_FALSE(sectionControls.empty());
    for (const int32_t group : sectionControls) {
        EXPECT_GE(group, 2);
    }
    // The area of one 20 mm bar, about 3.14e-4 m2. The three bars fall into three different
    // groups, so the total is three times this and each group holds it once.
    const double area = std::numbers::pi / 4 * 0.02 * 0.02;
    ASSERT_EQ(computed.size(), 6u);
    EXPECT_NEAR(computed[0], 0.15, 1e-12);
    EXPECT_NEAR(computed[1], 0.25, 1e-12);
    EXPECT_NEAR(computed[2], 3 * area, 1e-15);
    EXPECT_NEAR(computed[3], area, 1e-15);
    EXPECT_NEAR(computed[4], area, 1e-15); // the bar on ymin + h is intermediate
    EXPECT_NEAR(computed[5], area, 1e-15);
    // Nothing chosen: nothing opens, the answer is 0.
    InputSezArmSelect(span, station, answer);
    // The single scripted choice was used up by the first call. The answer still held 1 from it,
    // so the 0 has to be written by this one.
    EXPECT_EQ(answer, 0);
    // A span table that claims more spans than its bytes hold offers no station.
    int32_t size = 0, a1 = 0, a2 = 0;
    const std::byte* data = BoxPacketControl(size, a1, SpanRecord::Packet, a2);
    // Copied out first because data points into the store, and the next line replaces that very
    // packet. The size stays the same while the count claims 1000000 spans.
    const std::vector<std::byte> bytes(data, data + size);
    BoxPacketPut(bytes.data(), size, 1000000, SpanRecord::Packet, 0);
    InputSezArmSelect(span, station, answer);
    // The recorder clears its entries only when a list is shown, so emptiness here means a list
    // with no rows was shown, not that the one before was left over.
    EXPECT_TRUE(script.entries.empty());
    EXPECT_EQ(answer, 0);
}

TEST_F(ModelPages, StationWithoutBarsAndAnnulla) {
    test::PutStationBeam({5.0});
    std::vector<double> computed;
    int32_t bars = -1;
    script.expectParameterPage(10013, 10401, 2 + 8).press(dialogresult::Next);
    script.expectMask(10014, 10014, 2 + 4 + 8)
        .edit([&](InputDescriptor& d) { bars = d[inputword::RowCount]; })
        .press(dialogresult::Next);
    script.expectParameterPage(10015, 10015, 2 + 4 + 16)
        .edit([&](InputDescriptor& d) { computed.push_back(CellReal(d, 3)); })
        .press(dialogresult::Cancel);
    int32_t confirmed = -1;
    // Station 41 of 81 is the middle of the span: 40 steps of 5 / 80 m give 2.50 m. Without bars
    // the mask opens with no rows and the total steel area is 0.
    InputSezArm(1, 41, confirmed);
    EXPECT_EQ(confirmed, 0);
    EXPECT_EQ(bars, 0);
    EXPECT_EQ(computed, std::vector<double>{0.0});
    // A span without a section shape: nothing is shown and the answer stays.
    SpanRecord spans[2] = {};
    spans[0].length = 5.0;
    BoxPacketPut(spans, sizeof spans, 1, SpanRecord::Packet, 0);
    // A value that neither confirming nor cancelling gives, so finding it again shows that the
    // argument was not written. No page is queued either, as none may open.
    confirmed = 7;
    InputSezArm(1, 41, confirmed);
    EXPECT_EQ(confirmed, 7);
}

} // namespace
} // namespace ruv
