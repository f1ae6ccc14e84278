// Bars of two records in one place, or side by side too near, on hand-built placed lines: a
// leg up through the run of another record at one place across, the same a diameter apart,
// runs in contact or a gap apart, a record laid disabled.
#include "core/records/RebarRecord.h"
#include "rcdesign/BarPlacement.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <utility>
#include <vector>

namespace ruv {
namespace {

// A record of 16 mm bars at the places across, along the placed line (y down, z along).
RebarRecord Laid(std::vector<double> across, std::vector<std::pair<double, double>> line) {
    RebarRecord r{};
    r.diameter = 0.016;
    r.positionCodes = RebarRecord::KindStructural << RebarRecord::KindShift;
    r.barCount = static_cast<int32_t>(across.size());
    for (std::size_t i = 0; i < across.size(); ++i) {
        r.transversePositions[i] = across[i];
    }
    r.pointCount = static_cast<int32_t>(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        r.placedY[i] = line[i].first;
        r.placedZ[i] = line[i].second;
    }
    return r;
}

TEST(BarsInOnePlace, BarsNearerThanTheirRadiiAnywhereAlongThemAreFound) {
    using Pairs = std::vector<std::pair<int32_t, int32_t>>;
    // A bottom bar running into the next span at 0.45 m, and that span's leg up at z 5.0.
    const RebarRecord run = Laid({-0.1, 0.1}, {{0.45, 4.0}, {0.45, 5.6}});
    const RebarRecord leg = Laid({-0.1, 0.0}, {{0.05, 5.0}, {0.5, 5.0}, {0.5, 9.0}});
    const RebarRecord clear = Laid({-0.084, 0.0}, {{0.05, 5.0}, {0.5, 5.0}, {0.5, 9.0}});
    const RebarRecord near = Laid({-0.085, 0.0}, {{0.05, 5.0}, {0.5, 5.0}, {0.5, 9.0}});
    const auto found = [](std::vector<RebarRecord> records) {
        return BarsInOnePlace(records.data(), static_cast<int32_t>(records.size()));
    };
    EXPECT_EQ(found({run, leg}), (Pairs{{1, 2}}));
    // 16 mm across: the leg touches the run it crosses, as bars tied on site do.
    EXPECT_EQ(found({run, clear}), Pairs{});
    EXPECT_EQ(found({run, near}), (Pairs{{1, 2}}));
    // Two runs one above the other in contact, and end to end a diameter apart.
    EXPECT_EQ(found({run, Laid({-0.1}, {{0.434, 4.0}, {0.434, 5.6}})}), Pairs{});
    EXPECT_EQ(found({run, Laid({-0.1}, {{0.45, 5.616}, {0.45, 7.0}})}), Pairs{});
    EXPECT_EQ(found({run, Laid({-0.1}, {{0.45, 5.615}, {0.45, 7.0}})}), (Pairs{{1, 2}}));
    // A disabled record lays no bar.
    RebarRecord disabled = leg;
    disabled.positionCodes = 0;
    EXPECT_EQ(found({run, disabled, leg}), (Pairs{{1, 3}}));
}

// Runs side by side keep the clear gap of max(diameter, 20 mm) or stand in contact, as lapped
// bars do; a gap between the two is one that concrete cannot fill.
TEST(BarsInOnePlace, RunsSideBySideNeitherInContactNorClearAreFound) {
    using Pairs = std::vector<std::pair<int32_t, int32_t>>;
    const RebarRecord run = Laid({-0.1, 0.1}, {{0.45, 4.0}, {0.45, 5.6}});
    const auto found = [](std::vector<RebarRecord> records) {
        return BarsTooNear(records.data(), static_cast<int32_t>(records.size()));
    };
    // Beside it across: in contact, 14 mm clear, 20 mm clear.
    EXPECT_EQ(found({run, Laid({-0.084}, {{0.45, 5.0}, {0.45, 7.0}})}), Pairs{});
    EXPECT_EQ(found({run, Laid({-0.07}, {{0.45, 5.0}, {0.45, 7.0}})}), (Pairs{{1, 2}}));
    EXPECT_EQ(found({run, Laid({-0.064}, {{0.45, 5.0}, {0.45, 7.0}})}), Pairs{});
    // Above it at a change of depth of 2 cm: 4 mm clear; of 16 mm: in contact.
    EXPECT_EQ(found({run, Laid({-0.1}, {{0.43, 5.0}, {0.43, 7.0}})}), (Pairs{{1, 2}}));
    EXPECT_EQ(found({run, Laid({-0.1}, {{0.434, 5.0}, {0.434, 7.0}})}), Pairs{});
    // End to end, and a leg that only crosses it: not side by side.
    EXPECT_EQ(found({run, Laid({-0.1}, {{0.45, 5.61}, {0.45, 7.0}})}), Pairs{});
    EXPECT_EQ(found({run, Laid({-0.08}, {{0.05, 5.0}, {0.5, 5.0}, {0.5, 9.0}})}), Pairs{});
}

} // namespace
} // namespace ruv
