// Geometry refresh over bar lists (from a buffer, with default segment codes, and over the
// store's bar list in place).
#include "rcdesign/BarLists.h"

#include "tests/support/JobFixture.h"

#include <gtest/gtest.h>

#include <array>

namespace ruv {
namespace {

using test::Bar;
using test::BarCodes;
using test::Rectangle;

TEST(EqualBytes, LengthsAndContents) {
    const std::array<uint8_t, 4> a = {1, 2, 3, 4};
    const std::array<uint8_t, 4> b = {1, 2, 3, 5};
    struct Case {
        const void* first;
        const void* second;
        int32_t lengthA;
        int32_t lengthB;
        int32_t equal;
    };
    const Case cases[] = {
        {a.data(), a.data(), 4, 4, 1},
        {a.data(), b.data(), 3, 3, 1}, // the differing byte lies past the length
        {a.data(), b.data(), 4, 4, 0},
        {a.data(), a.data(), 4, 3, 0}, // different lengths never match
        {a.data(), b.data(), 0, 0, 1}, // two empty blocks
        {nullptr, nullptr, 0, 0, 1},
        {a.data(), a.data(), -1, -1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EqualBytes(c.first, c.second, c.lengthA, c.lengthB), c.equal)
            << c.lengthA << " " << c.lengthB;
    }
}

// One span of 5 m, 0.3 x 0.5.
class BarListRefresh : public test::JobTest {
protected:
    void SetUp() override {
        JobTest::SetUp();
        test::PutSpans({{5.0, Rectangle(0.3, 0.5)}});
    }

    // A bar with hooks turned up, 0.04 above the bottom edge, from 0.2 m, with 1 m
    // anchorages after the hooks.
    static RebarRecord Hooked() {
        RebarRecord r = Bar(3, {0.3, 4.6, 0.3});
        r.positionCodes = BarCodes(2, 1, 0);
        r.verticalDistance = -0.04;
        r.longitudinalDistance = 0.2;
        r.startNotCounted = 0.3;
        r.startAnchorage = 1;
        r.endNotCounted = 0.3;
        r.endAnchorage = 1;
        return r;
    }
};

TEST_F(BarListRefresh, ListPlacesAndProfilesEveryRecord) {
    RebarRecord records[2] = {Hooked(), Bar(1, {5})};
    ArmGeometryList(records, 2);
    // Hooked bar: legs 0.3 up from y = 0.46, run from z = 0.2 to 4.8; ramps after the legs.
    const RebarRecord& h = records[0];
    EXPECT_NEAR(h.placedY[0], 0.16, 1e-12);
    EXPECT_NEAR(h.originY, 0.46, 1e-12);
    EXPECT_NEAR(h.originZ, 0.2, 1e-12);
    // Points: 0, 0.3 (A and the corner), 1.3, 3.9, 4.9 (E and the corner), 5.2.
    ASSERT_EQ(h.pointCount, 6);
    const double s[] = {0, 0.3, 1.3, 3.9, 4.9, 5.2};
    const double u[] = {0, 0, 1, 1, 0, 0};
    for (int32_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(h.developedLength[i], s[i], 1e-12) << i;
        EXPECT_NEAR(h.effectiveness[i], u[i], 1e-12) << i;
    }
    EXPECT_EQ(records[1].pointCount, 4); // 0, 2 mm, 4.998, 5
}

TEST_F(BarListRefresh, BendsSetTheDefaultSegmentCodesFirst) {
    RebarRecord plain = Hooked();
    for (int32_t& code : plain.segmentCodes) {
        code = 0;
    }
    RebarRecord bent = plain;
    ArmGeometryList(&plain, 1);
    ArmGeometryBends(&bent, 1);
    EXPECT_EQ(plain.segmentCodes[1], 0);
    EXPECT_EQ(bent.segmentCodes[0], 1);
    EXPECT_EQ(bent.segmentCodes[1], 13);
    EXPECT_EQ(bent.segmentCodes[2], 1);
    // The run is the only counted part: the corner at 0.3 and the breakpoints at 1.3 and 3.9
    // start its pieces; without the defaults nothing counts.
    int32_t counted = 0;
    int32_t plainCounted = 0;
    for (int32_t i = 0; i < bent.pointCount; ++i) {
        counted += bent.placedSegmentCodes[i] == 13 ? 1 : 0;
        plainCounted += plain.placedSegmentCodes[i] == 13 ? 1 : 0;
    }
    EXPECT_EQ(counted, 3);
    EXPECT_EQ(plainCounted, 0);
}

TEST_F(BarListRefresh, UnknownShapeStopsTheRefresh) {
    RebarRecord records[2] = {Bar(1, {5}), Bar(1, {5})};
    records[1].shape = 0;
    EXPECT_FATAL_STOP(ArmGeometryList(records, 2), "ArmYZtr");
    EXPECT_FATAL_STOP(ArmGeometryBends(records, 2), "ArmYZtr");
}

TEST_F(BarListRefresh, StoreRefreshesThePacketInPlace) {
    test::PutBars({Hooked(), Bar(1, {5})});
    ArmGeometryStore();
    const std::vector<RebarRecord> stored = test::StoredBars();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].pointCount, 6);
    EXPECT_NEAR(stored[0].placedY[0], 0.16, 1e-12);
    EXPECT_EQ(stored[1].pointCount, 4);
    int32_t size = 0;
    int32_t rows = 0;
    int32_t extra = -1;
    BoxPacketControl(size, rows, RebarRecord::Packet, extra);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(extra, 0);
    EXPECT_EQ(size, 2 * static_cast<int32_t>(sizeof(RebarRecord)));
}

TEST_F(BarListRefresh, StoreWithAnOverstatedRowCountTouchesOnlyItsBytes) {
    const std::vector<RebarRecord> bars = {Hooked()};
    BoxPacketPut(bars.data(), static_cast<int32_t>(sizeof(RebarRecord)), 7, RebarRecord::Packet, 0);
    ArmGeometryStore();
    const std::vector<RebarRecord> stored = test::StoredBars();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].pointCount, 6);

    // No bar list: nothing happens.
    BoxPacketDelete(RebarRecord::Packet);
    ArmGeometryStore();
    int32_t size = 0;
    int32_t rows = 0;
    int32_t extra = 0;
    EXPECT_EQ(BoxPacketControl(size, rows, RebarRecord::Packet, extra), nullptr);
}

} // namespace
} // namespace ruv
