// Stirrup design: zone schemes, the spacing series, the minimum-stirrup rules, the tightening
// against hand-made shear failures, and the ordering and merging codes.
#include "rcdesign/StirrupDesign.h"

#include "core/DocumentBlock.h"
#include "rcdesign/StationChecks.h"
#include "tests/rcdesign/DesignFixture.h"
#include "tests/rcdesign/StationChecksFixture.h"

#include <string>
#include <vector>

namespace ruv {
namespace {

// Each test builds a beam with beam(), stores the design choices with params(), then runs the
// stirrup design through drive() and checks the records it returns. The order matters, because
// drive() takes no arguments and works from whatever beam, parameters and Document() switches are
// in place at that moment.
class StirrupDesign : public test::CheckTest {
protected:
    // Starts from the default parameters, so that only the stirrup kinds (flags that can be ORed)
    // and the zone scheme differ between tests.
    void params(int32_t kinds, int32_t zones) {
        RebarDesignParams p = test::DesignDefaults();
        p.stirrupsToDesign = kinds;
        p.stirrupZones = zones;
        BoxPacketPut(&p, sizeof p, 1, RebarDesignParams::Packet, 0);
    }
    // The buffer gets its full MaxRecords size before the call, then is cut to the count reported,
    // so size() is the number of records designed.
    std::vector<StirrupRecord> drive() {
        std::vector<StirrupRecord> buffer(StirrupRecord::MaxRecords, StirrupRecord{});
        int32_t count = 0;
        ProjectStaDrive(buffer, count);
        buffer.resize(static_cast<std::size_t>(count));
        return buffer;
    }
    static std::u16string text(const char16_t* units) { return std::u16string(units); }
};

TEST_F(StirrupDesign, ZoneSchemes) {
    beam({6.0}, test::Rectangle(0.3, 0.5));
    ZoneScheme s;
    StaZoneScheme(1, RebarDesignParams::ZonesThree, s);
    EXPECT_EQ(s.zones, 3);
    EXPECT_DOUBLE_EQ(s.lengths[0], 1.5);
    EXPECT_DOUBLE_EQ(s.lengths[1], 3.0);
    EXPECT_DOUBLE_EQ(s.lengths[2], 1.5);
    // The 81 stations of the 6 m span are 0.075 m apart, so 1.5 m covers 20 steps. Station 21 (1.5
    // m) and station 61 (4.5 m) lie on the zone limits and both go to the middle zone: 40 steps,
    // 41 stations. The counts add up to 81 and unused entries stay zero.
    EXPECT_EQ(s.firstStation, (std::array<int32_t, 5>{1, 21, 62, 0, 0}));
    EXPECT_EQ(s.stationCount, (std::array<int32_t, 5>{20, 41, 20, 0, 0}));
    StaZoneScheme(1, RebarDesignParams::ZonesFive, s);
    EXPECT_EQ(s.firstStation, (std::array<int32_t, 5>{1, 13, 25, 58, 70}));
    EXPECT_EQ(s.stationCount, (std::array<int32_t, 5>{12, 12, 33, 12, 12}));
    EXPECT_DOUBLE_EQ(s.lengths[2], 2.4);
    // A scheme code that is not recognised falls back to one zone over the whole span.
    StaZoneScheme(1, 7, s);
    EXPECT_EQ(s.zones, 1);
    EXPECT_EQ(s.stationCount[0], 81);
}

TEST_F(StirrupDesign, SpacingSeriesSteps) {
    const std::pair<double, double> cases[] = {
        {0.5, 0.4},   {0.50001, 0.5}, {0.4, 0.3},   {0.30001, 0.3}, {0.3, 0.25},
        {0.301, 0.3}, {0.25, 0.2},    {0.2, 0.175}, {0.1, 0.075},   {0.075, 0.05},
        {0.05, 0.04}, {0.02, 0.01},   {0.01, 0.01}, {0.0, 0.01},    {0.12, 0.1},
    };
    // The result is strictly below the input even when the input is itself in the series (0.3
    // gives 0.25), while a value just above a step drops only to that step (0.301 gives 0.3). At
    // the bottom, 0.01 returns itself, so repeated calls settle there.
    for (const auto& [x, next] : cases) {
        EXPECT_DOUBLE_EQ(StaSpacingDown(x), next) << x;
    }
}

TEST_F(StirrupDesign, MinimumStirrupsOfARectangle) {
    beam({6.0}, test::Rectangle(0.3, 0.5));
    params(RebarDesignParams::StirrupOuterWeb, RebarDesignParams::ZonesThree);
    Document().block.MinStirrupsNational = 1;
    struct Case {
        int32_t method;
        double spacing; // phi 8, two legs: 1.005 cm2 a stirrup
    };
    // Limit states: 4.50 cm2/m needed, 5.03 at 0.20; allowable stresses: 3.705, 4.02 at 0.25.
    for (const Case& c : {Case{2, 0.20}, Case{1, 0.25}}) {
        Document().block.CalcMethod = c.method;
        const std::vector<StirrupRecord> s = drive();
        ASSERT_EQ(s.size(), 1u);
        EXPECT_EQ(s[0].zoneCount, 3);
        for (int32_t j = 0; j < 3; ++j) {
            EXPECT_DOUBLE_EQ(s[0].zoneSpacings[j], c.spacing) << c.method;
        }
        EXPECT_EQ(s[0].positionCodes, 65556);
        EXPECT_EQ(text(s[0].label), u"S1");
        EXPECT_NEAR(s[0].stirrupArea, 2 * 0.5026548e-4, 1e-10);
    }
    double areaMin = 0.0, spacingMax = 0.0;
    Document().block.CalcMethod = 1;
    StaMinSection(SectionRecord::TypeRectangle, 0.3, 0.3, 0.47, 25, 450, areaMin, spacingMax);
    EXPECT_NEAR(areaMin, 3.705e-4, 1e-7);
    EXPECT_DOUBLE_EQ(spacingMax, 0.33);
    Document().block.CalcMethod = 2;
    Document().block.MinStirrupsEurocode = 1;
    StaMinSection(SectionRecord::TypeRectangle, 0.3, 0.3, 0.4, 25, 450, areaMin, spacingMax);
    EXPECT_DOUBLE_EQ(spacingMax, 0.3);   // 0.75 d
    // The larger of the two minimums governs: 0.0015 x 0.3 = 4.5e-4 against 0.08 x 5 / 450 x 0.3 =
    // 2.67e-4.
    EXPECT_NEAR(areaMin, 4.5e-4, 1e-12); // 0.0015 b over 0.08 sqrt(25) / 450 b
    EXPECT_FATAL_STOP(StaMinSection(1103, 0.3, 0.3, 0.4, 25, 450, areaMin, spacingMax), "StaMin");
}

TEST_F(StirrupDesign, SpacingNeverGoesBelowOneCentimetre) {
    // A width 100 times that of the 0.3 m beam raises 4.50 cm2/m to 450, while 1.005 cm2 every
    // 0.01 m gives only about 100. The search has to stop at the floor with the minimum unmet.
    beam({6.0}, test::Rectangle(30.0, 0.5)); // a wall: the minimum is out of reach
    params(RebarDesignParams::StirrupOuterWeb, RebarDesignParams::ZonesOne);
    Document().block.MinStirrupsNational = 1;
    const std::vector<StirrupRecord> s = drive();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_DOUBLE_EQ(s[0].zoneSpacings[0], 0.01);
}

TEST_F(StirrupDesign, FlangeStirrupsOnlyWhereThereIsAFlange) {
    beam({6.0}, test::Rectangle(0.3, 0.5));
    params(RebarDesignParams::StirrupOuterWeb | RebarDesignParams::StirrupFlange,
           RebarDesignParams::ZonesFive);
    // Both kinds are requested, but the rectangle yields just the outer web record. The same
    // parameters then serve the T section below.
    std::vector<StirrupRecord> s = drive();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].designKind, StirrupRecord::DesignOuterWeb);

    beam({6.0}, test::Flanged(SectionRecord::TypeT, 1.0, 0.5, 0.3, 0.12));
    s = drive();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[1].designKind, StirrupRecord::DesignFlange);
    // The flange record has a single zone even though five were requested.
    EXPECT_EQ(s[1].zoneCount, 1);
    EXPECT_EQ(s[1].positionCodes, 131088 | 2);
    EXPECT_EQ(s[1].stirrupArea, 0.0);
    EXPECT_EQ(text(s[1].label), u"S2");
}

TEST_F(StirrupDesign, TighteningTakesEveryZoneHoldingAFlaggedStation) {
    beam({6.0}, test::Rectangle(0.3, 0.5));
    params(RebarDesignParams::StirrupOuterWeb, RebarDesignParams::ZonesThree);
    std::vector<StirrupRecord> s = drive();
    ASSERT_EQ(s.size(), 1u);
    // Clears the demand at every station and sets resistance to 1, then gives the listed stations
    // a demand of 2, so no failure carries over from the previous case.
    const auto flagOnly = [&](std::initializer_list<int32_t> stations) {
        for (StationCheck& r : records) {
            r.shearMin = r.shearMax = 0.0;
            r.resistingShearMin = r.resistingShearMax = 1.0;
        }
        for (int32_t k : stations) {
            at(1, k).shearMax = 2.0;
        }
    };
    struct Case {
        std::initializer_list<int32_t> stations;
        std::array<double, 3> spacings;
    };
    const Case cases[] = {
        {{20}, {0.25, 0.3, 0.3}},  // the last station of zone 1 only
        {{40}, {0.3, 0.25, 0.3}},  // inside zone 2
        {{21}, {0.25, 0.25, 0.3}}, // starts zone 2 and ends zone 1, where the check puts it
        {{61, 81}, {0.3, 0.25, 0.25}}, {{}, {0.3, 0.3, 0.3}},
    };
    for (const Case& c : cases) {
        // ProjectStaSpacing changes the records in place, so each case works on a fresh copy that
        // starts at 0.3. One call moves a flagged zone down one step, to 0.25.
        std::vector<StirrupRecord> r = s;
        flagOnly(c.stations);
        ProjectStaSpacing(r.data(), 1, records);
        for (int32_t j = 0; j < 3; ++j) {
            EXPECT_DOUBLE_EQ(r[0].zoneSpacings[j], c.spacings[static_cast<std::size_t>(j)])
                << "zone " << j + 1 << " of " << *c.stations.begin();
        }
    }
}

TEST_F(StirrupDesign, OrderingAndMergingCodes) {
    beam({5.0, 5.0, 6.0}, test::Rectangle(0.3, 0.5));
    params(RebarDesignParams::StirrupOuterWeb | RebarDesignParams::StirrupInnerWeb,
           RebarDesignParams::ZonesOne);
    // Three spans times two stirrup kinds give six records.
    std::vector<StirrupRecord> s = drive();
    ASSERT_EQ(s.size(), 6u);
    ProjectStaCodes(s.data(), 6);
    // The number in a code is the one-based position of the group's first record: records 2 and 3
    // refer to 1, and record 5 refers to 4. The first of a group carries ORDINA, the followers
    // ALLINEA and UNISCI.
    EXPECT_EQ(text(s[0].drawingCodes), u"ORDINA=1");
    EXPECT_EQ(text(s[1].drawingCodes), u"ALLINEA=1; UNISCI=1");
    EXPECT_EQ(text(s[2].drawingCodes), u"ALLINEA=1; UNISCI=1");
    EXPECT_EQ(text(s[3].drawingCodes), u"ORDINA=4");
    EXPECT_EQ(text(s[4].drawingCodes), u"ALLINEA=4; UNISCI=4");
    // Equal shape, diameter and dimensions merge whatever the zone lengths.
    for (int32_t i : {0, 1, 2}) {
        EXPECT_EQ(text(s[static_cast<std::size_t>(i)].label), u"S1");
    }
    EXPECT_EQ(text(s[3].label), u"S2");
}

} // namespace
} // namespace ruv
