// Choice of the bar counts: the count rule, the minimum areas, the initial counts of the top
// bars and hairpins, and the phases of the increase steps on hand-made station tables.
#include "rcdesign/BarCounts.h"

#include "core/DocumentBlock.h"
#include "model/SectionGeometry.h"
#include "tests/support/JobFixture.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace ruv {
namespace {

constexpr double Phi12 = std::numbers::pi * 0.012 * 0.012 / 4;

class BarCounts : public test::JobTest {
protected:
    void SetUp() override {
        JobTest::SetUp();
        DocumentBlockDefaults(Document().block);
    }

    static RebarRecord designed(int32_t group, int32_t bars, int32_t span = 1) {
        RebarRecord r{};
        r.designGroup = group;
        r.designSpan = span;
        r.barCount = bars;
        r.diameter = 0.012;
        return r;
    }

    // One span whose stations pass unless a test makes them fail.
    void oneSpan() {
        table.spans = 1;
        table.entries.assign(StationCheck::PerMember, {});
        checks.assign(StationCheck::PerMember, StationCheck{});
        for (StationCheck& c : checks) {
            c.resistingHogging = 1e6;
            c.resistingSagging = 1e6;
        }
    }
    void failHogging(int32_t station) {
        checks[static_cast<std::size_t>(station - 1)].momentMin = -2e6;
    }
    void failSagging(int32_t station) {
        checks[static_cast<std::size_t>(station - 1)].momentMax = 2e6;
    }
    // Entry e (1 or 2) of column c at a station.
    void cover(int32_t station, int32_t column, int32_t entry, int32_t record) {
        table.at(1, station)[static_cast<std::size_t>((column - 1) * 2 + entry - 1)] = record;
    }

    StationTable table;
    std::vector<StationCheck> checks;
};

TEST_F(BarCounts, CountRule) {
    struct Case {
        double diameter;
        int32_t count;
        double area;
        int32_t expected;
    };
    const Case cases[] = {
        {0.012, 4, 10e-4, 9},       // 10e-4 / 1.131e-4 = 8.84
        {0.012, 4, 25 * Phi12, 19}, // 25 bars needed, 19 at most
        {0.012, 4, 4 * Phi12, 4},   // enough already
        {0.012, 12, 10e-4, 12},     // more than enough: never fewer
        {0.0, 4, 10e-4, 4},         // no diameter: the count stays
        {0.012, 4, 1e300, 19},      // no overflow on the way to 19
    };
    for (const Case& c : cases) {
        int32_t count = c.count;
        ArmCountForArea(c.diameter, count, c.area);
        EXPECT_EQ(count, c.expected) << c.diameter << " " << c.area;
    }
}

TEST_F(BarCounts, MinimumAreas) {
    double top = 0.0, bottom = 0.0;
    Document().block.CalcMethod = 1;
    ArmMin(top, bottom, 2.558e6, 450e6, SectionRecord::TypeRectangle, 0.3, 0.5, 0.3, 0.5, 0.47);
    EXPECT_NEAR(top, 2.25e-4, 1e-12);
    EXPECT_NEAR(bottom, 2.25e-4, 1e-12);

    // Flanged sections: 0.15 % of the gross area of the outline.
    const SectionRecord t = test::Flanged(SectionRecord::TypeT, 1.0, 0.6, 0.3, 0.12);
    std::array<PolygonVertex, PolygonCapacity> outline{};
    int32_t vertices = 0;
    GetSezRuvDMtoXY(t, vertices, outline);
    double area = 0.0, sx = 0.0, sy = 0.0, ixx = 0.0, ixy = 0.0, iyy = 0.0;
    PolygonProps(area, sx, sy, ixx, ixy, iyy, outline, vertices);
    ArmMin(top, bottom, 0.0, 0.0, SectionRecord::TypeT, 1.0, 0.6, 0.3, 0.12, 0.57);
    EXPECT_NEAR(top, 0.0015 * std::fabs(area), 1e-12);
    EXPECT_NEAR(bottom, top, 1e-15);

    Document().block.CalcMethod = 2;
    ArmMin(top, bottom, 2.558e6, 450e6, SectionRecord::TypeRectangle, 0.3, 0.5, 0.3, 0.5, 0.47);
    EXPECT_NEAR(top, 2.08e-4, 0.005e-4);
    EXPECT_NEAR(top, static_cast<double>(0.26f) * 2.558 / 450 * 0.3 * 0.47, 1e-15);
    // Flange at the top: B above, the web below; 0.13 % when the ratio is smaller.
    ArmMin(top, bottom, 1.0e6, 450e6, SectionRecord::TypeT, 1.0, 0.6, 0.3, 0.12, 0.57);
    EXPECT_NEAR(top, 0.0013 * 1.0 * 0.57, 1e-15);
    EXPECT_NEAR(bottom, 0.0013 * 0.3 * 0.57, 1e-15);
    ArmMin(top, bottom, 1.0e6, 450e6, SectionRecord::TypeL, 1.0, 0.6, 0.3, 0.12, 0.57);
    EXPECT_NEAR(top, 0.0013 * 0.3 * 0.57, 1e-15);

    Document().block.CalcMethod = 3;
    ArmMin(top, bottom, 2.558e6, 450e6, SectionRecord::TypeRectangle, 0.3, 0.5, 0.3, 0.5, 0.47);
    EXPECT_EQ(top, 0.0);
    EXPECT_FATAL_STOP(ArmMin(top, bottom, 0, 0, 1103, 0.3, 0.5, 0.3, 0.5, 0.47), "ArmMin");
}

TEST_F(BarCounts, TopBarUnderAHairpinSizesOnlyTheHairpin) {
    oneSpan();
    std::vector<RebarRecord> records = {designed(1, 2), designed(3, 1)};
    cover(41, 1, 1, 1);
    cover(41, 2, 1, 2);
    StationAreas top(StationCheck::PerMember, 0.0);
    top[40] = 10e-4;
    ArmDiamsTop(records.data(), table, top);
    EXPECT_EQ(records[0].barCount, 2);
    // 10 cm2 less the top bar's 2.26 cm2: 7.74 / 1.131 gives 7 bars.
    EXPECT_EQ(records[1].barCount, 7);
}

TEST_F(BarCounts, SharedCountOfOverlappingTopBarsCarriesOver) {
    oneSpan();
    std::vector<RebarRecord> records = {designed(1, 1), designed(1, 1), designed(2, 1),
                                        designed(2, 1)};
    cover(41, 1, 1, 1);
    cover(41, 1, 2, 2);
    cover(42, 1, 1, 3);
    cover(42, 1, 2, 4);
    StationAreas top(StationCheck::PerMember, 0.0);
    top[40] = 10e-4; // half of it, 5 cm2, on each: K = 5
    top[41] = 4e-4;  // would need 2 bars each, but K stays 5
    ArmDiamsTop(records.data(), table, top);
    for (const RebarRecord& r : records) {
        EXPECT_EQ(r.barCount, 5);
    }
}

TEST_F(BarCounts, PhasesOfTheIncreaseSteps) {
    struct Case {
        const char* name;
        int32_t phaseIn;
        bool bottomFails;
        int32_t hoggingColumn; // 0 none; 1 single top bar; 11 a pair; 2..5 a hairpin
        int32_t phaseOut;
        std::vector<int32_t> counts; // top P, top Q, hairpins 2-5, bottom 10, 11, 12
    };
    const Case cases[] = {
        {"single bar and bottom", 0, true, 1, 1, {5, 4, 1, 1, 1, 1, 5, 5, 5}},
        {"only the bottom", 0, true, 0, -1, {4, 4, 1, 1, 1, 1, 5, 5, 5}},
        {"pair", 1, false, 11, 2, {5, 5, 1, 1, 1, 1, 4, 4, 4}},
        {"pair after the bottom", 2, true, 11, 2, {5, 5, 1, 1, 1, 1, 5, 5, 5}},
        {"hairpin after the pairs", 2, false, 3, 3, {4, 4, 1, 2, 1, 1, 4, 4, 4}},
        {"short hairpin back to the pairs", 3, false, 5, 2, {4, 4, 1, 1, 1, 2, 4, 4, 4}},
        {"phase 4 skips the earlier hairpins", 4, false, 2, 0, {4, 4, 1, 1, 1, 1, 4, 4, 4}},
        {"nothing fails", 0, false, 0, 0, {4, 4, 1, 1, 1, 1, 4, 4, 4}},
    };
    for (const Case& c : cases) {
        oneSpan();
        std::vector<RebarRecord> records = {designed(1, 4),  designed(1, 4),  designed(3, 1),
                                            designed(4, 1),  designed(5, 1),  designed(6, 1),
                                            designed(10, 4), designed(11, 4), designed(12, 4)};
        records[8].designSpan = 1; // support 1 of the one span
        if (c.bottomFails) {
            failSagging(40);
        }
        if (c.hoggingColumn == 1) {
            cover(10, 1, 1, 1);
            failHogging(10);
        } else if (c.hoggingColumn == 11) {
            cover(10, 1, 1, 1);
            cover(10, 1, 2, 2);
            failHogging(10);
        } else if (c.hoggingColumn >= 2) {
            cover(10, 1, 1, 1);
            cover(10, c.hoggingColumn, 1, c.hoggingColumn + 1);
            failHogging(10);
        }
        int32_t phase = c.phaseIn;
        ArmDiamsIncrease(records.data(), 9, table, checks, phase);
        EXPECT_EQ(phase, c.phaseOut) << c.name;
        for (std::size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(records[i].barCount, c.counts[i]) << c.name << " record " << i + 1;
        }
    }

    // At 19 bars nothing grows, so nothing changed.
    oneSpan();
    std::vector<RebarRecord> full = {designed(1, 19)};
    cover(10, 1, 1, 1);
    failHogging(10);
    int32_t phase = 0;
    ArmDiamsIncrease(full.data(), 1, table, checks, phase);
    EXPECT_EQ(phase, 0);
    EXPECT_EQ(full[0].barCount, 19);
}

TEST_F(BarCounts, LaterColumns) {
    std::array<int32_t, StationEntries> e{};
    EXPECT_EQ(LaterColumnCovers(e, 2), 0);
    e[1] = 3; // second entry of column 1
    EXPECT_EQ(LaterColumnCovers(e, 2), 0);
    EXPECT_EQ(LaterColumnCovers(e, 1), -1);
    e[8] = 4; // column 5
    EXPECT_EQ(LaterColumnCovers(e, 5), -1);
}

} // namespace
} // namespace ruv
