// The layout of the designed bars: which records, in which order, with which counts; the web
// layers; the joist sequence; the limit of 100 records.
#include "rcdesign/BarLayout.h"

#include "core/DocumentBlock.h"
#include "model/SectionGeometry.h"
#include "rcdesign/DetailingRules.h"
#include "tests/rcdesign/DesignFixture.h"
#include "tests/rcdesign/StationChecksFixture.h"

#include <vector>

namespace ruv {
namespace {

using test::Flanged;
using test::Rectangle;

// Runs ProjectArmDrive on a small beam held in box packets. A test stores the beam with spans(),
// adjusts the document block or the parameters where needed, then calls layout(), which stores the
// parameters and returns only the records made. The spans must be in place before layout(); they
// stay stored, so one test can lay out the same beam again with other parameters.
class BarLayout : public test::JobTest {
protected:
    void SetUp() override {
        JobTest::SetUp();
        DocumentBlockDefaults(Document().block);
        Document().block.CalcMethod = 2;
        test::PutConcrete({});
        test::PutSteel({});
    }

    // n spans of one section on typed supports 0.3 m wide; untyped supports as given.
    void spans(int32_t n, const SectionRecord& section, std::vector<int32_t> untyped = {},
               double length = 5.0, double width = 0.3) {
        // The row of span j also carries the support at its start, so n spans need n + 1 rows; the
        // last, of length 0, is there for the closing support. The packet's byte size covers all n
        // + 1 rows, but its row count is n.
        std::vector<SpanRecord> rows(static_cast<std::size_t>(n + 1), SpanRecord{});
        for (int32_t j = 1; j <= n + 1; ++j) {
            SpanRecord& r = rows[static_cast<std::size_t>(j - 1)];
            r.length = j <= n ? length : 0.0;
            r.section = section;
            r.supportWidth = width;
            const bool free = std::find(untyped.begin(), untyped.end(), j) != untyped.end();
            // The support type sits in the bits from SupportTypeShift up, so 0 is a support
            // without a type. Supports count from 1: {2} is the middle one of two spans.
            r.support = free ? 0 : SpanRecord::SupportColumn << SpanRecord::SupportTypeShift;
        }
        BoxPacketPut(rows.data(), static_cast<int32_t>(rows.size() * sizeof(SpanRecord)), n,
                     SpanRecord::Packet, 0);
    }

    std::vector<RebarRecord> layout(const RebarDesignParams& params) {
        BoxPacketPut(&params, sizeof params, 1, RebarDesignParams::Packet, 0);
        std::vector<RebarRecord> list(RebarRecord::MaxRecords, RebarRecord{});
        // Starting at -1 keeps a count that was never set from passing as an empty list: the
        // resize below would ask for a huge size and throw.
        int32_t count = -1;
        ProjectArmDrive(list, count);
        list.resize(static_cast<std::size_t>(count));
        return list;
    }

    // Keeps the list order, so one comparison checks which groups were made, how many records each
    // has and how they follow one another.
    static std::vector<int32_t> groups(const std::vector<RebarRecord>& list) {
        std::vector<int32_t> out;
        for (const RebarRecord& r : list) {
            out.push_back(r.designGroup);
        }
        return out;
    }
};

TEST_F(BarLayout, ThreeSpansOfPassingBars) {
    spans(3, Rectangle(0.3, 0.5));
    RebarDesignParams p = test::DesignDefaults();
    p.topBars = RebarDesignParams::BarsPassing;
    p.bottomBars = RebarDesignParams::BarsPassing;
    const std::vector<RebarRecord> list = layout(p);
    EXPECT_EQ(groups(list), (std::vector<int32_t>{1, 1, 1, 10, 10, 10}));
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].barCount, 4);
        EXPECT_EQ(list[i].diameter, 0.012);
        // Both layers make one record per span, so the span wraps after three: i = 3 is span 1
        // again. The labels run on across the layers, from 1 to 6.
        EXPECT_EQ(list[i].designSpan, static_cast<int32_t>(i % 3 + 1));
        EXPECT_EQ(std::u16string(list[i].label),
                  std::u16string(1, u'1' + static_cast<char16_t>(i)));
    }
    EXPECT_TRUE(layout(test::DesignDefaults()).empty()); // no option, no bars
}

TEST_F(BarLayout, StraightHairpinsTakeTheTopCountWithInterruptedBars) {
    spans(2, Flanged(SectionRecord::TypeT, 1.0, 0.6, 0.3, 0.12), {2});
    RebarDesignParams p = test::DesignDefaults();
    p.hairpins = RebarDesignParams::HairpinStraight | RebarDesignParams::HairpinShortBent;
    std::vector<RebarRecord> list = layout(p);
    // Support 2 has no type: no hairpin of any kind there.
    EXPECT_EQ(groups(list), (std::vector<int32_t>{3, 3, 6, 6}));
    // For hairpins designSpan holds the support number, hence 1 and 3 around the untyped support
    // 2.
    EXPECT_EQ(list[0].designSpan, 1);
    EXPECT_EQ(list[1].designSpan, 3);
    EXPECT_EQ(list[0].barCount, 1);
    p.topBars = RebarDesignParams::BarsInterrupted;
    list = layout(p);
    EXPECT_EQ(groups(list), (std::vector<int32_t>{2, 2, 3, 3, 6, 6}));
    // Two interrupted top bars now lead the list, so the straight hairpins start at index 2 and
    // the short bent ones at 4. The straight ones rise from 1 bar to 6, the short bent ones stay
    // at 1.
    EXPECT_EQ(list[2].barCount, 6);
    EXPECT_EQ(list[4].barCount, 1);
}

TEST_F(BarLayout, WebLayers) {
    struct Case {
        SectionRecord section;
        std::vector<double> y;
        std::vector<int32_t> bars;
    };
    // Distances run down from the top edge. Two layers split the rectangle into thirds. In the T
    // the first layer lies in the 0.12 flange, the second halfway down the web: 0.12 + 0.48 / 2 =
    // 0.36. The L has its flange at the bottom, which mirrors them: 0.6 - 0.09 = 0.51 and 0.6 -
    // 0.36 = 0.24.
    const Case cases[] = {
        {Rectangle(0.3, 0.7), {0.7 / 3, 1.4 / 3}, {2, 2}},
        {Flanged(SectionRecord::TypeT, 1.0, 0.6, 0.3, 0.12), {0.09, 0.36}, {4, 2}},
        {Flanged(SectionRecord::TypeL, 0.6, 0.6, 0.3, 0.12), {0.51, 0.24}, {3, 2}},
    };
    for (const Case& c : cases) {
        spans(1, c.section);
        RebarDesignParams p = test::DesignDefaults();
        p.webBars = RebarDesignParams::BarsPassing | RebarDesignParams::WebStructural;
        const std::vector<RebarRecord> list = layout(p);
        ASSERT_EQ(list.size(), c.y.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            EXPECT_NEAR(list[i].verticalDistance, c.y[i], 1e-12);
            EXPECT_EQ(list[i].barCount, c.bars[i]);
            EXPECT_EQ(list[i].webLayer, static_cast<int32_t>(i + 1));
            EXPECT_EQ(list[i].positionCodes >> RebarRecord::KindShift, RebarRecord::KindStructural);
        }
    }
    // Not structural: drawn only; interrupted: layers per span, then per support.
    spans(2, Rectangle(0.3, 0.7));
    RebarDesignParams p = test::DesignDefaults();
    p.webBars = RebarDesignParams::BarsInterrupted;
    const std::vector<RebarRecord> list = layout(p);
    // Two layers in each of 2 spans give four records of group 8; two at each of 3 supports give
    // six of group 9.
    EXPECT_EQ(groups(list), (std::vector<int32_t>{8, 8, 8, 8, 9, 9, 9, 9, 9, 9}));
    for (const RebarRecord& r : list) {
        EXPECT_EQ(r.positionCodes >> RebarRecord::KindShift, RebarRecord::KindDrawingOnly);
    }
    double y = 0.0;
    int32_t bars = 0;
    EXPECT_FATAL_STOP(WebLayerRule(1103, 1, 0.5, 0.1, y, bars), "ProjectArmDrive");
}

TEST_F(BarLayout, JoistSequence) {
    spans(2, Flanged(SectionRecord::TypeT, 0.5, 0.24, 0.12, 0.04));
    Document().block.BeamType = static_cast<int32_t>(BeamType::PrecastJoists);
    Document().block.BarCover = 0.025;
    RebarDesignParams p = test::DesignDefaults();
    p.bottomBars = RebarDesignParams::BarsInterrupted;
    p.joistScheme = RebarDesignParams::JoistSchemeInterrupted;
    const std::vector<RebarRecord> list = layout(p);
    // Group 13 has one record per support, where plain interrupted bottom bars have group 12; the
    // other groups have one per span.
    EXPECT_EQ(groups(list), (std::vector<int32_t>{11, 11, 13, 13, 13, 16, 16, 15, 15, 14, 14}));
    for (const RebarRecord& r : list) {
        // A negative distance is measured up from the bottom edge. Groups 14 to 16 lie at the
        // BarCover set above, the others at 0.05.
        const double cover = r.designGroup >= 14 ? 0.025 : 0.05;
        EXPECT_DOUBLE_EQ(r.verticalDistance, -cover) << r.designGroup;
        EXPECT_EQ(r.barCount, r.designGroup == 14 ? 2 : 1);
    }
    EXPECT_EQ(list[2].diameter, 0.010);
    EXPECT_EQ(list[9].diameter, 0.005);
}

TEST_F(BarLayout, BarsWithoutRoomAreNotMade) {
    // Supports 4.96 m wide on 5 m spans leave the interrupted bars no length.
    spans(2, Rectangle(0.3, 0.5), {}, 5.0, 4.96);
    RebarDesignParams p = test::DesignDefaults();
    p.topBars = RebarDesignParams::BarsInterrupted;
    p.bottomBars = RebarDesignParams::BarsInterrupted;
    const std::vector<RebarRecord> list = layout(p);
    EXPECT_EQ(groups(list), (std::vector<int32_t>{12, 12, 12}));
    // Records that are not made use up no label, so the first support bar is number 1.
    EXPECT_EQ(std::u16string(list[0].label), u"1");
}

TEST_F(BarLayout, KeepsTheFirstHundredRecords) {
    spans(20, Rectangle(0.3, 1.6));
    RebarDesignParams p = test::DesignDefaults();
    p.topBars = RebarDesignParams::BarsPassing;
    // The passing layers alone ask for 20 * 5 = 100 records after the 20 top bars, so the
    // interrupted layers and the bottom bars find the list full.
    p.webBars = RebarDesignParams::BarsPassing | RebarDesignParams::BarsInterrupted;
    p.bottomBars = RebarDesignParams::BarsPassing;
    const std::vector<RebarRecord> list = layout(p);
    ASSERT_EQ(list.size(), 100u);
    // 20 top bars, then 5 web layers per span fill the list in span 16; nothing after.
    EXPECT_EQ(list[19].designGroup, 1);
    EXPECT_EQ(list[20].designGroup, 7);
    EXPECT_EQ(list[99].designGroup, 7);
    EXPECT_EQ(list[99].designSpan, 16);
    EXPECT_EQ(list[99].webLayer, 5);
    EXPECT_EQ(std::u16string(list[99].label), u"100");
}

} // namespace
} // namespace ruv
