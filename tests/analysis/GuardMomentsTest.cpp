// Guard moments: the raised diagram of a span against closed forms (the guard moment qL²/C of a
// span taken as simply supported), the spans whose maxima reach it already, and the layout of
// the guard packets with their unaligned rows.
#include "analysis/GuardMoments.h"

#include "analysis/AnalysisDrivers.h"
#include "analysis/CombinedLoads.h"
#include "analysis/ResultBlocks.h"
#include "analysis/SimplySupportedBar.h"
#include "core/Regions.h"
#include "core/records/LoadRecords.h"
#include "core/records/SpanRecord.h"
#include "model/ModelTables.h"
#include "tests/analysis/ModelFixture.h"
#include "tests/analysis/ResultStoreFixture.h"
#include "tests/support/BeamJob.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace ruv {
namespace {

using Diagram = std::array<double, StationCount>;

// Load and span shared by the GuardDiagram tests. qL² is 300000 here, so C = 8 asks for a guard
// moment of 37500 and C = 10 for 30000.
constexpr double q = 12000.0, L = 5.0;

// The stations split the span into 80 equal steps and include both ends: station 0 is at 0,
// station 40 at 2.5 and station 80 at 5.
double station(int32_t k) {
    return k * L / 80.0; // k from 0
}
// A uniform load q on a simply supported span, scaled by 8/C.
Diagram scaledSimplySupported(double C) {
    Diagram d{};
    for (int32_t k = 0; k < StationCount; ++k) {
        const double x = station(k);
        // At midspan x(L - x)/2 is L²/8, so the factor 8/C turns the peak into qL²/C. With C = 10
        // that is 0.8 * 37500 = 30000 at station 40.
        d[static_cast<std::size_t>(k)] = 8.0 / C * q * x * (L - x) / 2;
    }
    return d;
}
// The end span of two equal spans under q: its peak 9qL²/128 lies at 3L/8.
Diagram twoSpanEndSpan() {
    Diagram d{};
    for (int32_t k = 0; k < StationCount; ++k) {
        const double x = station(k);
        // The peak falls exactly on a station: 3L/8 = 1.875 is station 30, worth 42187.5 -
        // 21093.75 = 21093.75. At x = L the formula gives the support moment -qL²/8 = -37500.
        d[static_cast<std::size_t>(k)] = 3 * q * L * x / 8 - q * x * x / 2;
    }
    return d;
}
double peakOf(const Diagram& d) {
    return *std::max_element(d.begin(), d.end());
}

// With all maxima at zero the smallest multiple is peak / peak = 1 at midspan, so the guard
// diagram is the scaled parabola itself, with its peak at station 40.
TEST(GuardDiagram, SpanWithoutMomentsOfItsOwnGetsTheGuardParabola) {
    for (double C : {8.0, 11.0, 14.0, 24.0}) {
        Diagram guard{};
        ASSERT_TRUE(GuardDiagram(scaledSimplySupported(C), Diagram{}, guard)) << C;
        EXPECT_NEAR(peakOf(guard), q * L * L / C, 1e-12 * q * L * L) << C;
        EXPECT_NEAR(guard[40], q * L * L / C, 1e-12 * q * L * L) << C;
        EXPECT_EQ(guard[0], 0.0);
    }
}

TEST(GuardDiagram, TwoEqualSpansUnderFullLoadReachQLSquaredOverSixteenAlready) {
    // 9qL²/128 > qL²/16: the maxima reach the guard moment of C = 16 (or less), so no span
    // is raised.
    const Diagram maxima = twoSpanEndSpan();
    // Checks the premise of the test: 21093.75 against 18750. Larger values of C only lower the
    // guard moment, so the premise holds for the whole loop.
    ASSERT_GT(peakOf(maxima), q * L * L / 16);
    for (double C : {16.0, 20.0, 24.0}) {
        Diagram guard{};
        // A value that no diagram here would hold at midspan, so that a write by a refused call
        // shows.
        guard.fill(-7.0);
        EXPECT_FALSE(GuardDiagram(scaledSimplySupported(C), maxima, guard)) << C;
        EXPECT_EQ(guard[40], -7.0) << "left untouched";
    }
}

TEST(GuardDiagram, RaisedMaximaTouchTheGuardMomentAndNeverPassIt) {
    // C = 8 asks for the whole simply supported moment qL²/8 on the end span of two equal
    // spans. On the continuous curve the smallest multiple is at x = (sqrt 2 - 1) L and
    // worth (16 - 11 sqrt 2) / (4 (3 sqrt 2 - 4)); the stations can only give a little more.
    const Diagram scaled = scaledSimplySupported(8.0);
    const Diagram maxima = twoSpanEndSpan();
    Diagram guard{};
    ASSERT_TRUE(GuardDiagram(scaled, maxima, guard));
    const double s2 = std::sqrt(2.0);
    // With x = tL the multiple is (1 - 3t + 4t²) / (4t(1 - t)). At t = 0.4142 this is 0.44365 /
    // 0.97056, about 0.4571.
    const double least = (16 - 11 * s2) / (4 * (3 * s2 - 4));
    const double guardMoment = q * L * L / 8;
    // Recovers the multiple from one station, since the guard moment is the maximum plus u times
    // the scaled moment. Midspan has the largest scaled moment, 37500, so the division loses least
    // there. The loop below then checks that the same u holds at the other inner stations.
    const double u = (guard[40] - maxima[40]) / scaled[40];
    // The stations are a subset of the points of the curve, so their smallest multiple cannot lie
    // below the continuous one except by rounding.
    EXPECT_GE(u, least - 1e-12);
    EXPECT_LE(u, least + 1e-3);
    for (std::size_t k = 1; k + 1 < StationCount; ++k) {
        EXPECT_NEAR(guard[k], maxima[k] + u * scaled[k], 1e-9 * guardMoment) << k;
        EXPECT_LE(guard[k], guardMoment * (1 + 1e-12)) << k;
    }
    EXPECT_NEAR(peakOf(guard), guardMoment, 1e-12 * guardMoment);
    const auto at = std::max_element(guard.begin(), guard.end()) - guard.begin();
    // The touching point x = 2.071 lies between stations, the nearest being station 33 at 2.0625,
    // so the check allows one station step of 0.0625.
    EXPECT_NEAR(station(static_cast<int32_t>(at)), (s2 - 1) * L, L / 80);
}

TEST(GuardDiagram, CasesWithoutADiagramAndTheLargestMultiple) {
    Diagram upward = scaledSimplySupported(10.0);
    // Turning every sign leaves no positive scaled moment, so there is no peak to take as the
    // guard moment.
    for (double& v : upward) {
        v = -v;
    }
    Diagram guard{};
    EXPECT_FALSE(GuardDiagram(upward, Diagram{}, guard)) << "only upward loads";
    EXPECT_FALSE(GuardDiagram(Diagram{}, Diagram{}, guard)) << "no load";

    Diagram reaching{};
    // One station is enough to refuse the span. At station 60 the scaled moment is 22500, so the
    // multiple there is (30000 - 30300) / 22500, about -0.013, although midspan alone would allow
    // 1.
    reaching[60] = q * L * L / 10 * 1.01; // beyond the guard moment at one station only
    EXPECT_FALSE(GuardDiagram(scaledSimplySupported(10.0), reaching, guard));

    Diagram deep{};
    // To lift these maxima to the guard moment would take a multiple of about 3.3e7 at midspan.
    // The multiple stops at 100, so the result stays far below the guard moment and the call still
    // succeeds.
    deep.fill(-1e12);
    const Diagram scaled = scaledSimplySupported(10.0);
    ASSERT_TRUE(GuardDiagram(scaled, deep, guard));
    EXPECT_EQ(guard[40], -1e12 + 100 * scaled[40]);

    Diagram broken{};
    // A single value that is not finite refuses the diagram, whichever of the two inputs holds it.
    // A NaN would otherwise slip through the comparisons, which are false for it.
    broken[3] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(GuardDiagram(scaled, broken, guard));
    EXPECT_FALSE(GuardDiagram(broken, Diagram{}, guard));
}

TEST(GuardDiagram, StationsOfUpwardMomentKeepTheirMaxima) {
    // A downward parabola with an upward end part (a couple or an upward load near the
    // end): where the scaled moment is negative, raising by u would take the maxima down.
    Diagram scaled = scaledSimplySupported(10.0);
    for (std::size_t k = 70; k < StationCount; ++k) {
        // The last eleven stations get -6000. The multiple comes from midspan, (30000 - 1000) /
        // 30000 = 0.967, and would take station 75 from 1000 down to about -4800 if it were
        // applied there.
        scaled[k] = -0.2 * q * L * L / 10.0;
    }
    Diagram maxima{};
    maxima.fill(1000.0);
    Diagram guard{};
    ASSERT_TRUE(GuardDiagram(scaled, maxima, guard));
    for (std::size_t k = 0; k < StationCount; ++k) {
        EXPECT_GE(guard[k], maxima[k]) << k;
    }
    EXPECT_EQ(guard[75], 1000.0);
    EXPECT_GT(guard[40], 1000.0);
}

TEST(GuardDiagram, RoundingAtTheEndStationsDecidesNothing) {
    // A residual of 1e-12 where the maxima lie above the guard moment would give u of about
    // -1e16 and drop the span's diagram.
    Diagram scaled = scaledSimplySupported(10.0);
    scaled[0] = 0.0;
    // With a peak of 30000, stations at or below 3e-5 have no say in the multiple. This residual
    // is far below that, so midspan decides and gives a multiple of 1.
    scaled[80] = 1e-12;
    Diagram maxima{};
    maxima[80] = 2.0 * q * L * L / 10.0;
    Diagram guard{};
    ASSERT_TRUE(GuardDiagram(scaled, maxima, guard));
    EXPECT_NEAR(guard[40], q * L * L / 10.0, 1e-9 * q * L * L);
    // The residual times 1 is smaller than half the spacing of doubles near 60000, so adding it
    // changes nothing and the comparison can be exact.
    EXPECT_EQ(guard[80], maxima[80]);
}

// GuardDiagram as it was written, one station after the other.
bool referenceGuardDiagram(const Diagram& scaled, const Diagram& maxima, Diagram& guard) {
    const auto finite = [](double value) { return std::isfinite(value); };
    if (!std::all_of(scaled.begin(), scaled.end(), finite) ||
        !std::all_of(maxima.begin(), maxima.end(), finite)) {
        return false;
    }
    // Starting from zero means that a diagram of only zeros or negative moments ends with no peak
    // and is refused.
    double peak = 0.0;
    for (double value : scaled) {
        peak = std::max(peak, value);
    }
    if (!(peak > 0.0)) {
        return false;
    }
    // Keeps rounding residuals near the supports from deciding the multiple. For a peak as small
    // as 1e-320 the product underflows to zero, and then each positive station counts.
    const double significant = 1e-9 * peak;
    double multiple = 100.0;
    for (std::size_t k = 0; k < StationCount; ++k) {
        if (scaled[k] > significant) {
            // The multiple at which this station would just reach the guard moment. The smallest
            // one is kept, so that no counted station passes the peak; it is zero or negative
            // where a station has reached it already.
            multiple = std::min(multiple, (peak - maxima[k]) / scaled[k]);
        }
    }
    if (!(multiple > 0.0)) {
        return false;
    }
    for (std::size_t k = 0; k < StationCount; ++k) {
        // The larger value wins, so stations with a negative scaled moment keep their maxima. On a
        // tie std::max returns its first argument, which keeps a maximum of -0.0 as it is where
        // the sum gives +0.0; swapping the arguments would change the bits.
        guard[k] = std::max(maxima[k], maxima[k] + multiple * scaled[k]);
    }
    return true;
}

TEST(GuardDiagram, LanesGiveTheBitsOfTheStationByStationLoop) {
    constexpr double Inf = std::numeric_limits<double>::infinity();
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    // The fixed seed makes each run draw the same noise with a given standard library, so a
    // failing pair can be found again by its indices.
    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> value(-2e5, 2e5);
    const auto noise = [&] {
        Diagram d{};
        for (double& v : d) {
            v = value(random);
        }
        return d;
    };
    const Diagram parabola = scaledSimplySupported(10.0);
    Diagram peakLast = parabola, zeros{}, negativeZeros{}, tiny{}, signedZeros{};
    // There are 81 stations, an odd number, so station 80 is left over when they are taken in
    // groups of two, four or eight. Putting the peak there shows whether that last station is
    // counted.
    peakLast[80] = 2.0 * peakOf(parabola); // the peak, and the multiple, at the last station
    negativeZeros.fill(-0.0);
    tiny.fill(1e-320);
    for (std::size_t k = 0; k < StationCount; ++k) {
        // Mixes both zeros with negative values, so that no station is positive but the signs of
        // the zeros can still differ in the result.
        signedZeros[k] = k % 3 == 0 ? -0.0 : (k % 3 == 1 ? 0.0 : -1.0);
    }
    // Maxima equal to the peak at one station give a multiple of 0; deep ones the largest.
    Diagram touching{}, deep{};
    touching[40] = peakOf(parabola);
    deep.fill(-1e12);
    // Each row serves once as the scaled moments and once as the maxima against every row. Twelve
    // regular rows and twelve broken ones make 576 pairs.
    std::vector<Diagram> rows = {parabola,      peakLast, twoSpanEndSpan(), zeros,
                                 negativeZeros, tiny,     signedZeros,      touching,
                                 deep,          noise(),  noise(),          noise()};
    for (const std::size_t at :
         {std::size_t{0}, std::size_t{7}, std::size_t{79}, std::size_t{80}}) {
        for (const double broken : {NaN, Inf, -Inf}) {
            Diagram d = parabola;
            d[at] = broken;
            rows.push_back(d);
        }
    }
    int32_t raised = 0;
    for (std::size_t s = 0; s < rows.size(); ++s) {
        for (std::size_t m = 0; m < rows.size(); ++m) {
            Diagram expected, actual;
            // Both outputs start from the same value, so the comparison of bytes also covers
            // refused pairs: there the call must have written nothing.
            expected.fill(7.0);
            actual.fill(7.0);
            const bool want = referenceGuardDiagram(rows[s], rows[m], expected);
            ASSERT_EQ(GuardDiagram(rows[s], rows[m], actual), want) << s << " " << m;
            // Compares bytes because == takes -0.0 and 0.0 as equal and would hide a difference in
            // sign.
            EXPECT_EQ(std::memcmp(expected.data(), actual.data(), sizeof expected), 0)
                << s << " " << m;
            raised += want ? 1 : 0;
        }
    }
    // Without this the test would pass just as well if nearly all pairs were refused and hardly a
    // diagram compared.
    EXPECT_GT(raised, 20);
}

TEST(SimplySupportedMoments, AreExactlyZeroAtTheEndsOfAFullyLoadedSpan) {
    // R0 L - q L^2 / 2 leaves a rounding residual for many lengths and loads.
    for (double length : {4.1, 5.3, 6.7, 7.9}) {
        for (double load : {12345.6, 9876.5, 30000.3}) {
            std::array<double, StationCount> x{};
            StationAbscissae(x, length, StationCount);
            MemberLoadItem items[2];
            items[0].direction = LoadDirection::Y;
            // Start, end and the two end values of the load. The load covers the whole span, so
            // the end moments should cancel in full, and the second item adds a linear load in the
            // XX direction to the same sums.
            items[0].load = {LoadType::Uniform, 0.0, length, load, load};
            items[1].direction = LoadDirection::XX;
            items[1].load = {LoadType::Linear, 0.0, length, load, 0.5 * load};
            Diagram V{}, N{}, M{};
            LoadForcesA(items, 2, V.data(), N.data(), M.data(), x.data(), StationCount);
            // Exact equality is meant here: a tolerance would accept the very residual that the
            // closed form leaves at the far end.
            EXPECT_EQ(M[0], 0.0) << length << " " << load;
            EXPECT_EQ(M[80], 0.0) << length << " " << load;
        }
    }
}

class GuardPackets : public test::ResultStore {};

TEST_F(GuardPackets, FlagsFirstThenUnalignedRowsOfEveryMember) {
    // A member takes 652 bytes: 4 for its flag and 81 * 8 = 648 for its diagram. The second
    // argument is the row count that the block reports as its members.
    BoxPacketAlloc(3 * 652, 3, result::GuardCombinationId(2), 0);
    GuardBlock block = GuardBlock::Stored(result::GuardCombinationId(2));
    ASSERT_EQ(block.members(), 3);
    Diagram d{};
    for (std::size_t k = 0; k < d.size(); ++k) {
        // Each station gets its own value, 0.5 to 80.5, so a shifted or shortened row shows.
        d[k] = 0.5 + static_cast<double>(k);
    }
    block.setFlag(2, 1);
    block.setDiagram(2, d);
    // Members count from 1 to 3. Writes outside that range are dropped, and reads outside it give
    // a zero flag or a zero diagram.
    block.setFlag(4, 1);    // outside: nothing written
    block.setDiagram(0, d); // outside
    EXPECT_EQ(block.flag(2), 1);
    EXPECT_EQ(block.flag(1), 0);
    EXPECT_EQ(block.flag(4), 0);
    EXPECT_EQ(block.diagram(2), d);
    EXPECT_EQ(block.diagram(3), Diagram{});
    EXPECT_EQ(block.diagram(9), Diagram{});

    int32_t size = 0, attribute1 = 0, attribute2 = 0;
    const std::byte* bytes =
        BoxPacketControl(size, attribute1, result::GuardCombinationId(2), attribute2);
    ASSERT_EQ(size, 1956);
    int32_t flag = 0;
    // Flags come first, 4 bytes each, so the flag of member 2 is at byte 4.
    std::memcpy(&flag, bytes + 4, 4);
    EXPECT_EQ(flag, 1);
    double first = 0, last = 0;
    // Three flags take 12 bytes, so the row of member 2 starts at byte 660. That is not a multiple
    // of 8, so the doubles must be copied out and not read through a double pointer.
    std::memcpy(&first, bytes + 12 + 648, 8);
    std::memcpy(&last, bytes + 12 + 648 + 80 * 8, 8);
    EXPECT_EQ(first, 0.5);
    EXPECT_EQ(last, 80.5);
    // From byte 1308 on lies the row of member 3, which was not set. It must still be zero, which
    // also shows that the row of member 2 did not run over.
    for (std::size_t i = 12 + 2 * 648; i < 1956; ++i) {
        ASSERT_EQ(bytes[i], std::byte{0}) << i;
    }

    // A row count beyond the packet's bytes is bounded by them.
    BoxPacketAlloc(652 + 100, 5, result::GuardEnvelopeId, 0);
    // The packet claims five rows but its 752 bytes hold one whole row of 652, so one member
    // counts. A packet that was not allocated has none.
    EXPECT_EQ(GuardBlock::Stored(result::GuardEnvelopeId).members(), 1);
    EXPECT_EQ(GuardBlock::Stored(result::GuardCombinationId(7)).members(), 0);
}

// A two-span beam with its span table, load conditions and member loads, and the maxima of
// each combination as the analysis leaves them.
class GuardBeam : public test::ModelStore {
protected:
    static constexpr double L1 = 6.0, L2 = 4.0;

    // Puts a beam of 6 and 4 with supports at its three nodes, coefficients 10 and 12, and the
    // option switched on. Loads, combinations and maxima are left to each test.
    void SetUp() override {
        ModelStore::SetUp();
        putNodes({0.0, L1, L1 + L2});
        putRestraints({{1, 1, 0}, {1, 1, 0}, {1, 1, 0}});
        putMembers({{1, 2}, {2, 3}}, {props(1, 0.12, 1.6e-3, 0.0, 3e10, 1.3e10),
                                      props(2, 0.12, 1.6e-3, 0.0, 3e10, 1.3e10)});
        putSpans({10.0, 12.0});
        Document().block.GuardMoments = 1;
    }

    // dofY, dofZ, dofXX of nodes 1..n.
    void putRestraints(const std::vector<std::array<int32_t, 3>>& codes) {
        std::vector<NodeRestraint> rows;
        for (std::size_t i = 0; i < codes.size(); ++i) {
            rows.push_back(
                NodeRestraint{static_cast<int32_t>(i + 1), codes[i][0], codes[i][1], codes[i][2]});
        }
        put(rows);
    }
    // One record per span with its guard coefficient, and the last support.
    static void putSpans(const std::vector<double>& coefficients, int32_t claimed = -1) {
        // The table has one record more than there are spans, for the last support, and its
        // coefficient stays zero. The stored row count leaves that record out unless the caller
        // claims another number.
        std::vector<SpanRecord> rows(coefficients.size() + 1);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            std::memset(&rows[i], 0, sizeof rows[i]);
            if (i < coefficients.size()) {
                rows[i].guardCoefficient = coefficients[i];
            }
        }
        const auto spans = static_cast<int32_t>(coefficients.size());
        BoxPacketPut(rows.data(), static_cast<int32_t>(rows.size() * sizeof(SpanRecord)),
                     claimed < 0 ? spans : claimed, SpanRecord::Packet, 0);
    }
    static void putConditions(int32_t count) {
        const std::vector<LoadConditionRecord> rows(static_cast<std::size_t>(count),
                                                    LoadConditionRecord{});
        BoxPacketPut(rows.data(), static_cast<int32_t>(rows.size() * sizeof rows[0]), count,
                     LoadConditionRecord::Packet, 0);
    }
    // Uniform loads over whole members in load condition k: (member code, q, length).
    static void putUniformLoads(int32_t k, const std::vector<std::array<double, 3>>& loads) {
        std::vector<MemberLoadRow> rows;
        for (const auto& load : loads) {
            // The load acts from 0 to the given length with the same value at both ends. Each
            // input triple is in the order code, q, length, so load[2] comes before load[1] here.
            rows.push_back(
                MemberLoadRow{static_cast<int32_t>(load[0]), MemberLoadRow::ReferenceRelative,
                              MemberLoadRow::DirectionY, MemberLoadRow::TypeUniform,
                              MemberLoadRow::ModeWholeMember, 0.0, load[2], load[1], load[1]});
        }
        BoxPacketPut(rows.data(), static_cast<int32_t>(rows.size() * sizeof(MemberLoadRow)),
                     static_cast<int32_t>(rows.size()), MemberLoadRow::PacketBase + k, 0);
    }
    // Association rows of two load conditions.
    static void putAssociations(int32_t packet,
                                const std::vector<std::array<double, 2>>& coefficients) {
        // Rows are laid out by the size that RowSize gives, while only the two coefficients, 16
        // bytes, are copied. Whatever else a row holds stays zero.
        const int32_t rowSize = association::RowSize(2);
        std::vector<std::byte> bytes(coefficients.size() * static_cast<std::size_t>(rowSize));
        for (std::size_t r = 0; r < coefficients.size(); ++r) {
            std::memcpy(bytes.data() + r * static_cast<std::size_t>(rowSize),
                        coefficients[r].data(), 16);
        }
        BoxPacketPut(bytes.data(), static_cast<int32_t>(bytes.size()),
                     static_cast<int32_t>(coefficients.size()), packet, 0);
    }
    // Member maxima of combination i, all zero unless set.
    static void putMaxima(int32_t i) {
        // Two members of 243 doubles each, which is three groups of 81 stations.
        BoxPacketAlloc(2 * 243 * 8, 2, result::MaximaId(result::MemberForces, i), 0);
    }
    // Members count from 1 and the moments are the third group of a member, after 162 other
    // values. For member 2 they start at 243 + 162 = 405.
    static double* maximumMoments(int32_t i, int32_t member) {
        return StoredResultValues(result::MaximaId(result::MemberForces, i)).data() +
               (member - 1) * 243 + 162;
    }

    // The guard parabola of a uniform load q on a span of length L with coefficient C.
    static Diagram parabola(double load, double length, double C) {
        Diagram d{};
        for (int32_t k = 0; k < StationCount; ++k) {
            const double x = k * length / 80;
            d[static_cast<std::size_t>(k)] = 8.0 / C * load * x * (length - x) / 2;
        }
        return d;
    }
    static void expectDiagram(const Diagram& actual, const Diagram& expected, const char* what) {
        // The tolerance follows the largest expected value. An expected diagram of zeros would
        // thus ask for exact equality.
        const double scale = *std::max_element(expected.begin(), expected.end());
        for (std::size_t k = 0; k < StationCount; ++k) {
            EXPECT_NEAR(actual[k], expected[k], 1e-9 * scale) << what << " station " << k + 1;
        }
    }
};

TEST_F(GuardBeam, EachSpanTakesOnlyItsOwnLoadsOfEachCombination) {
    const double p1 = 10000.0, p2 = 7000.0, q1 = 4000.0;
    putConditions(2);
    putUniformLoads(1, {{1, p1, L1}, {2, p2, L2}});
    putUniformLoads(2, {{1, q1, L1}});
    putAssociations(association::PermanentPacket, {{1.0, 0.0}});
    // Each row adds to the permanent one: combination 1 becomes {1.5, 1.0} and combination 2 {1.0,
    // 2.0}. Span 1 then carries 19000 and 18000, while span 2 has no load in condition 2 and
    // carries 10500 and 7000.
    putAssociations(association::VariablePacket, {{0.5, 1.0}, {0.0, 2.0}});
    putMaxima(1);
    putMaxima(2);
    // Combination 2 on span 2 reaches its guard moment already.
    maximumMoments(2, 2)[40] = 1e9;
    GuardMomentEnvelope();

    const GuardBlock first = GuardBlock::Stored(result::GuardCombinationId(1));
    const GuardBlock second = GuardBlock::Stored(result::GuardCombinationId(2));
    const GuardBlock all = GuardBlock::Stored(result::GuardEnvelopeId);
    ASSERT_EQ(first.members(), 2);
    ASSERT_EQ(all.members(), 2);
    EXPECT_EQ(first.flag(1), 1);
    EXPECT_EQ(first.flag(2), 1);
    EXPECT_EQ(second.flag(1), 1);
    EXPECT_EQ(second.flag(2), 0);
    EXPECT_EQ(second.diagram(2), Diagram{});
    // Combination i carries the permanent coefficients plus its own.
    const Diagram span1First = parabola(1.5 * p1 + 1.0 * q1, L1, 10.0);
    const Diagram span1Second = parabola(1.0 * p1 + 2.0 * q1, L1, 10.0);
    expectDiagram(first.diagram(1), span1First, "span 1, combination 1");
    expectDiagram(first.diagram(2), parabola(1.5 * p2, L2, 12.0), "span 2, combination 1");
    expectDiagram(second.diagram(1), span1Second, "span 1, combination 2");
    // The value worked out by hand: 19000 * 36 / 10 = 68400, free of the parabola helper that the
    // checks above share.
    EXPECT_NEAR(first.diagram(1)[40], (1.5 * p1 + q1) * L1 * L1 / 10.0, 1e-6);

    // Over all combinations: the largest flag and the largest value at every station; a
    // combination without a diagram on a span counts with its own maxima there, so that the
    // 1e9 of combination 2 on span 2 is not lost.
    EXPECT_EQ(all.flag(1), 1);
    EXPECT_EQ(all.flag(2), 1);
    Diagram larger{};
    for (std::size_t k = 0; k < StationCount; ++k) {
        larger[k] = std::max(span1First[k], span1Second[k]);
    }
    expectDiagram(all.diagram(1), larger, "span 1, all");
    Diagram span2 = parabola(1.5 * p2, L2, 12.0);
    // Combination 1 raises span 2 to a peak of only 14000, so at midspan the envelope must take
    // the unraised maximum of combination 2.
    span2[40] = 1e9;
    expectDiagram(all.diagram(2), span2, "span 2, all");
}

TEST_F(GuardBeam, OptionOffLeavesZeroPacketsOfEveryCombination) {
    putConditions(2);
    putUniformLoads(1, {{1, 10000.0, L1}});
    putAssociations(association::PermanentPacket, {{1.0, 0.0}});
    putAssociations(association::VariablePacket, {{0.0, 1.0}, {0.0, 1.0}, {0.0, 1.0}});
    // No maxima are put in this test. With the option off they are not needed, whereas with it on
    // their absence stops the run.
    Document().block.GuardMoments = 0;
    GuardMomentEnvelope();
    for (int32_t id : {result::GuardCombinationId(1), result::GuardCombinationId(2),
                       result::GuardCombinationId(3), result::GuardEnvelopeId}) {
        int32_t size = 0, attribute1 = 0, attribute2 = 0;
        const std::byte* data = BoxPacketControl(size, attribute1, id, attribute2);
        ASSERT_NE(data, nullptr) << id;
        // Each packet keeps its full size and row count, two members of 652 bytes, so a reader
        // finds zero flags and not an absent packet.
        EXPECT_EQ(size, 2 * 652) << id;
        EXPECT_EQ(attribute1, 2) << id;
        EXPECT_TRUE(std::all_of(data, data + size, [](std::byte b) { return b == std::byte{0}; }))
            << id;
    }
    int32_t size = 0, attribute1 = 0, attribute2 = 0;
    // There are three variable rows and so three combinations; no packet may exist for a fourth.
    EXPECT_EQ(BoxPacketControl(size, attribute1, result::GuardCombinationId(4), attribute2),
              nullptr);
}

TEST_F(GuardBeam, CantileverEndSpanGetsNoGuardMoment) {
    putConditions(1);
    putUniformLoads(1, {{1, 10000.0, L1}, {2, 10000.0, L2}});
    putAssociations(association::PermanentPacket, {{1.0, 0.0}});
    putAssociations(association::VariablePacket, {{0.0, 0.0}});
    putMaxima(1);
    // An end span counts as a cantilever when its outer node is free in both dofY and dofXX.
    // Holding the rotation alone, as in the second case, is enough to keep the guard moment.
    struct Case {
        const char* name;
        std::array<int32_t, 3> first, last;
        int32_t flag1, flag2;
    } const cases[] = {
        {"first node free", {0, 1, 0}, {1, 1, 0}, 0, 1},
        {"first node held against rotation only", {0, 1, 1}, {1, 1, 0}, 1, 1},
        {"last node free", {1, 1, 0}, {0, 1, 0}, 1, 0},
    };
    for (const Case& c : cases) {
        // Replaces the restraints and runs again on the same loads and maxima, so the flags of one
        // case must not survive into the next.
        putRestraints({c.first, {1, 1, 0}, c.last});
        GuardMomentEnvelope();
        const GuardBlock block = GuardBlock::Stored(result::GuardCombinationId(1));
        EXPECT_EQ(block.flag(1), c.flag1) << c.name;
        EXPECT_EQ(block.flag(2), c.flag2) << c.name;
        EXPECT_EQ(GuardBlock::Stored(result::GuardEnvelopeId).flag(1), c.flag1) << c.name;
    }
}

TEST_F(GuardBeam, UniformLoadsModeCombinesBySettings) {
    const double p = 9000.0, variable = 5000.0;
    Document().block.UniformLoads = 1;
    // In this mode no load conditions or association rows are put; the two load packets are
    // combined by these settings into a single combination.
    Document().block.PartialCoefficients[0] = 1.0; // gGf
    Document().block.PartialCoefficients[3] = 1.5; // gQsf
    putUniformLoads(1, {{1, p, L1}, {2, p, L2}});
    putUniformLoads(2, {{1, variable, L1}, {2, variable, L2}});
    putMaxima(1);
    struct Case {
        int32_t method;
        // Method 2 applies the factor 1.5 to the variable load and gives 9000 + 7500 = 16500.
        // Method 1 leaves it out and gives 14000, though the setting is still 1.5.
        double load;
    } const cases[] = {{2, p + 1.5 * variable}, {1, p + variable}};
    for (const Case& c : cases) {
        Document().block.CalcMethod = c.method;
        GuardMomentEnvelope();
        const GuardBlock all = GuardBlock::Stored(result::GuardEnvelopeId);
        expectDiagram(all.diagram(1), parabola(c.load, L1, 10.0), "span 1");
        expectDiagram(all.diagram(2), parabola(c.load, L2, 12.0), "span 2");
    }
}

TEST_F(GuardBeam, SpanTableThatDoesNotMatchTheMembersStops) {
    // Three spans against two members, which must stop the run.
    putSpans({10.0, 12.0, 14.0});
    EXPECT_FATAL_STOP(GuardMomentEnvelope(), "MomentiDiGuardiaB");
    // Maxima that the analysis did not leave cannot be raised.
    putSpans({10.0, 12.0});
    // The span table is valid again and loads and combinations are in place, so the missing maxima
    // are what is left to stop the run. Both stops are matched by the same text, so only this
    // setup tells them apart.
    putConditions(1);
    putUniformLoads(1, {{1, 10000.0, L1}});
    putAssociations(association::PermanentPacket, {{1.0, 0.0}});
    putAssociations(association::VariablePacket, {{0.0, 0.0}});
    EXPECT_FATAL_STOP(GuardMomentEnvelope(), "MomentiDiGuardiaB");
}

// The guard diagrams of a whole job against the way they were first formed: in every
// combination each span's combined loads read from the table and solved as one list.
class GuardJob : public test::ModelStore {};

// Fixes the reference and leaves the rest to the caller. The concentrated loads below give their
// place in z1 and their value in q1, with z2 and q2 at zero.
MemberLoadRow loadRow(int32_t member, uint8_t direction, uint8_t type, uint8_t mode, double z1,
                      double z2, double q1, double q2) {
    return MemberLoadRow{
        member, MemberLoadRow::ReferenceRelative, direction, type, mode, z1, z2, q1, q2};
}

// Tells -0.0 from 0.0, which == on the arrays would not.
bool sameBits(const Diagram& a, const Diagram& b) {
    return std::memcmp(a.data(), b.data(), sizeof a) == 0;
}

TEST_F(GuardJob, ItemsSolvedOnceGiveTheBitsOfEachListSolvedWhole) {
    test::BeamJob job;
    job.spans = {5.0, 4.0, 6.0};
    job.combinationKind = 2;
    job.conditions = 3;
    job.guardMoments = 1;
    job.permanent = {1.0, 0.0, 0.0};
    // Repeated coefficients repeat items; a repeated row repeats a whole list.
    job.variable = {{0.0, 1.5, 0.0}, {0.0, 1.5, 1.5}, {0.0, 0.0, 1.5},
                    {0.0, 1.5, 1.5}, {0.0, 1.4, 1.5}, {0.3, 0.0, 0.0}};
    job.loads = {{1, 1, 12000.0}, {1, 2, 12000.0}, {1, 3, 12000.0}, {2, 1, 8000.0}};
    using R = MemberLoadRow;
    // Covers partial, linear and concentrated loads in both directions, one of them right at the
    // start of a member. The two whole-member rows carry 0.0 and -0.0, loads that add nothing but
    // could change the sign of a zero in the sums.
    job.memberLoads = {
        {2, loadRow(1, R::DirectionY, R::TypeUniform, R::ModeFromTo, 1.0, 3.5, 7000.0, 7000.0)},
        {2, loadRow(2, R::DirectionY, R::TypeLinear, R::ModeFromTo, 0.5, 3.0, 2000.0, 9000.0)},
        {3, loadRow(2, R::DirectionY, R::TypeConcentrated, R::ModeFromTo, 1.7, 0.0, 30000.0, 0)},
        {3, loadRow(3, R::DirectionY, R::TypeConcentrated, R::ModeFromTo, 0.0, 0.0, 5000.0, 0)},
        {2, loadRow(3, R::DirectionXX, R::TypeConcentrated, R::ModeFromTo, 2.0, 0.0, 9000.0, 0)},
        {3, loadRow(1, R::DirectionXX, R::TypeUniform, R::ModeFromTo, 0.0, 5.0, 1500.0, 1500.0)},
        {2, loadRow(2, R::DirectionY, R::TypeUniform, R::ModeWholeMember, 0.0, 0.0, 0.0, 0.0)},
        {3, loadRow(3, R::DirectionY, R::TypeUniform, R::ModeWholeMember, 0.0, 0.0, -0.0, -0.0)},
    };
    test::PutBeamJob(job);
    int32_t error = -1;
    CheckInput(-1, error);
    ASSERT_EQ(error, 0);
    // Runs after the input check and leaves the maxima and guard packets that the loop below reads
    // back.
    AnalysisDrive(1, error);
    ASSERT_EQ(error, 0);

    const auto members = PacketRows<MemberRecord>::Stored();
    const auto spans = PacketRows<SpanRecord>::Stored();
    int32_t raised = 0;
    for (std::size_t i = 0; i < job.variable.size(); ++i) {
        LoadCoefficients w{};
        for (std::size_t k = 0; k < 3; ++k) {
            // Rows 2 and 4 both give {1.0, 1.5, 1.5}, and the last row changes only the permanent
            // factor, to 1.3.
            w[k] = job.permanent[k] + job.variable[i][k];
        }
        int32_t nonEmpty = 0;
        // Fills the table of combined loads that CarichiCombinatiQQE2 reads for each member below,
        // so it must run again for each combination before the members are visited.
        CombineLoads(w, combined::AllRows, combined::AllRows, nonEmpty);
        const auto combination = static_cast<int32_t>(i + 1);
        const GuardBlock block = GuardBlock::Stored(result::GuardCombinationId(combination));
        const std::span<double> maxima =
            StoredResultValues(result::MaximaId(result::MemberForces, combination));
        for (int32_t b = 1; b <= 3; ++b) {
            double length = 0.0;
            int32_t missing = 0;
            GetAstaLength(length, b, missing);
            std::array<double, StationCount> x{};
            StationAbscissae(x, length, StationCount);
            std::vector<MemberLoadItem> list;
            int32_t count = 0;
            CarichiCombinatiQQE2(list, count, members, b);
            Diagram V{}, N{}, M{};
            LoadForcesA(list.data(), count, V.data(), N.data(), M.data(), x.data(), StationCount);
            // The scale is applied to the summed moments, after the whole list is solved. Scaling
            // the loads beforehand could round differently and break the comparison of bits.
            const double scale = 8.0 / spans.row(b)->guardCoefficient;
            for (double& value : M) {
                value *= scale;
            }
            Diagram own{};
            // Takes the moments of member b, the third group of its 243 values, as the analysis
            // stored them for this combination.
            std::copy_n(maxima.begin() + (b - 1) * 243 + 162, StationCount, own.begin());
            Diagram guard{};
            const bool expected = GuardDiagram(M, own, guard);
            EXPECT_EQ(block.flag(b), expected ? 1 : 0) << combination << " " << b;
            if (expected) {
                ++raised;
                EXPECT_TRUE(sameBits(block.diagram(b), guard)) << combination << " " << b;
            }
        }
    }
    // Six combinations of three spans give 18 cases. This makes sure that enough of them had a
    // diagram whose bits were compared.
    EXPECT_GT(raised, 6);
}

} // namespace
} // namespace ruv
