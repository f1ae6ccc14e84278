// The simply supported bar: textbook reactions and moments, the worked values of the loads at
// and near the ends, agreement with the statics of the reference bar over many loads, and the
// stops.
#include "analysis/SimplySupportedBar.h"

#include "tests/analysis/BarReference.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ruv {
namespace {

using test::Linear;
using test::Point;
using test::Stations;
using test::Uniform;

// Relative tolerance, multiplied at each check by a scale such as q * L or P * L, because an
// expected value of 0 has no size of its own to compare with. With q * L = 80000 the allowed
// difference is 8e-8.
constexpr double Rel = 1e-12;

// Shear and moment at the 81 stations, so index 0 is the start of the bar, 40 mid-span and 80 the
// end. The parentheses in vector<double>(81) matter: braces would make one element of value 81.
struct Forces {
    std::vector<double> V = std::vector<double>(81);
    std::vector<double> M = std::vector<double>(81);
};

// The routine writes through raw pointers and is told the count separately, so 81 must match the
// size of both vectors in Forces and of x.
Forces Transverse(const BarLoad& load, const std::vector<double>& x) {
    Forces f;
    AstaASollQy(load, f.V.data(), f.M.data(), x.data(), 81);
    return f;
}

// The same load description read as a couple about the bar's cross axis: a value that Transverse
// takes as a force is here a moment, which makes M jump at the load instead of V.
Forces Couple(const BarLoad& load, const std::vector<double>& x) {
    Forces f;
    AstaASollQxx(load, f.V.data(), f.M.data(), x.data(), 81);
    return f;
}

TEST(SimplySupportedBar, UniformLoadGivesTheTextbookMidSpanMoment) {
    const double L = 8.0, q = 10000.0;
    const std::vector<double> x = Stations(L);
    double R0, R1;
    AstaAReazQy(Uniform(0.0, L, q), R0, R1, L);
    EXPECT_NEAR(R0, q * L / 2, Rel * q * L);
    EXPECT_NEAR(R1, q * L / 2, Rel * q * L);
    const Forces f = Transverse(Uniform(0.0, L, q), x);
    // The start reaction 40000 less the 4 m of load up to mid-span, 10000 * 4, leaves no shear,
    // which is where the moment peaks at 10000 * 64 / 8 = 80000.
    EXPECT_NEAR(f.V[40], 0.0, Rel * q * L);
    EXPECT_NEAR(f.M[40], q * L * L / 8, Rel * q * L * L);
    EXPECT_NEAR(f.M[0], 0.0, Rel * q * L * L);
    EXPECT_NEAR(f.M[80], 0.0, Rel * q * L * L);
    // The parabola qx(L - x)/2 everywhere.
    for (size_t k = 0; k < 81; ++k) {
        EXPECT_NEAR(f.M[k], q * x[k] * (L - x[k]) / 2, Rel * q * L * L);
        EXPECT_NEAR(f.V[k], q * (L / 2 - x[k]), Rel * q * L);
    }
}

TEST(SimplySupportedBar, TextbookReactions) {
    const double L = 8.0, P = 20000.0, q = 6000.0;
    struct Case {
        const char* name;
        BarLoad load;
        double R0, R1;
    } const cases[] = {
        {"force at L/4: 3P/4, P/4", Point(L / 4, P), 3 * P / 4, P / 4},
        {"force at a: Pb/L, Pa/L", Point(3.0, P), P * 5.0 / L, P * 3.0 / L},
        {"triangle rising to q2 over the bar: q2L/6, q2L/3", Linear(0.0, L, 0.0, q), q * L / 6,
         q * L / 3},
        {"triangle falling from q1: q1L/3, q1L/6", Linear(0.0, L, q, 0.0), q * L / 3, q * L / 6},
        {"uniform over 2..6 (centred)", Uniform(2.0, 6.0, q), 2 * q, 2 * q},
        {"uniform over the first quarter", Uniform(0.0, 2.0, q), q * 2 * 7 / L, q * 2 * 1 / L},
        {"trapezoid over 2..6", Linear(2.0, 6.0, q, 3 * q),
         // uniform q over 4 m at 4 plus a triangle 2q·4/2 at 4 + 4·2/3 from the start
         (4 * q * (L - 4) + 4 * q * (L - 2 - 8.0 / 3)) / L,
         (4 * q * 4 + 4 * q * (2 + 8.0 / 3)) / L},
    };
    // The trapezoid row, for example, is 24000 of uniform load at 4 m plus 24000 of triangle at
    // 4.667 m, giving reactions of 22000 and 26000 that add up to the 48000 applied.
    for (const Case& c : cases) {
        // The rows share the same two checks, so the trace is what tells which load failed.
        SCOPED_TRACE(c.name);
        double R0, R1;
        AstaAReazQy(c.load, R0, R1, L);
        EXPECT_NEAR(R0, c.R0, Rel * P);
        EXPECT_NEAR(R1, c.R1, Rel * P);
    }
    // P at L/4: the maximum moment 3PL/16 at the station under the load, on its start side.
    const std::vector<double> x = Stations(L);
    const Forces f = Transverse(Point(L / 4, P), x);
    // Exact on purpose: the checks below need the load to sit on station index 20 to the last bit.
    // A load slightly to one side would change which side of the shear jump that station reports.
    ASSERT_EQ(x[20], L / 4);
    EXPECT_NEAR(f.M[20], 3 * P * L / 16, Rel * P * L);
    EXPECT_EQ(std::max_element(f.M.begin(), f.M.end()) - f.M.begin(), 20);
    EXPECT_NEAR(f.V[20], 3 * P / 4, Rel * P);
    // The shear is 15000 up to and including the loaded station and drops by P to -5000 at the
    // next one.
    EXPECT_NEAR(f.V[21], -P / 4, Rel * P);
}

TEST(SimplySupportedBar, CouplesAreCarriedByAConstantShear) {
    const double L = 8.0, C = 16000.0;
    const std::vector<double> x = Stations(L);
    double R0, R1;
    AstaAReazQxx(Point(L / 2, C), R0, R1, L);
    // A couple has no net force, so the reactions are an equal and opposite pair: 16000 / 8 = 2000
    // at the start and -2000 at the end.
    EXPECT_NEAR(R0, C / L, Rel * C);
    EXPECT_NEAR(R1, -C / L, Rel * C);
    const Forces f = Couple(Point(L / 2, C), x);
    for (size_t k = 0; k < 81; ++k) {
        EXPECT_NEAR(f.V[k], C / L, Rel * C);
    }
    // From C/2 just before the load to -C/2 just after it.
    EXPECT_NEAR(f.M[40], C / 2, Rel * C);
    // Past the jump the moment climbs again at the slope C / L, so one station further on it has
    // regained C / L times the station spacing.
    EXPECT_NEAR(f.M[41], -C / 2 + C * (x[41] - x[40]) / L, Rel * C);
    EXPECT_NEAR(f.M[80], 0.0, Rel * C);

    // A couple at a = 0 given directly: -C at station 1, -C(1 - x/L) beyond; through the list
    // it is skipped, having gone into the node.
    const Forces e = Couple(Point(0.0, C), x);
    // Here the loaded station already shows the value after the jump, unlike the mid-span couple,
    // whose own station still shows the value before it.
    EXPECT_EQ(e.M[0], -C);
    for (size_t k = 1; k < 81; ++k) {
        EXPECT_NEAR(e.M[k], -C * (1 - x[k] / L), Rel * C);
    }
    const Forces atEnd = Couple(Point(L, C), x);
    // At the far end the station keeps the value before the jump: the moment grows as C * x / L,
    // through 8000 at mid-span to the full 16000.
    EXPECT_EQ(atEnd.M[80], C);
    EXPECT_NEAR(atEnd.M[40], C / 2, Rel * C);
    const MemberLoadItem item{LoadDirection::XX, Point(0.0, C)};
    // These start at zero because LoadForcesA adds to what the arrays hold, so anything left by
    // the skipped couple would show.
    std::vector<double> V(81, 0.0), N(81, 0.0), M(81, 0.0);
    LoadForcesA(&item, 1, V.data(), N.data(), M.data(), x.data(), 81);
    for (size_t k = 0; k < 81; ++k) {
        EXPECT_EQ(V[k] + N[k] + M[k], 0.0);
    }
    // Uniform and linear distributed couples: R0 = m(b - a)/L and (m1 + m2)(b - a)/(2L).
    AstaAReazQxx(Uniform(2.0, 6.0, 1000.0), R0, R1, L);
    EXPECT_NEAR(R0, 1000.0 * 4 / L, Rel * C);
    AstaAReazQxx(Linear(2.0, 6.0, 1000.0, 3000.0), R0, R1, L);
    EXPECT_NEAR(R0, 4000.0 * 4 / (2 * L), Rel * C);
    // Compared exactly, so R1 has to be the negated R0 and not a separately rounded result.
    EXPECT_EQ(R1, -R0);
}

// The pin takes the whole axial load; the roller nothing.
TEST(SimplySupportedBar, AxialLoadsRunToThePin) {
    const double L = 8.0, q = 3000.0, P = 5000.0, a = 2.0, b = 6.0;
    const std::vector<double> x = Stations(L);
    double N0, NL;
    AstaAReazQz(Uniform(a, b, q), N0, NL, L);
    // The reaction is the whole load, 3000 * 4 = 12000, wherever it lies along the bar; the linear
    // load below gives its mean 4500 over 4 m, 18000.
    EXPECT_NEAR(N0, q * (b - a), Rel * q * L);
    EXPECT_EQ(NL, 0.0);
    AstaAReazQz(Linear(a, b, q, 2 * q), N0, NL, L);
    EXPECT_NEAR(N0, 3 * q * (b - a) / 2, Rel * q * L);
    // One array serves all the axial calls below. The later loads expect all zeros and then all P,
    // so AstaASollQz must overwrite each station rather than add to it.
    std::vector<double> N(81);
    AstaASollQz(Uniform(a, b, q), N.data(), x.data(), 81);
    for (size_t k = 0; k < 81; ++k) {
        // The axial force at a station is the load lying between it and the roller: 12000 up to x
        // = 2, 6000 at x = 4 and nothing from x = 6 on.
        const double expected = x[k] <= a ? q * (b - a) : x[k] >= b ? 0.0 : q * (b - x[k]);
        EXPECT_NEAR(N[k], expected, Rel * q * L);
    }
    // A force at 0 goes straight into the pin; one at L runs through the whole bar.
    AstaASollQz(Point(0.0, P), N.data(), x.data(), 81);
    for (double n : N) {
        EXPECT_EQ(n, 0.0);
    }
    AstaASollQz(Point(L, P), N.data(), x.data(), 81);
    for (double n : N) {
        EXPECT_EQ(n, P);
    }
    // Transverse forces at the ends go straight into the supports.
    for (double at : {0.0, L}) {
        const Forces f = Transverse(Point(at, P), x);
        for (size_t k = 0; k < 81; ++k) {
            // Exact zeros: a load over a support may not leave even a rounding remainder in the
            // bar.
            EXPECT_EQ(f.V[k], 0.0);
            EXPECT_EQ(f.M[k], 0.0);
        }
    }
}

TEST(SimplySupportedBar, AgreesWithTheStaticsOfTheBarOverManyLoads) {
    const std::vector<test::RandomCase> cases = test::RandomCases(288, 5150u);
    for (size_t i = 0; i < cases.size(); ++i) {
        const test::RandomCase& c = cases[i];
        SCOPED_TRACE("case " + std::to_string(i));
        const test::ReferenceBar ref(c.item, c.L, 0.0);
        const std::vector<double> x = Stations(c.L);
        // A force times a length, used with 1e-10 for reactions, N and V; moments get one more
        // factor L. For a bar of 5 m that allows 1e-5 on forces.
        const double scale = 20000.0 * c.L;
        // Fresh zeros for each case, since the list routine accumulates and would otherwise carry
        // one case into the next.
        std::vector<double> V(81, 0.0), N(81, 0.0), M(81, 0.0);
        LoadForcesA(&c.item, 1, V.data(), N.data(), M.data(), x.data(), 81);
        double e0 = 0.0, e1 = 0.0;
        // The reactions come from a routine per direction while the forces above came through the
        // list, so both paths are held against the same reference bar.
        switch (c.item.direction) {
        case LoadDirection::Y:
            AstaAReazQy(c.item.load, e0, e1, c.L);
            EXPECT_NEAR(e0, ref.simpleR0(), 1e-10 * scale);
            EXPECT_NEAR(e1, ref.simpleR1(), 1e-10 * scale);
            break;
        case LoadDirection::XX:
            AstaAReazQxx(c.item.load, e0, e1, c.L);
            EXPECT_NEAR(e0, ref.simpleR0(), 1e-10 * scale);
            EXPECT_NEAR(e1, ref.simpleR1(), 1e-10 * scale);
            break;
        default:
            AstaAReazQz(c.item.load, e0, e1, c.L);
            EXPECT_NEAR(e0, ref.totalForce(), 1e-10 * scale);
            EXPECT_EQ(e1, 0.0);
            break;
        }
        // Decides which results must vanish: an axial load may give no shear or moment, and a
        // transverse load or couple no axial force. The number printed on failure is the station
        // counted from 1.
        const bool axial = c.item.direction == LoadDirection::Z;
        for (size_t k = 0; k < 81; ++k) {
            EXPECT_NEAR(N[k], axial ? ref.simpleN(x[k]) : 0.0, 1e-10 * scale) << k + 1;
            EXPECT_NEAR(V[k], axial ? 0.0 : ref.simpleV(x[k]), 1e-10 * scale) << k + 1;
            EXPECT_NEAR(M[k], axial ? 0.0 : ref.simpleM(x[k]), 1e-10 * scale * c.L) << k + 1;
        }
        // A simply supported bar has no end moments.
        if (!axial && c.item.load.type != LoadType::Concentrated) {
            // Concentrated loads are left out because a couple placed at an end leaves its moment
            // at that station, as the couple test shows with M[80] = C.
            EXPECT_NEAR(M[0], 0.0, 1e-10 * scale * c.L);
            EXPECT_NEAR(M[80], 0.0, 1e-10 * scale * c.L);
        }
    }
}

TEST(SimplySupportedBar, ListsAddEachItemByItsDirection) {
    const double L = 6.0;
    const std::vector<double> x = Stations(L);
    const MemberLoadItem items[] = {
        {LoadDirection::Y, Linear(1.0, 5.0, 2000.0, 5000.0)},
        {LoadDirection::Z, Uniform(0.0, 3.0, 1000.0)},
        {LoadDirection::XX, Point(2.0, 3000.0)},
        {LoadDirection::Y, Point(L, 1e6)}, // into the roller
        {LoadDirection::X, Uniform(0.0, L, 1e6)},
        {LoadDirection::ZZ, Uniform(0.0, L, 1e6)},
    };
    // Each contributing item is computed alone first, so the list result can be compared with a
    // plain sum.
    const Forces y = Transverse(items[0].load, x);
    const Forces c = Couple(items[2].load, x);
    std::vector<double> n(81);
    AstaASollQz(items[1].load, n.data(), x.data(), 81);
    // Three different non-zero starting values reveal a routine that overwrites instead of adding,
    // or that puts a result in the wrong array.
    std::vector<double> V(81, 1.0), N(81, 2.0), M(81, 3.0);
    LoadForcesA(items, 6, V.data(), N.data(), M.data(), x.data(), 81);
    for (size_t k = 0; k < 81; ++k) {
        // Only the Y and XX items reach V and M. The last three items are as large as 1e6 so that
        // any share of them would swamp the sum.
        EXPECT_DOUBLE_EQ(V[k], 1.0 + y.V[k] + c.V[k]);
        EXPECT_DOUBLE_EQ(N[k], 2.0 + n[k]);
        EXPECT_DOUBLE_EQ(M[k], 3.0 + y.M[k] + c.M[k]);
    }
}

TEST(SimplySupportedBar, LoadsThatCannotLieOnTheBarStopNamingTheRoutine) {
    test::ScriptedDialogs dialogs;
    const double L = 5.0;
    const std::vector<double> x = Stations(L);
    std::vector<double> V(81), N(81), M(81);
    double r0, r1;
    // In turn: a load of no length, a start before the bar, an end at 5.5 on a bar of 5, and a
    // load type given as the bare number 9.
    const BarLoad bad[] = {Uniform(2.0, 2.0, 1.0),
                           Point(-0.5, 1.0),
                           Linear(1.0, 5.5, 1.0, 2.0),
                           {static_cast<LoadType>(9), 1.0, 2.0, 1.0, 1.0}};
    for (const BarLoad& load : bad) {
        EXPECT_FATAL_STOP(AstaAReazQz(load, r0, r1, L), "AstaAReazQz");
        EXPECT_FATAL_STOP(AstaAReazQy(load, r0, r1, L), "AstaAReazQy");
        EXPECT_FATAL_STOP(AstaAReazQxx(load, r0, r1, L), "AstaAReazQxx");
        EXPECT_FATAL_STOP(AstaASollQz(load, N.data(), x.data(), 81), "AstaASollQz");
        EXPECT_FATAL_STOP(AstaASollQy(load, V.data(), M.data(), x.data(), 81), "AstaASollQy");
        EXPECT_FATAL_STOP(AstaASollQxx(load, V.data(), M.data(), x.data(), 81), "AstaASollQxx");
        const MemberLoadItem item{LoadDirection::Y, load};
        // The list call must name AstaASollQy, the routine that handles the Y item, and not
        // LoadForcesA itself.
        EXPECT_FATAL_STOP(LoadForcesA(&item, 1, V.data(), N.data(), M.data(), x.data(), 81),
                          "AstaASollQy");
    }
    // A bar of no length: the reactions are not numbers, which is a failure.
    EXPECT_FATAL_STOP(AstaAReazQy(Point(0.0, 1.0), r0, r1, 0.0), "AstaAReazQy");
}

} // namespace
} // namespace ruv
