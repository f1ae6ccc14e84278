// The shift of the moment diagrams by runs of stations gives the bits of the plain loop over
// every window: NaN, infinities, -0 and +0, windows of no, one or every station, at the ends.
#include "analysis/AnalysisDrivers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace ruv {
namespace {

using Diagram = std::array<double, 81>;

// The shift of one side as it was written: the interpolated ends and the station itself, then
// every station inside the window one after the other.
template <bool Maxima>
void referenceSide(const ShiftWindows& windows, Diagram& shifted, const Diagram& diagram) {
    // The quotient below keeps the order difference * offset / b. Rounding depends on that order,
    // so rewriting it as offset / b * difference could change the last bit that the tests compare.
    const double b = windows.step;
    const double* values = diagram.data();
    // Stations count from 1 to 81 while the array counts from 0, so M(1) is values[0] and M(81) is
    // values[80].
    const auto M = [values](int32_t station) { return values[station - 1]; };
    for (int32_t k = 1; k <= 81; ++k) {
        const ShiftWindows::Window& w = windows.windows[static_cast<std::size_t>(k - 1)];
        // Each end is read off the chord from a station to the next one, so first + 1 and last + 1
        // must still be stations: neither index may exceed 80.
        const double ma = M(w.first) + (M(w.first + 1) - M(w.first)) * w.firstOffset / b;
        const double mb = M(w.last) + (M(w.last + 1) - M(w.last)) * w.lastOffset / b;
        // On a tie the list form returns the earliest operand, so ma, mb, M(k) decides which of -0
        // and +0 survives. A NaN in ma stays, because no comparison with it is true, while one in
        // mb or M(k) is passed over.
        double value = Maxima ? std::max({ma, mb, M(k)}) : std::min({ma, mb, M(k)});
        // A window with last <= first has no inner station and keeps the value of the three
        // operands. Equal values keep the one already held, as value is the first argument.
        for (int32_t s = w.first + 1; s <= w.last; ++s) {
            value = Maxima ? std::max(value, M(s)) : std::min(value, M(s));
        }
        shifted[static_cast<std::size_t>(k - 1)] = value;
    }
}

void referenceShift(Diagram& minima, Diagram& maxima, const Diagram& diagram,
                    const Diagram& distances, double length) {
    const ShiftWindows windows = ShiftWindowsOf(distances, length);
    // Without valid windows there is nothing to shift by, and both sides are the diagram bit for
    // bit.
    if (!windows.valid) {
        minima = maxima = diagram;
        return;
    }
    referenceSide<false>(windows, minima, diagram);
    referenceSide<true>(windows, maxima, diagram);
}

// Comparing bytes tells -0 from +0, which == does not, and lets a NaN equal a NaN of the same
// bits.
bool sameBits(const Diagram& a, const Diagram& b) {
    return std::memcmp(a.data(), b.data(), sizeof a) == 0;
}

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

std::vector<Diagram> diagrams() {
    std::vector<Diagram> all;
    // The seed is fixed, so a failing diagram number names the same values on the next run.
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> value(-1e5, 1e5);
    Diagram d{};
    for (std::size_t k = 0; k < 81; ++k) {
        const double x = static_cast<double>(k) / 80.0;
        // The parabola is -2000 at both ends and 500 at midspan: 1e4 * 0.5 * 0.5 - 2e3.
        d[k] = 1e4 * x * (1.0 - x) - 2e3;
    }
    all.push_back(d); // a span moment
    for (std::size_t k = 0; k < 81; ++k) {
        d[k] = static_cast<double>(k % 7) - 3.0;
    }
    all.push_back(d); // saw teeth: equal values in every window
    for (std::size_t k = 0; k < 81; ++k) {
        d[k] = value(random);
    }
    all.push_back(d);
    // Zeros of both signs beside values of one sign: which zero comes first decides the bits.
    std::uniform_int_distribution<int32_t> pick(0, 3);
    // Beside -1 and -2 the zeros are the maxima, beside 1 and 2 they are the minima, so both sides
    // get ties between zeros of different sign.
    for (const double other : {-1.0, 1.0}) {
        for (std::size_t k = 0; k < 81; ++k) {
            const int32_t p = pick(random);
            d[k] = p == 0 ? 0.0 : p == 1 ? -0.0 : p == 2 ? other : other * 2.0;
        }
        all.push_back(d);
    }
    d.fill(-0.0);
    d[0] = 0.0;
    d[40] = 0.0;
    all.push_back(d);
    d.fill(0.0);
    all.push_back(d);
    // Infinities (their chords are NaN), denormals, and NaN at the ends or inside.
    for (std::size_t k = 0; k < 81; ++k) {
        d[k] = value(random);
    }
    // The opposite infinities stand on neighbouring stations, so the chord from station 21 gives
    // -Inf + Inf for a positive offset and Inf * 0 for none: NaN either way.
    d[3] = Inf;
    d[20] = -Inf;
    d[21] = Inf;
    d[50] = 1e-320;
    d[51] = -1e-320;
    all.push_back(d);
    for (const std::size_t at :
         {std::size_t{0}, std::size_t{1}, std::size_t{40}, std::size_t{79}, std::size_t{80}}) {
        // The whole diagram is drawn again for each position, so the infinities and the previous
        // NaN are gone and exactly one NaN remains.
        for (std::size_t k = 0; k < 81; ++k) {
            d[k] = value(random);
        }
        d[at] = NaN;
        all.push_back(d);
    }
    return all;
}

struct Distances {
    const char* name;
    Diagram values;
};

std::vector<Distances> distanceTable(double length) {
    std::vector<Distances> all;
    // 81 stations bound 80 intervals; the fractions below place window ends between stations, or
    // on them for exactly one step.
    const double step = length / 80.0;
    const auto filled = [](double v) {
        Diagram d{};
        d.fill(v);
        return d;
    };
    all.push_back({"none", filled(0.0)});
    all.push_back({"inside one interval", filled(0.4 * step)});
    all.push_back({"one interval exactly", filled(step)});
    all.push_back({"short", filled(3.7 * step)});
    all.push_back({"long", filled(21.3 * step)});
    all.push_back({"beyond the span", filled(2.0 * length)});
    all.push_back({"infinite", filled(Inf)});
    all.push_back({"negative", filled(-step)});
    all.push_back({"NaN", filled(NaN)});
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> value(0.0, 30.0 * step);
    Diagram mixed{};
    for (std::size_t k = 0; k < 81; ++k) {
        mixed[k] = value(random);
    }
    // The special distances are written after the random fill, which would otherwise overwrite
    // them; they sit at the end stations, where windows meet the limits of the diagram.
    mixed[0] = -1.0;
    mixed[1] = NaN;
    mixed[2] = 0.0;
    mixed[80] = Inf;
    all.push_back({"station by station", mixed});
    return all;
}

TEST(ShiftByRuns, RunsGiveThePlainLoopToTheBit) {
    const std::vector<Diagram> all = diagrams();
    for (const double length : {5.0, 4.25, 80.0, 1e-300, 0.0, -3.0, NaN, Inf}) {
        // A NaN or infinite length would make the step, and with it most distances, not finite as
        // well. Distances for a length of 1 keep the odd length the only unusual input.
        const std::vector<Distances> table = distanceTable(std::isfinite(length) ? length : 1.0);
        for (const Distances& distances : table) {
            for (std::size_t n = 0; n < all.size(); ++n) {
                const Diagram& diagram = all[n];
                Diagram expectedLow{}, expectedHigh{}, low{}, high{};
                referenceShift(expectedLow, expectedHigh, diagram, distances.values, length);
                ShiftDiagram(low, high, diagram, distances.values, length);
                EXPECT_TRUE(sameBits(low, expectedLow))
                    << length << " " << distances.name << " " << n;
                EXPECT_TRUE(sameBits(high, expectedHigh))
                    << length << " " << distances.name << " " << n;
                // In place, as the stored blocks are shifted.
                const ShiftWindows windows = ShiftWindowsOf(distances.values, length);
                // Source and target are the same array here, so a side that read a station after
                // overwriting it would differ from the reference.
                Diagram inPlace = diagram;
                ShiftDiagramSide(windows, inPlace, inPlace, true);
                EXPECT_TRUE(sameBits(inPlace, expectedHigh))
                    << length << " " << distances.name << " " << n;
                // The maxima have overwritten the array, so the minima start from a new copy.
                inPlace = diagram;
                ShiftDiagramSide(windows, inPlace, inPlace, false);
                EXPECT_TRUE(sameBits(inPlace, expectedLow))
                    << length << " " << distances.name << " " << n;
            }
        }
    }
}

TEST(ShiftByRuns, RunLevelsCoverTheInnerStations) {
    Diagram distances{};
    distances.fill(0.33);
    distances[0] = 0.0;
    const ShiftWindows windows = ShiftWindowsOf(distances, 8.0);
    // -1 is the level of a window with no inner station, so the maximum is right even if no window
    // had any.
    int32_t top = -1;
    for (std::size_t k = 0; k < 81; ++k) {
        const ShiftWindows::Window& w = windows.windows[k];
        const int32_t inside = w.last - w.first;
        const int32_t level = windows.runLevels[k];
        if (inside <= 0) {
            EXPECT_EQ(level, -1) << k;
        } else {
            // The level is the largest power of two that fits: for 7 inner stations it is 2, as 4
            // <= 7 < 8. Two runs of 4, one from each end, then cover all 7, and counting a station
            // twice does not change a minimum or maximum.
            EXPECT_LE(1 << level, inside) << k;
            EXPECT_GT(2 << level, inside) << k;
        }
        top = std::max(top, level);
    }
    EXPECT_EQ(windows.levels, top);
    EXPECT_EQ(windows.runLevels[0], -1); // no distance at the first station
}

} // namespace
} // namespace ruv
