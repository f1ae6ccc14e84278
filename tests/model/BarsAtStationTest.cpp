// Bars crossing the cross section at an abscissa: positions of one record's bars, layers of
// effective steel of the whole bar list, the once-only rule at shared points, and lists that
// grow past the old limit of 100 entries.
#include "model/BarsAtStation.h"

#include "model/BarGeometry.h"
#include "tests/support/JobFixture.h"

#include <gtest/gtest.h>

#include <numbers>

namespace ruv {
namespace {

using test::Bar;
using test::BarCodes;

constexpr double Tol = 1e-12;

// Straight bar from z = 0 at height y with 1 m anchorages, three bars across.
RebarRecord Placed(double length, double y, int32_t kind = RebarRecord::KindStructural) {
    RebarRecord r = Bar(1, {length});
    r.positionCodes = BarCodes(0, 0, 0, kind);
    r.verticalDistance = y;
    r.startAnchorage = 1;
    r.endAnchorage = 1;
    r.barCount = 3;
    r.transversePositions[0] = -0.1;
    r.transversePositions[1] = 0.0;
    r.transversePositions[2] = 0.1;
    r.diameter = 0.02;
    ArmYZtr(r);
    ArmProfile(r);
    return r;
}

// One bar of diameter 20 along a polyline given point by point.
RebarRecord Polyline(std::initializer_list<test::BarPoint> points) {
    return test::PlacedBar(points, 1, 0.02);
}

class BarsAtStation : public test::JobTest {};

TEST_F(BarsAtStation, PositionsOfTheBarsOfOneRecord) {
    const RebarRecord r = Placed(4, 0.46);
    std::vector<BarPosition> positions;
    int32_t count = -1;
    GetArmRuvXY(r, positions, count, 2.0, 0.0, 0.5);
    ASSERT_EQ(count, 3);
    ASSERT_EQ(positions.size(), 3u);
    EXPECT_EQ(positions[0].x, -0.1);
    EXPECT_EQ(positions[2].x, 0.1);
    EXPECT_NEAR(positions[1].y, 0.46, Tol);

    // Outside the bar, or the height limits not strictly around its height: none.
    GetArmRuvXY(r, positions, count, 4.5, 0.0, 0.5);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(positions.empty());
    GetArmRuvXY(r, positions, count, 2.0, 0.0, 0.46);
    EXPECT_EQ(count, 0);
    GetArmRuvXY(r, positions, count, 2.0, 0.46, 0.5);
    EXPECT_EQ(count, 0);
    // The ends of the bar still cross the section.
    GetArmRuvXY(r, positions, count, 0.0, 0.0, 0.5);
    EXPECT_EQ(count, 3);
    GetArmRuvXY(r, positions, count, 4.0, 0.0, 0.5);
    EXPECT_EQ(count, 3);
}

TEST_F(BarsAtStation, SharedPointsAreListedOnce) {
    // After the profile the 4 m bar has points at 0, 1, 3, 4: at z = 1 and z = 3 two counted
    // segments meet.
    const RebarRecord r = Placed(4, 0.46);
    ASSERT_EQ(r.pointCount, 4);
    std::vector<BarPosition> positions;
    int32_t count = 0;
    for (double z : {1.0, 3.0}) {
        GetArmRuvXY(r, positions, count, z, 0.0, 0.5);
        EXPECT_EQ(count, 3) << "z " << z;
    }
    // Hooked bar: the legs do not count, the straight run does, once at its ends.
    RebarRecord hooks = Bar(2, {0.3, 3, 0.3});
    hooks.verticalDistance = 0.1;
    hooks.barCount = 2;
    ArmYZtr(hooks);
    ArmProfile(hooks);
    for (double z : {0.0, 1.5, 3.0}) {
        GetArmRuvXY(hooks, positions, count, z, -1.0, 1.0);
        EXPECT_EQ(count, 2) << "z " << z;
        EXPECT_NEAR(positions[0].y, 0.1, Tol);
    }
}

TEST_F(BarsAtStation, HeightAlongASlopingCountedSegment) {
    // Counted from 0.40 at z = 0 to 0.50 at z = 2, then a segment of no length along the beam
    // (a step down of 0.1 at z = 2) that gives its start height.
    const RebarRecord r =
        Polyline({{0.40, 0, 1, 13}, {0.50, 2, 1, 13}, {0.60, 2.0005, 1, 13}, {0.6, 4, 1, 0}});
    std::vector<BarPosition> positions;
    int32_t count = 0;
    GetArmRuvXY(r, positions, count, 1.0, 0.0, 1.0);
    ASSERT_EQ(count, 1);
    EXPECT_NEAR(positions[0].y, 0.45, Tol);
    GetArmRuvXY(r, positions, count, 2.0002, 0.0, 1.0);
    ASSERT_EQ(count, 1);
    EXPECT_NEAR(positions[0].y, 0.50, Tol);
}

TEST_F(BarsAtStation, DisabledRecordsAndDrawingOnlyRecords) {
    std::vector<BarPosition> positions;
    int32_t count = 0;
    GetArmRuvXY(Placed(4, 0.46, RebarRecord::KindDisabled), positions, count, 2.0, 0.0, 0.5);
    EXPECT_EQ(count, 0);
    GetArmRuvXY(Placed(4, 0.46, RebarRecord::KindDrawingOnly), positions, count, 2.0, 0.0, 0.5);
    EXPECT_EQ(count, 3);

    test::PutBars({Placed(4, 0.46, RebarRecord::KindDrawingOnly),
                   Placed(4, 0.40, RebarRecord::KindDisabled)});
    std::vector<BarLayer> layers;
    GetArmRuvXYA(layers, count, 2.0, 0.0, 0.5);
    EXPECT_EQ(count, 0);
}

TEST_F(BarsAtStation, CountsFromTheRecordStayInsideItsArrays) {
    RebarRecord r = Placed(4, 0.46);
    r.barCount = 40;   // only 19 positions exist
    r.pointCount = 77; // only 20 points exist
    for (int32_t i = 3; i < RebarRecord::MaxBars; ++i) {
        r.transversePositions[i] = 0.01 * i;
    }
    std::vector<BarPosition> positions;
    int32_t count = 0;
    GetArmRuvXY(r, positions, count, 2.0, 0.0, 0.5);
    EXPECT_EQ(count, RebarRecord::MaxBars);
    r.barCount = -2;
    GetArmRuvXY(r, positions, count, 2.0, 0.0, 0.5);
    EXPECT_EQ(count, 0);
}

TEST_F(BarsAtStation, PositionsGrowPastOneHundred) {
    // A zigzag along the beam whose rising segments all cross z = 1: ten of them, 19 bars
    // each, 190 positions.
    RebarRecord r{};
    r.positionCodes = BarCodes(0, 0, 0);
    r.barCount = RebarRecord::MaxBars;
    for (int32_t i = 0; i < RebarRecord::MaxPlacedPoints; ++i) {
        r.placedZ[i] = (i % 2 == 0) ? 0.0 : 2.0;
        r.placedY[i] = 0.3;
        r.placedSegmentCodes[i] = 12;
    }
    r.pointCount = RebarRecord::MaxPlacedPoints;
    std::vector<BarPosition> positions;
    int32_t count = 0;
    GetArmRuvXY(r, positions, count, 1.0, 0.0, 0.5);
    EXPECT_EQ(count, 190);
}

TEST_F(BarsAtStation, LayersCarryTheEffectiveArea) {
    test::PutBars({Placed(4, 0.46), Placed(6, 0.04)});
    const double area = 3 * std::numbers::pi / 4 * 0.02 * 0.02; // three bars of 20 mm
    std::vector<BarLayer> layers;
    int32_t count = 0;

    // Half way up the first anchorage ramp of both bars.
    GetArmRuvXYA(layers, count, 0.5, 0.0, 0.5);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(layers[0].x, 0.0);
    EXPECT_NEAR(layers[0].y, 0.46, Tol);
    EXPECT_NEAR(layers[0].area, area * 0.5, 1e-15);
    EXPECT_NEAR(layers[1].y, 0.04, Tol);
    EXPECT_NEAR(layers[1].area, area * 0.5, 1e-15);

    // At the breakpoint at 1 m: once, fully effective.
    GetArmRuvXYA(layers, count, 1.0, 0.0, 0.5);
    ASSERT_EQ(count, 2);
    EXPECT_NEAR(layers[0].area, area, 1e-15);

    // At 3.5 m the first bar ramps down (0.5), the second is still full.
    GetArmRuvXYA(layers, count, 3.5, 0.0, 0.5);
    ASSERT_EQ(count, 2);
    EXPECT_NEAR(layers[0].area, area * 0.5, 1e-15);
    EXPECT_NEAR(layers[1].area, area, 1e-15);

    // At the bars' start the effectiveness is 0: no layer.
    GetArmRuvXYA(layers, count, 0.0, 0.0, 0.5);
    EXPECT_EQ(count, 0);

    // The height limits pick the layers.
    GetArmRuvXYA(layers, count, 2.0, 0.1, 0.5);
    ASSERT_EQ(count, 1);
    EXPECT_NEAR(layers[0].y, 0.46, Tol);
}

TEST_F(BarsAtStation, IneffectiveBarGivesNoLayer) {
    RebarRecord covered = Bar(1, {4});
    covered.verticalDistance = 0.46;
    covered.startNotCounted = 2;
    covered.endNotCounted = 2;
    ArmYZtr(covered);
    ArmProfile(covered);
    test::PutBars({covered});
    std::vector<BarLayer> layers;
    int32_t count = 0;
    for (double z : {0.0, 1.0, 2.0, 3.0, 4.0}) {
        GetArmRuvXYA(layers, count, z, 0.0, 0.5);
        EXPECT_EQ(count, 0) << "z " << z;
    }
    // With no bar list at all there is nothing either.
    BoxPacketDelete(RebarRecord::Packet);
    GetArmRuvXYA(layers, count, 2.0, 0.0, 0.5);
    EXPECT_EQ(count, 0);
}

// The list is read up to its limit of 100 records and within its bytes.
TEST_F(BarsAtStation, TheListIsReadUpToItsLimitAndWithinItsBytes) {
    std::vector<RebarRecord> bars;
    for (int32_t i = 0; i < 120; ++i) {
        bars.push_back(Placed(4, 0.1 + 0.001 * i));
    }
    test::PutBars(std::vector<RebarRecord>(bars.begin(), bars.begin() + 100));
    std::vector<BarLayer> layers;
    int32_t count = 0;
    GetArmRuvXYA(layers, count, 2.0, 0.0, 0.5);
    EXPECT_EQ(count, 100);
    // Records beyond the limit, which the document reader and the list check refuse, are
    // never read.
    test::PutBars(bars);
    GetArmRuvXYA(layers, count, 2.0, 0.0, 0.5);
    EXPECT_EQ(count, 100);

    // A row count larger than the packet's bytes reads only the records really there.
    BoxPacketPut(bars.data(), 2 * static_cast<int32_t>(sizeof(RebarRecord)), 120,
                 RebarRecord::Packet, 0);
    GetArmRuvXYA(layers, count, 2.0, 0.0, 0.5);
    EXPECT_EQ(count, 2);
}

} // namespace
} // namespace ruv
