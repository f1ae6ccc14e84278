// Placement of the designed layers across the section: the positions of each pattern.
#include "rcdesign/BarPlacement.h"

#include "rcdesign/BarLists.h"
#include "tests/support/JobFixture.h"

#include <vector>

namespace ruv {
namespace {

using test::Flanged;
using test::Rectangle;

// One layer in one section. The values in x are the expected transversePositions in storage order,
// measured from the web axis; there can be more of them than bars, as in joist groups 15 and 16,
// where one bar fills two equal positions.
struct PlacementCase {
    const char* name;
    SectionRecord section;
    int32_t group;
    int32_t bars;
    std::vector<double> x;
};

class LayerPlacement : public test::JobTest {};

TEST_F(LayerPlacement, PositionsOfEachPattern) {
    const SectionRecord t = Flanged(SectionRecord::TypeT, 1.0, 0.6, 0.3, 0.12);
    // The outer bars come first, then the other six spread evenly from -0.06 to 0.06, a step of
    // 0.12 / 5 = 0.024.
    const std::vector<double> bottomOfT = {-0.12,  -0.09,  0.09,  0.12,  -0.06,
                                           -0.036, -0.012, 0.012, 0.036, 0.06};
    // Edge bars lie 0.03 inside the concrete, except in the joist groups: 0.15 - 0.03 = 0.12 in
    // the rectangle, 0.5 - 0.03 = 0.47 in the T flange. The L flange reaches left to 0.15 - 0.6 =
    // -0.45, which puts its bar at -0.42. The order is by pair, not from left to right.
    const PlacementCase cases[] = {
        {"rectangle, 4 top bars", Rectangle(0.3, 0.5), 1, 4, {-0.12, 0.12, -0.06, 0.06}},
        {"rectangle, 3 bars", Rectangle(0.3, 0.5), 10, 3, {-0.06, 0.0, 0.06}},
        {"rectangle, 2 bars", Rectangle(0.3, 0.5), 2, 2, {-0.06, 0.06}},
        {"T, 10 top bars",
         t,
         1,
         10,
         {-0.47, -0.295, 0.295, 0.47, -0.12, 0.12, -0.06, -0.02, 0.02, 0.06}},
        {"T, 10 bottom bars", t, 10, 10, bottomOfT},
        {"single bar", t, 11, 1, {0.0}},
        {"inverted T web layer of 4",
         Flanged(SectionRecord::TypeInvertedT, 0.8, 0.6, 0.25, 0.15),
         7,
         4,
         {-0.37, -0.095, 0.095, 0.37}},
        {"L web layer of 3",
         Flanged(SectionRecord::TypeL, 0.6, 0.6, 0.3, 0.15),
         8,
         3,
         {-0.42, -0.12, 0.12}},
        {"joist group 14",
         Flanged(SectionRecord::TypeT, 0.5, 0.24, 0.12, 0.04),
         14,
         2,
         {-0.05, 0.05}},
        {"joist group 15",
         Flanged(SectionRecord::TypeT, 0.5, 0.24, 0.12, 0.04),
         15,
         1,
         {-1.0 / 60, -1.0 / 60}},
        {"joist group 16",
         Flanged(SectionRecord::TypeT, 0.5, 0.24, 0.12, 0.04),
         16,
         1,
         {1.0 / 60, 1.0 / 60}},
    };
    for (const PlacementCase& c : cases) {
        test::PutSpans({{5.0, c.section}});
        RebarRecord r{};
        r.designGroup = c.group;
        r.designSpan = 1;
        r.barCount = c.bars;
        PlaceLayerBars(&r, 1);
        for (std::size_t i = 0; i < c.x.size(); ++i) {
            EXPECT_NEAR(r.transversePositions[i], c.x[i], 1e-12) << c.name << " X" << i + 1;
        }
    }
}

TEST_F(LayerPlacement, OtherRecordsKeepTheirPositions) {
    test::PutSpans({{5.0, Rectangle(0.3, 0.7)}, {5.0, Rectangle(0.3, 0.7)}});
    std::vector<RebarRecord> records(3, RebarRecord{});
    records[0].designGroup = 7; // a web layer of 3 in a rectangle is not placed
    records[0].designSpan = 1;
    records[0].barCount = 3;
    records[1].designGroup = 0; // entered by hand
    records[1].designSpan = 1;
    records[1].barCount = 2;
    records[2].designGroup = 1; // a layer of span 2 only
    // Only two spans are stored, so 3 is past the last one and there is no span section to place
    // this layer in.
    records[2].designSpan = 3;
    records[2].barCount = 2;
    for (RebarRecord& r : records) {
        // Both values lie outside the 0.3 wide section, so a placement of any of these records
        // would show as a change.
        r.transversePositions[0] = 0.5;
        r.transversePositions[1] = 0.6;
    }
    PlaceLayerBars(records.data(), 3);
    for (const RebarRecord& r : records) {
        EXPECT_EQ(r.transversePositions[0], 0.5);
        EXPECT_EQ(r.transversePositions[1], 0.6);
    }
}

TEST_F(LayerPlacement, StoringTheBarsPlacesThem) {
    test::PutSpans({{5.0, Rectangle(0.3, 0.5)}});
    RebarRecord r = test::Bar(1, {4.0});
    r.designGroup = 10;
    r.designSpan = 1;
    r.barCount = 4;
    test::PutBars({r});
    // The refresh of the stored list both places the bars and builds their profiles, so positions
    // and points are checked after this one call. The spans must already be stored, since the
    // placement depends on their section. Four bars of group 10 follow the same pattern as four
    // top bars: -0.12 first, 0.06 last.
    ArmGeometryStore();
    const RebarRecord stored = test::StoredBars().front();
    EXPECT_NEAR(stored.transversePositions[0], -0.12, 1e-12);
    EXPECT_NEAR(stored.transversePositions[3], 0.06, 1e-12);
    EXPECT_GE(stored.pointCount, 2);
}

} // namespace
} // namespace ruv
