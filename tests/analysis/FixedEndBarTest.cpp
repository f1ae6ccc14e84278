// Fixed-end values and station forces of the fixed-fixed bar against the textbook closed forms
// of the Euler-Bernoulli and Timoshenko beams, against the force-method reference of
// BarReference.h over many loads, and the stops for loads that cannot be on the bar.
#include "analysis/FixedEndBar.h"
#include "analysis/BarLoadKernels.h"
#include "analysis/FixedEndBarDisplacements.h"
#include "analysis/SimplySupportedBar.h"

#include "tests/analysis/BarReference.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace ruv {
namespace {

using test::Linear;
using test::Point;
using test::Stations;
using test::Uniform;

// Closed forms agree with the textbook values to rounding: relative to the load's scale.
constexpr double Rel = 1e-11;

struct Ends {
    double V0, WL, M0, ML;
};

Ends ForceEnds(const BarLoad& load, double L, double g) {
    Ends e{};
    AstaIIReazQy(load, e.V0, e.WL, e.M0, e.ML, L, g);
    return e;
}

Ends CoupleEnds(const BarLoad& load, double L, double g) {
    Ends e{};
    AstaIIReazQxx(load, e.V0, e.WL, e.M0, e.ML, L, g);
    return e;
}

struct TextbookCase {
    const char* name;
    BarLoad load;
    double L;
    Ends expected; // written from the textbook formulas, in this program's signs
    double scale;  // of the forces; moments are compared on scale·L
};

// Euler-Bernoulli fixed-fixed beam (g = 0). Downward loads give upward end forces (V0, WL > 0)
// and hogging end moments (M0, ML < 0).
TEST(FixedEndBar, TransverseLoadsMatchTheClassicalFixedEndValues) {
    const double L = 6.0, q = 12000.0, P = 50000.0, a = 2.0, b = 4.0;
    const TextbookCase cases[] = {
        {"uniform over the whole bar: qL/2, qL²/12",
         Uniform(0.0, L, q),
         L,
         {q * L / 2, q * L / 2, -q * L * L / 12, -q * L * L / 12},
         q * L},
        {"central force: P/2, PL/8", Point(L / 2, P), L, {P / 2, P / 2, -P * L / 8, -P * L / 8}, P},
        {"force at a: Pb²(3a+b)/L³, Pab²/L²",
         Point(a, P),
         L,
         {P * b * b * (3 * a + b) / (L * L * L), P * a * a * (a + 3 * b) / (L * L * L),
          -P * a * b * b / (L * L), -P * a * a * b / (L * L)},
         P},
        {"triangle rising to q at the end: 3qL/20, 7qL/20, qL²/30, qL²/20",
         Linear(0.0, L, 0.0, q),
         L,
         {3 * q * L / 20, 7 * q * L / 20, -q * L * L / 30, -q * L * L / 20},
         q * L},
        {"triangle falling from q at the start",
         Linear(0.0, L, q, 0.0),
         L,
         {7 * q * L / 20, 3 * q * L / 20, -q * L * L / 20, -q * L * L / 30},
         q * L},
        {"uniform over the first half: 13qL/32, 3qL/32, 11qL²/192, 5qL²/192",
         Uniform(0.0, L / 2, q),
         L,
         {13 * q * L / 32, 3 * q * L / 32, -11 * q * L * L / 192, -5 * q * L * L / 192},
         q * L},
        {"uniform over the second half, mirrored",
         Uniform(L / 2, L, q),
         L,
         {3 * q * L / 32, 13 * q * L / 32, -5 * q * L * L / 192, -11 * q * L * L / 192},
         q * L},
        {"trapezoid as uniform plus triangle",
         Linear(0.0, L, q, 3 * q),
         L,
         {q * L / 2 + 2 * q * 3 * L / 20, q * L / 2 + 2 * q * 7 * L / 20,
          -q * L * L / 12 - 2 * q * L * L / 30, -q * L * L / 12 - 2 * q * L * L / 20},
         q * L},
    };
    for (const TextbookCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Ends e = ForceEnds(c.load, c.L, 0.0);
        EXPECT_NEAR(e.V0, c.expected.V0, Rel * c.scale);
        EXPECT_NEAR(e.WL, c.expected.WL, Rel * c.scale);
        EXPECT_NEAR(e.M0, c.expected.M0, Rel * c.scale * c.L);
        EXPECT_NEAR(e.ML, c.expected.ML, Rel * c.scale * c.L);
    }
}

// An applied couple C at a: reactions 6Cab/L³, end moments Cb(2a - b)/L² and Ca(2b - a)/L².
TEST(FixedEndBar, CoupleLoadsMatchTheClassicalFixedEndValues) {
    const double L = 5.0, C = 8000.0, m = 3000.0;
    const double as[] = {0.5, 1.25, 2.5, 4.0};
    for (double a : as) {
        SCOPED_TRACE(a);
        const double b = L - a;
        const Ends e = CoupleEnds(Point(a, C), L, 0.0);
        EXPECT_NEAR(e.V0, 6 * C * a * b / (L * L * L), Rel * C);
        EXPECT_NEAR(e.WL, -6 * C * a * b / (L * L * L), Rel * C);
        EXPECT_NEAR(e.M0, -C * b * (2 * a - b) / (L * L), Rel * C);
        EXPECT_NEAR(e.ML, C * a * (2 * b - a) / (L * L), Rel * C);
    }
    // A uniform couple over the whole bar: V constant, M = M0 + (V - m)·x. Without shear
    // deformation V = m and M = 0; with it, the shear strain of V must not move the ends, which
    // gives V = m/(1 + 12g) and M0 = -ML = 6g·m·L/(1 + 12g).
    for (double g : {0.0, 0.2}) {
        SCOPED_TRACE(g);
        const Ends e = CoupleEnds(Uniform(0.0, L, m), L, g);
        EXPECT_NEAR(e.V0, m / (1 + 12 * g), Rel * m);
        EXPECT_NEAR(e.WL, -m / (1 + 12 * g), Rel * m);
        EXPECT_NEAR(e.M0, 6 * g * m * L / (1 + 12 * g), Rel * m * L);
        EXPECT_NEAR(e.ML, -6 * g * m * L / (1 + 12 * g), Rel * m * L);
    }
}

// Axial loads: a force at a splits in the ratio of the two lengths, Pb/L in tension before it
// and Pa/L in compression after; a uniform one qL/2 each way.
TEST(FixedEndBar, AxialLoadsSplitBetweenTheEndsByTheirLengths) {
    const double L = 4.0, P = 10000.0, q = 2500.0;
    struct Case {
        BarLoad load;
        double N0, NL;
    } const cases[] = {
        {Point(1.0, P), P * 3.0 / 4.0, -P * 1.0 / 4.0},
        {Uniform(0.0, L, q), q * L / 2, -q * L / 2},
        {Linear(0.0, L, 0.0, q), q * L / 6, -q * L / 3},
        {Uniform(1.0, 3.0, q), q * 2.0 / 2, -q * 2.0 / 2},
    };
    for (const Case& c : cases) {
        double N0 = 0, NL = 0;
        AstaIIReazQz(c.load, N0, NL, L);
        EXPECT_NEAR(N0, c.N0, Rel * P);
        EXPECT_NEAR(NL, c.NL, Rel * P);
    }
}

// Timoshenko beam, with Φ = 12EI/(G·As·L²) and As = A/χ: a force at a gives the end moment
// M_A = Pab(b + ΦL/2) / (L²(1 + Φ)); symmetric loads keep their Euler-Bernoulli moments.
TEST(FixedEndBar, ShearDeformationChangesOnlyTheUnsymmetricEndMoments) {
    const double E = 30e9, G = 12.5e9, Bw = 0.3, H = 0.9, chi = 1.2, L = 3.0, P = 80000.0;
    const double A = Bw * H, J = Bw * H * H * H / 12;
    const double Phi = 12 * E * J / (G * (A / chi) * L * L);
    const double g = ShearParameter(A, J, chi, E, G, L);
    EXPECT_NEAR(12 * g, Phi, 1e-14);
    EXPECT_EQ(ShearParameter(A, J, 0.0, E, G, L), 0.0);

    for (double a : {0.5, 1.0, 2.2}) {
        SCOPED_TRACE(a);
        const double b = L - a;
        const double MA = -P * a * b * (b + Phi * L / 2) / (L * L * (1 + Phi));
        const double MB = -P * a * b * (a + Phi * L / 2) / (L * L * (1 + Phi));
        const Ends e = ForceEnds(Point(a, P), L, g);
        EXPECT_NEAR(e.M0, MA, Rel * P * L);
        EXPECT_NEAR(e.ML, MB, Rel * P * L);
        // Statics of the bar: V0·L = P·b + ML - M0.
        EXPECT_NEAR(e.V0, (P * b + MB - MA) / L, Rel * P);
    }
    const double q = 20000.0;
    const Ends u = ForceEnds(Uniform(0.0, L, q), L, g);
    EXPECT_NEAR(u.M0, -q * L * L / 12, Rel * q * L * L);
    EXPECT_NEAR(u.ML, -q * L * L / 12, Rel * q * L * L);
    const Ends c = ForceEnds(Point(L / 2, P), L, g);
    EXPECT_NEAR(c.M0, -P * L / 8, Rel * P * L);
}

TEST(FixedEndBar, WorkedNumbers) {
    const double L = 8.0, q = 10000.0, P = 40000.0, C = 12000.0;
    const std::vector<double> x = Stations(L);
    std::vector<double> V(81), M(81);

    // Uniform load over the whole bar: mid-span V = 0 and M = qL²/24.
    const Ends u = ForceEnds(Uniform(0.0, L, q), L, 0.0);
    EXPECT_NEAR(u.V0, q * L / 2, Rel * q * L);
    EXPECT_NEAR(u.WL, q * L / 2, Rel * q * L);
    EXPECT_NEAR(u.M0, -q * L * L / 12, Rel * q * L * L);
    EXPECT_NEAR(u.ML, -q * L * L / 12, Rel * q * L * L);
    AstaIISollQy(Uniform(0.0, L, q), V.data(), M.data(), x.data(), 81, 0.0);
    EXPECT_NEAR(V[40], 0.0, Rel * q * L);
    EXPECT_NEAR(M[40], q * L * L / 24, Rel * q * L * L);

    // A force at station 41: that station takes the values before the load.
    ASSERT_EQ(x[40], 4.0);
    const Ends p = ForceEnds(Point(x[40], P), L, 0.0);
    EXPECT_NEAR(p.V0, P / 2, Rel * P);
    EXPECT_NEAR(p.WL, P / 2, Rel * P);
    EXPECT_NEAR(p.M0, -P * L / 8, Rel * P * L);
    EXPECT_NEAR(p.ML, -P * L / 8, Rel * P * L);
    AstaIISollQy(Point(x[40], P), V.data(), M.data(), x.data(), 81, 0.0);
    EXPECT_NEAR(V[40], P / 2, Rel * P);
    EXPECT_NEAR(M[40], P * L / 8, Rel * P * L);
    EXPECT_NEAR(V[41], -P / 2, Rel * P);

    // Central force for any g; off-centre at L/4: M0 = -PL(9/64 + 9g/8)/(1 + 12g), towards
    // -3PL/32 as g grows.
    for (double g : {0.0, 0.01, 0.5, 3.0}) {
        SCOPED_TRACE(g);
        const Ends c = ForceEnds(Point(L / 2, P), L, g);
        EXPECT_NEAR(c.M0, -P * L / 8, Rel * P * L);
        EXPECT_NEAR(c.ML, -P * L / 8, Rel * P * L);
        const Ends o = ForceEnds(Point(L / 4, P), L, g);
        EXPECT_NEAR(o.M0, -P * L * (9.0 / 64 + 9 * g / 8) / (1 + 12 * g), Rel * P * L);
        EXPECT_NEAR(o.V0 + o.WL, P, Rel * P);
    }
    EXPECT_NEAR(ForceEnds(Point(L / 4, P), L, 0.0).M0, -9 * P * L / 64, Rel * P * L);
    EXPECT_NEAR(ForceEnds(Point(L / 4, P), L, 1e9).M0, -3 * P * L / 32, 1e-8 * P * L);

    // Couple at mid-span: V0 = 3C/(2L), M0 = -C/4, ML = C/4; M drops by C at the load.
    const Ends m = CoupleEnds(Point(L / 2, C), L, 0.0);
    EXPECT_NEAR(m.V0, 3 * C / (2 * L), Rel * C);
    EXPECT_NEAR(m.M0, -C / 4, Rel * C);
    EXPECT_NEAR(m.ML, C / 4, Rel * C);
    AstaIISollQxx(Point(L / 2, C), V.data(), M.data(), x.data(), 81, 0.0);
    EXPECT_NEAR(M[40], C / 2, Rel * C); // -C/4 + 3C/(2L)·L/2
    EXPECT_NEAR(M[41] - M[40], -C + m.V0 * (x[41] - x[40]), Rel * C);
    EXPECT_NEAR(M[80], C / 4, Rel * C);
}

// A concentrated load exactly at an end goes whole into that node: fully present in the
// fixed-end values (the end then exerts minus the load on the bar: (-V0, -N0, -M0) at the
// start, (-WL, NL, ML) at the end), absent from the station forces.
TEST(FixedEndBar, ConcentratedLoadsAtTheEndsGoStraightIntoTheNodes) {
    const double L = 5.0, P = 7000.0;
    const std::vector<double> x = Stations(L);
    struct Case {
        LoadDirection direction;
        double a;
        double N0, NL, V0, WL, M0, ML;
    } const cases[] = {
        {LoadDirection::Y, 0.0, 0, 0, P, 0, 0, 0},  {LoadDirection::Y, L, 0, 0, 0, P, 0, 0},
        {LoadDirection::Z, 0.0, P, 0, 0, 0, 0, 0},  {LoadDirection::Z, L, 0, -P, 0, 0, 0, 0},
        {LoadDirection::XX, 0.0, 0, 0, 0, 0, P, 0}, {LoadDirection::XX, L, 0, 0, 0, 0, 0, -P},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.direction) * 10 + (c.a == 0.0 ? 0 : 1));
        const MemberLoadItem item{c.direction, Point(c.a, P)};
        for (double g : {0.0, 0.3}) {
            double N0, NL, V0, WL, M0, ML;
            FixedEndForcesE2(&item, 1, N0, NL, V0, WL, M0, ML, L, g);
            EXPECT_NEAR(N0, c.N0, Rel * P);
            EXPECT_NEAR(NL, c.NL, Rel * P);
            EXPECT_NEAR(V0, c.V0, Rel * P);
            EXPECT_NEAR(WL, c.WL, Rel * P);
            EXPECT_NEAR(M0, c.M0, Rel * P * L);
            EXPECT_NEAR(ML, c.ML, Rel * P * L);

            std::vector<double> V(81, 1.0), N(81, 1.0), M(81, 1.0);
            if (c.direction == LoadDirection::Y) {
                AstaIISollQy(item.load, V.data(), M.data(), x.data(), 81, g);
            } else if (c.direction == LoadDirection::XX) {
                AstaIISollQxx(item.load, V.data(), M.data(), x.data(), 81, g);
            } else {
                AstaIISollQz(item.load, N.data(), x.data(), 81);
            }
            for (size_t i = 0; i < 81; ++i) {
                if (c.direction == LoadDirection::Z) {
                    EXPECT_EQ(N[i], 0.0);
                } else {
                    EXPECT_EQ(V[i], 0.0);
                    EXPECT_EQ(M[i], 0.0);
                }
            }
            std::vector<double> V2(81, 0.0), N2(81, 0.0), M2(81, 0.0);
            LoadForcesE2(&item, 1, V2.data(), N2.data(), M2.data(), x.data(), 81, g);
            for (size_t i = 0; i < 81; ++i) {
                EXPECT_EQ(V2[i], 0.0);
                EXPECT_EQ(N2[i], 0.0);
                EXPECT_EQ(M2[i], 0.0);
            }
        }
    }
}

// Over many loads of every direction, type and extent: the end values satisfy the statics of
// the bar exactly and the compatibility of the fixed ends (the reference), and the station
// forces are those of the reference bar.
TEST(FixedEndBar, EndValuesAndStationForcesAgreeWithTheForceMethodOverManyLoads) {
    const std::vector<test::RandomCase> cases = test::RandomCases(288, 20240611u);
    for (size_t i = 0; i < cases.size(); ++i) {
        const test::RandomCase& c = cases[i];
        SCOPED_TRACE("case " + std::to_string(i));
        const test::ReferenceBar ref(c.item, c.L, c.g);
        const double scale = 20000.0 * c.L;
        double N0, NL, V0, WL, M0, ML;
        FixedEndForcesE2(&c.item, 1, N0, NL, V0, WL, M0, ML, c.L, c.g);

        // Statics: the end forces carry the whole load, and the end moment follows.
        const bool transverse = c.item.direction == LoadDirection::Y;
        const bool axial = c.item.direction == LoadDirection::Z;
        EXPECT_NEAR(V0 + WL, transverse ? ref.totalForce() : 0.0, 1e-10 * scale);
        EXPECT_NEAR(N0 - NL, axial ? ref.totalForce() : 0.0, 1e-10 * scale);
        if (!axial) {
            EXPECT_NEAR(ML, M0 + V0 * c.L - ref.totalMoment(), 1e-10 * scale * c.L);
        }
        // Compatibility.
        EXPECT_NEAR(N0, ref.N0, 1e-9 * scale);
        EXPECT_NEAR(V0, ref.V0, 1e-9 * scale);
        EXPECT_NEAR(M0, ref.M0, 1e-9 * scale * c.L);
        EXPECT_NEAR(WL, ref.WL(), 1e-9 * scale);
        EXPECT_NEAR(ML, ref.ML(), 1e-9 * scale * c.L);

        const std::vector<double> x = Stations(c.L);
        std::vector<double> V(81, 0.0), N(81, 0.0), M(81, 0.0);
        LoadForcesE2(&c.item, 1, V.data(), N.data(), M.data(), x.data(), 81, c.g);
        for (int k = 0; k < 81; ++k) {
            const double xk = x[static_cast<size_t>(k)];
            EXPECT_NEAR(N[k], axial ? ref.N(xk) : 0.0, 1e-9 * scale) << "station " << k + 1;
            EXPECT_NEAR(V[k], axial ? 0.0 : ref.V(xk), 1e-9 * scale) << "station " << k + 1;
            EXPECT_NEAR(M[k], axial ? 0.0 : ref.M(xk), 1e-9 * scale * c.L) << "station " << k + 1;
        }
    }
}

TEST(FixedEndBar, ListsAddEachItemByItsDirectionAndIgnoreTheOthers) {
    const double L = 6.0, g = 0.02;
    const std::vector<double> x = Stations(L);
    const MemberLoadItem items[] = {
        {LoadDirection::Y, Uniform(1.0, 4.0, 9000.0)},
        {LoadDirection::Z, Linear(0.0, L, 1000.0, 3000.0)},
        {LoadDirection::X, Uniform(0.0, L, 5e5)},
        {LoadDirection::XX, Point(2.5, 4000.0)},
        {LoadDirection::YY, Point(3.0, 5e5)},
        {LoadDirection::ZZ, Point(3.0, 5e5)},
    };
    double N0, NL, V0, WL, M0, ML;
    FixedEndForcesE2(items, 6, N0, NL, V0, WL, M0, ML, L, g);
    const Ends y = ForceEnds(items[0].load, L, g);
    const Ends xx = CoupleEnds(items[3].load, L, g);
    double zN0, zNL;
    AstaIIReazQz(items[1].load, zN0, zNL, L);
    EXPECT_EQ(N0, zN0);
    EXPECT_EQ(NL, zNL);
    EXPECT_DOUBLE_EQ(V0, y.V0 + xx.V0);
    EXPECT_DOUBLE_EQ(WL, y.WL + xx.WL);
    EXPECT_DOUBLE_EQ(M0, y.M0 + xx.M0);
    EXPECT_DOUBLE_EQ(ML, y.ML + xx.ML);

    FixedEndForcesE2(items, 0, N0, NL, V0, WL, M0, ML, L, g);
    EXPECT_EQ(N0 + NL + V0 + WL + M0 + ML, 0.0);

    // The station lists add to what is there; the out-of-plane items change nothing.
    std::vector<double> V(81, 1.0), N(81, 2.0), M(81, 3.0);
    LoadForcesE2(items, 6, V.data(), N.data(), M.data(), x.data(), 81, g);
    std::vector<double> yV(81), yM(81), cV(81), cM(81), zN(81);
    AstaIISollQy(items[0].load, yV.data(), yM.data(), x.data(), 81, g);
    AstaIISollQxx(items[3].load, cV.data(), cM.data(), x.data(), 81, g);
    AstaIISollQz(items[1].load, zN.data(), x.data(), 81);
    for (size_t k = 0; k < 81; ++k) {
        EXPECT_DOUBLE_EQ(V[k], 1.0 + yV[k] + cV[k]);
        EXPECT_DOUBLE_EQ(N[k], 2.0 + zN[k]);
        EXPECT_DOUBLE_EQ(M[k], 3.0 + yM[k] + cM[k]);
    }
    std::vector<double> V2(81, 0.0), N2(81, 0.0), M2(81, 0.0);
    LoadForcesE2(items + 4, 2, V2.data(), N2.data(), M2.data(), x.data(), 81, g);
    LoadForcesE2(items + 2, 1, V2.data(), N2.data(), M2.data(), x.data(), 81, g);
    for (size_t k = 0; k < 81; ++k) {
        EXPECT_EQ(V2[k] + N2[k] + M2[k], 0.0);
    }
}

// The station zones: a station at a belongs to the part before the load, one at b to the part
// after; inside, V and M follow the load.
TEST(FixedEndBar, StationsAtTheEdgesOfADistributedLoadTakeTheOutsideValues) {
    const double L = 10.0, q = 6000.0;
    const std::vector<double> x = Stations(L); // steps of 1/8 m, exact
    const BarLoad load = Uniform(x[20], x[60], q);
    const Ends e = ForceEnds(load, L, 0.0);
    std::vector<double> V(81), M(81), N(81);
    AstaIISollQy(load, V.data(), M.data(), x.data(), 81, 0.0);
    EXPECT_EQ(V[20], e.V0);
    EXPECT_EQ(M[20], e.M0 + e.V0 * x[20]);
    EXPECT_EQ(V[60], -e.WL);
    EXPECT_EQ(M[60], e.ML + e.WL * (L - x[60]));
    EXPECT_NEAR(V[40], e.V0 - q * (x[40] - x[20]), Rel * q * L);
    AstaIISollQz(load, N.data(), x.data(), 81);
    double N0, NL;
    AstaIIReazQz(load, N0, NL, L);
    EXPECT_EQ(N[20], N0);
    EXPECT_EQ(N[60], NL);
}

TEST(FixedEndBar, LoadsThatCannotLieOnTheBarStopNamingTheRoutineOfTheirDirection) {
    test::ScriptedDialogs dialogs;
    const double L = 5.0;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const BarLoad bad[] = {
        Point(-0.001, 1.0),
        Point(std::nextafter(L, 10.0), 1.0), // a hair beyond the end
        Point(nan, 1.0),
        Uniform(-1.0, 2.0, 1.0),
        Uniform(2.0, 2.0, 1.0), // b = a
        Uniform(3.0, 2.0, 1.0),
        Linear(1.0, L + 0.01, 1.0, 2.0),
        Linear(nan, 2.0, 1.0, 2.0),
        {static_cast<LoadType>(0), 1.0, 2.0, 1.0, 1.0},
        {static_cast<LoadType>(4), 1.0, 2.0, 1.0, 1.0},
    };
    const std::vector<double> x = Stations(L);
    std::vector<double> V(81), M(81), N(81);
    double a, b, c, d;
    for (const BarLoad& load : bad) {
        EXPECT_FATAL_STOP(AstaIIReazQz(load, a, b, L), "AstaIIReazQz");
        EXPECT_FATAL_STOP(AstaIIReazQy(load, a, b, c, d, L, 0.0), "AstaIIReazQy");
        EXPECT_FATAL_STOP(AstaIIReazQxx(load, a, b, c, d, L, 0.0), "AstaIIReazQxx");
        EXPECT_FATAL_STOP(AstaIISollQz(load, N.data(), x.data(), 81), "AstaIIReazQz");
        EXPECT_FATAL_STOP(AstaIISollQy(load, V.data(), M.data(), x.data(), 81, 0.0),
                          "AstaIIReazQy");
        EXPECT_FATAL_STOP(AstaIISollQxx(load, V.data(), M.data(), x.data(), 81, 0.0),
                          "AstaIIReazQxx");
        const MemberLoadItem item{LoadDirection::XX, load};
        EXPECT_FATAL_STOP(FixedEndForcesE2(&item, 1, a, b, c, d, a, b, L, 0.0), "AstaIIReazQxx");
        EXPECT_FATAL_STOP(LoadForcesE2(&item, 1, V.data(), N.data(), M.data(), x.data(), 81, 0.0),
                          "AstaIIReazQxx");
    }
    // The edges themselves are on the bar.
    AstaIIReazQy(Point(L, 1.0), a, b, c, d, L, 0.0);
    AstaIIReazQy(Uniform(0.0, L, 1.0), a, b, c, d, L, 0.0);
    EXPECT_EQ(dialogs.fatalStops.size(), 8 * std::size(bad));
}

// Results that are not numbers are a failed computation, never a result.
TEST(FixedEndBar, NonFiniteResultsStopInsteadOfBeingReturned) {
    test::ScriptedDialogs dialogs;
    double a, b, c, d;
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_FATAL_STOP(AstaIIReazQy(Point(0.0, 1.0), a, b, c, d, 0.0, 0.0), "AstaIIReazQy");
    EXPECT_FATAL_STOP(AstaIIReazQy(Uniform(0.0, 1.0, 1.0), a, b, c, d, 2.0, -1.0 / 12.0),
                      "AstaIIReazQy");
    EXPECT_FATAL_STOP(AstaIIReazQxx(Point(1.0, inf), a, b, c, d, 2.0, 0.0), "AstaIIReazQxx");
    EXPECT_FATAL_STOP(
        AstaIIReazQz(Linear(0.0, 1.0, 1.0, std::numeric_limits<double>::quiet_NaN()), a, b, 2.0),
        "AstaIIReazQz");
}

TEST(FixedEndBar, CombinedRowsBecomeItemsOnlyInTheRelativeSystem) {
    test::ScriptedDialogs dialogs;
    const MemberLoadItem item = CombinedRowToItem(2, 4, 3, 0.5, 2.5, -100.0, 300.0);
    EXPECT_EQ(item.direction, LoadDirection::XX);
    EXPECT_EQ(item.load.type, LoadType::Linear);
    EXPECT_EQ(item.load.a, 0.5);
    EXPECT_EQ(item.load.b, 2.5);
    EXPECT_EQ(item.load.q1, -100.0);
    EXPECT_EQ(item.load.q2, 300.0);
    EXPECT_FATAL_STOP(CombinedRowToItem(1, 2, 2, 0.0, 1.0, 1.0, 1.0), "CarichiCombinatiQQE2");
    EXPECT_FATAL_STOP(CombinedRowToItem(0, 2, 2, 0.0, 1.0, 1.0, 1.0), "CarichiCombinatiQQE2");
}

class SollCarE2Test : public ::testing::Test {
protected:
    BarLoadCase bar() const {
        BarLoadCase b;
        b.length = 7.0;
        b.A = 0.3 * 0.7;
        b.J = 0.3 * 0.7 * 0.7 * 0.7 / 12;
        b.shearFactor = 1.2;
        b.E = 31e9;
        b.G = 0.4375 * 31e9;
        return b;
    }
    std::vector<double> result = std::vector<double>(BarForceValues, 99.0);
};

TEST_F(SollCarE2Test, AnUnloadedBarHasNoForces) {
    SollCarE2(bar(), result.data());
    for (double v : result) {
        EXPECT_EQ(v, 0.0);
    }
}

TEST_F(SollCarE2Test, LoadsUseTheBarsShearParameterAndStations) {
    BarLoadCase b = bar();
    const MemberLoadItem items[] = {{LoadDirection::Y, Point(2.0, 50000.0)},
                                    {LoadDirection::Z, Uniform(0.0, 7.0, 1000.0)}};
    b.loads = items;
    b.loadCount = 2;
    SollCarE2(b, result.data());
    const double g = b.shearFactor * b.E * b.J / (b.G * b.A * b.length * b.length);
    const std::vector<double> x = Stations(b.length);
    std::vector<double> V(81, 0.0), N(81, 0.0), M(81, 0.0);
    LoadForcesE2(items, 2, V.data(), N.data(), M.data(), x.data(), 81, g);
    for (size_t k = 0; k < 81; ++k) {
        EXPECT_DOUBLE_EQ(result[k], V[k]);
        EXPECT_DOUBLE_EQ(result[81 + k], N[k]);
        EXPECT_DOUBLE_EQ(result[162 + k], M[k]);
    }
    // The shear deformation really entered: the g = 0 end moment differs.
    const double Mg0 = -50000.0 * 2.0 * 25.0 / 49.0;
    EXPECT_GT(std::abs(result[162] - Mg0), 1.0);
}

TEST_F(SollCarE2Test, ImposedDistortionsAreOpposedByTheFixedEnds) {
    BarLoadCase b = bar();
    b.hasDistortion = true;
    b.strain = 2e-4;
    b.curvature = -1e-4;
    SollCarE2(b, result.data());
    for (size_t k = 0; k < 81; ++k) {
        EXPECT_EQ(result[k], 0.0);
        EXPECT_DOUBLE_EQ(result[81 + k], -b.E * b.A * b.strain);
        EXPECT_DOUBLE_EQ(result[162 + k], -b.E * b.J * b.curvature);
    }
}

TEST_F(SollCarE2Test, OnlyTheLinearElasticBarIsSolved) {
    test::ScriptedDialogs dialogs;
    BarLoadCase b = bar();
    b.memberClass = 2;
    EXPECT_FATAL_STOP(SollCarE2(b, result.data()), "SollCarE2");
    b = bar();
    b.hasDistortion = true;
    b.strain = std::numeric_limits<double>::infinity();
    EXPECT_FATAL_STOP(SollCarE2(b, result.data()), "SollCarE2");
}

TEST(EndForcesToStations, ReadsTheStiffnessByColumnsAndSpreadsTheEndForcesLinearly) {
    // A deliberately unsymmetric K: K(i, j) = 10·i + j (1-based), stored column by column.
    double K[36];
    for (int j = 1; j <= 6; ++j) {
        for (int i = 1; i <= 6; ++i) {
            K[(j - 1) * 6 + (i - 1)] = 10.0 * i + j;
        }
    }
    const double d[6] = {0, 0, 1, 0, 0, 0}; // f = column 3: f_i = 10·i + 3
    std::vector<double> r(BarForceValues);
    EndForcesToStations(K, d, r.data());
    const double f[6] = {13, 23, 33, 43, 53, 63};
    for (int k = 0; k <= 80; k += 20) {
        const double t = k / 80.0;
        EXPECT_DOUBLE_EQ(r[static_cast<size_t>(k)], -f[0] + t * (f[3] + f[0]));
        EXPECT_DOUBLE_EQ(r[static_cast<size_t>(81 + k)], -f[1] + t * (f[4] + f[1]));
        EXPECT_DOUBLE_EQ(r[static_cast<size_t>(162 + k)], -f[2] + t * (f[5] + f[2]));
    }
    EXPECT_EQ(r[0], -13.0); // start: minus the end force
    EXPECT_EQ(r[80], 43.0); // end: the end force itself
    EXPECT_EQ(r[242], 63.0);
}

TEST(EndForcesToStations, ZeroAndRigidBodyDisplacementsGiveNoForces) {
    // Stiffness of a plane Timoshenko bar (y, z, xx per end), of any consistent sign choice.
    const double E = 30e9, A = 0.2, J = 0.005, L = 4.0, Phi = 0.3;
    const double kb = E * J / (L * L * L * (1 + Phi)), ka = E * A / L;
    const double Kr[6][6] = {
        {12 * kb, 0, 6 * L * kb, -12 * kb, 0, 6 * L * kb},
        {0, ka, 0, 0, -ka, 0},
        {6 * L * kb, 0, (4 + Phi) * L * L * kb, -6 * L * kb, 0, (2 - Phi) * L * L * kb},
        {-12 * kb, 0, -6 * L * kb, 12 * kb, 0, -6 * L * kb},
        {0, -ka, 0, 0, ka, 0},
        {6 * L * kb, 0, (2 - Phi) * L * L * kb, -6 * L * kb, 0, (4 + Phi) * L * L * kb},
    };
    double K[36];
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 6; ++j) {
            K[j * 6 + i] = Kr[i][j];
        }
    }
    std::vector<double> r(BarForceValues, 5.0);
    const double zero[6] = {};
    EndForcesToStations(K, zero, r.data());
    for (double v : r) {
        EXPECT_EQ(v, 0.0);
    }
    const double translations[][6] = {{0.01, 0, 0, 0.01, 0, 0}, {0, -0.003, 0, 0, -0.003, 0}};
    for (const auto& d : translations) {
        EndForcesToStations(K, d, r.data());
        for (double v : r) {
            EXPECT_NEAR(v, 0.0, 1e-6);
        }
    }
}

// The station forces of end displacements as they were first computed: the six end forces one
// at a time, the values at every station, then the finiteness of all of them.
struct ReferenceEndForces {
    std::vector<double> values = std::vector<double>(BarForceValues);
    bool finite = true;
};

ReferenceEndForces referenceEndForces(const double* K, const double* d) {
    double f[6];
    for (int i = 0; i < 6; ++i) {
        f[i] = 0.0;
        for (int j = 0; j < 6; ++j) {
            f[i] += K[j * 6 + i] * d[j];
        }
    }
    ReferenceEndForces r;
    const double dV = f[3] + f[0];
    const double dN = f[4] + f[1];
    const double dM = f[5] + f[2];
    for (int32_t k = 0; k < StationsPerBar; ++k) {
        const double t = static_cast<double>(k) / 80.0;
        r.values[static_cast<std::size_t>(k)] = -f[0] + t * dV;
        r.values[static_cast<std::size_t>(81 + k)] = -f[1] + t * dN;
        r.values[static_cast<std::size_t>(162 + k)] = -f[2] + t * dM;
    }
    for (double v : r.values) {
        r.finite = r.finite && std::isfinite(v);
    }
    return r;
}

// The same bits, or NaN for NaN: which NaN an operation on two of them gives depends on the
// order the compiler puts its operands in, and a NaN never outlives the stop it brings.
bool sameBits(const double* a, const double* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        const bool bothNaN = std::isnan(a[i]) && std::isnan(b[i]);
        if (!bothNaN && std::memcmp(a + i, b + i, sizeof(double)) != 0) {
            return false;
        }
    }
    return true;
}

// The end forces K·d of the element, added to fixed-end forces as the member forces add them.
void addEndForcesToStations(const double* K, const double* d, const double* fixedEnds,
                            double* result) {
    double f[6];
    MatVec6(K, d, f);
    AddEndForceValuesToStations(f, fixedEnds, result);
}

// The end forces in one vector pass, added to the fixed-end forces or alone, and the products
// K·d of the node forces: the loops they replace, bit for bit, with the same stop, over
// matrices and displacements with signed zeros, values near the overflow and NaN or infinity.
TEST(EndForcesToStations, VectorPassesAreTheStationLoopToTheBit) {
    test::ScriptedDialogs dialogs;
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double big = std::numeric_limits<double>::max();
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> value(-1e9, 1e9);
    int stops = 0;
    const auto check = [&](const double* K, const double* d, const std::string& what) {
        const ReferenceEndForces reference = referenceEndForces(K, d);
        std::vector<double> fixed(BarForceValues);
        for (std::size_t i = 0; i < fixed.size(); ++i) {
            fixed[i] = i % 7 == 0 ? -0.0 : value(random);
        }
        std::vector<double> alone(BarForceValues, 7.0);
        bool stopped = false;
        try {
            EndForcesToStations(K, d, alone.data());
        } catch (const test::FatalStopError& e) {
            stopped = true;
            EXPECT_EQ(e.routine(), "EndForcesToStations");
        }
        stops += stopped ? 1 : 0;
        EXPECT_EQ(stopped, !reference.finite) << what;
        // Written before the stop, as it always was.
        EXPECT_TRUE(sameBits(alone.data(), reference.values.data(), alone.size())) << what;
        for (const bool withFixed : {true, false}) {
            std::vector<double> out(BarForceValues, 7.0);
            bool addStopped = false;
            try {
                addEndForcesToStations(K, d, withFixed ? fixed.data() : nullptr, out.data());
            } catch (const test::FatalStopError& e) {
                addStopped = true;
                EXPECT_EQ(e.routine(), "EndForcesToStations");
            }
            EXPECT_EQ(addStopped, !reference.finite) << what;
            std::vector<double> expected(BarForceValues, 7.0); // nothing written at a stop
            for (std::size_t i = 0; i < expected.size() && !addStopped; ++i) {
                expected[i] = (withFixed ? fixed[i] : 0.0) + reference.values[i];
            }
            EXPECT_TRUE(sameBits(out.data(), expected.data(), out.size())) << what << withFixed;
            if (withFixed && !addStopped) {
                // In place over the fixed-end forces.
                addEndForcesToStations(K, d, fixed.data(), fixed.data());
                EXPECT_TRUE(sameBits(fixed.data(), out.data(), out.size())) << what;
            }
        }
        double product[6], expectedProduct[6];
        MatVec6(K, d, product);
        for (int i = 0; i < 6; ++i) {
            expectedProduct[i] = 0.0;
            for (int j = 0; j < 6; ++j) {
                expectedProduct[i] += K[j * 6 + i] * d[j];
            }
        }
        EXPECT_TRUE(sameBits(product, expectedProduct, 6)) << what;
    };
    // Full matrices: d with one special value, K scaled up to the overflow, or all zeros.
    struct Case {
        int special; // the d value that gets specialValue, -1 none
        double specialValue;
        double scale; // of K, 0 for a zero K
    };
    const Case cases[] = {{-1, 0.0, 1.0},   {-1, 0.0, 0.0}, {2, -0.0, 1.0},   {0, inf, 1.0},
                          {3, -inf, 1.0},   {5, nan, 1.0},  {1, 1e300, 1e10}, {4, -1e300, 1e-10},
                          {-1, 0.0, 1e299}, {0, big, 0.0},  {2, nan, 0.0}};
    for (const Case& c : cases) {
        for (int variant = 0; variant < 4; ++variant) {
            double K[36], d[6];
            for (double& k : K) {
                k = c.scale == 0.0 ? (variant % 2 ? -0.0 : 0.0) : value(random) * c.scale;
            }
            for (double& x : d) {
                x = variant == 3 ? -0.0 : value(random) * 1e-9;
            }
            if (c.special >= 0) {
                d[c.special] = c.specialValue;
            }
            check(K, d, std::to_string(c.special) + " " + std::to_string(variant));
        }
    }
    // A unit K on V's two end forces: finite end forces whose sum overflows, and end forces
    // that nearly cancel at the largest magnitudes.
    const double ends[][2] = {{1e308, 1e308}, {-1e308, 1.7e308}, {big, -big}, {-big, big},
                              {big, big},     {-0.0, -0.0},      {-0.0, 0.0}};
    for (const auto& [start, end] : ends) {
        double K[36] = {};
        K[0] = 1.0;
        K[3 * 6 + 3] = 1.0;
        const double d[6] = {start, 0.0, 0.0, end, 0.0, 0.0};
        check(K, d, std::to_string(start) + " " + std::to_string(end));
    }
    EXPECT_GT(stops, 10); // the stops were reached
}

// The zone runs a vector of stations at a time (of the fixed-end and of the simply supported
// bar) give the values computed station by station, bit for bit, with the same stop: loads of
// ±0, loads whose ends sit on stations or between them at every offset of a vector, and loads
// near the overflow.
TEST(FixedEndKernels, ZoneRunsInVectorsAreTheStationLoopToTheBit) {
    test::ScriptedDialogs dialogs;
    const double L = 4.75;
    std::vector<double> x = Stations(L);
    struct Case {
        LoadDirection direction;
        BarLoad load;
    };
    std::vector<Case> cases;
    for (const LoadDirection direction : {LoadDirection::Y, LoadDirection::XX}) {
        for (int32_t a = 0; a < 6; ++a) {
            // Ends on stations 0..5 and 75..80, or just past them.
            for (const double offset : {0.0, 1e-3}) {
                const double from = x[static_cast<std::size_t>(a)] + offset;
                const double to = x[static_cast<std::size_t>(80 - a)] - offset;
                cases.push_back({direction, Uniform(from, to, 1234.5)});
                cases.push_back({direction, Linear(from, to, -300.0, 4100.0)});
                cases.push_back({direction, Point(from + 0.01, 2.5e4)});
            }
        }
        cases.push_back({direction, Uniform(0.0, L, -0.0)});
        cases.push_back({direction, Uniform(1.0, 2.0, 0.0)});
        cases.push_back({direction, Linear(0.5, 4.0, -0.0, 0.0)});
        cases.push_back({direction, Point(2.0, -0.0)});
        cases.push_back({direction, Uniform(0.0, L, 1e306)});
        cases.push_back({direction, Linear(0.3, 4.4, -1e305, 1e307)});
        cases.push_back({direction, Uniform(0.0, L, 1e308)}); // its ends overflow: a stop
    }
    // The fixed-end bar (with and without shear deformation) and the simply supported one.
    for (const double g : {0.0, 0.011, -1.0}) {
        for (const Case& c : cases) {
            MemberLoadItem item;
            item.direction = c.direction;
            item.load = c.load;
            std::vector<double> values[2][3];
            std::string stops[2];
            for (const bool keep : {true, false}) {
                KeepStationTerms(keep);
                std::vector<double>* out = values[keep ? 0 : 1];
                for (std::vector<double>& v : std::span(out, 3)) {
                    v.assign(81, -0.0); // the sign of every zero added shows
                }
                try {
                    if (g < 0.0) {
                        LoadForcesA(&item, 1, out[0].data(), out[1].data(), out[2].data(), x.data(),
                                    81);
                    } else {
                        LoadForcesE2(&item, 1, out[0].data(), out[1].data(), out[2].data(),
                                     x.data(), 81, g);
                    }
                } catch (const test::FatalStopError& e) {
                    stops[keep ? 0 : 1] = e.routine();
                }
            }
            KeepStationTerms(true);
            EXPECT_EQ(stops[0], stops[1]) << c.load.a << " " << c.load.q1;
            for (int k = 0; k < 3; ++k) {
                EXPECT_TRUE(sameBits(values[0][k].data(), values[1][k].data(), 81))
                    << c.load.a << " " << c.load.b << " " << c.load.q1 << " " << g;
            }
        }
    }
}

// The bar's station forces with the bending loads added in groups as they are formed give the
// bits of the loads formed station by station and added one by one, with the same stop: lists
// of loads of every kind and direction, groups split by their size, their kind and their zones,
// ±0, loads whose sums overflow although each one is finite, a load whose values overflow
// before a load of another direction that cannot lie on the bar, lengths without ascending
// stations, distortions.
TEST(FixedEndKernels, SollCarE2AddingAsItFormsIsTheStationLoopToTheBit) {
    test::ScriptedDialogs dialogs;
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    using Items = std::vector<MemberLoadItem>;
    const auto y = [](BarLoad load) { return MemberLoadItem{LoadDirection::Y, load}; };
    const auto xx = [](BarLoad load) { return MemberLoadItem{LoadDirection::XX, load}; };
    const auto z = [](BarLoad load) { return MemberLoadItem{LoadDirection::Z, load}; };
    struct Case {
        double length;
        Items items;
        bool distorted = false;
        std::string stop = {}; // the routine that must stop, where it matters
    };
    const double L = 4.75;
    Items many;
    for (int32_t i = 0; i < 19; ++i) {
        many.push_back(y(Uniform(0.0, L, 100.0 * i - 700.0)));
    }
    // Its ends finite, k·t³ at the far stations not.
    const MemberLoadItem overflowing = y(Linear(0.0, 10.0, 0.0, 1e307));
    const std::vector<Case> cases = {
        {L, {}},
        {L, {y(Uniform(0.0, L, 1234.5))}},
        {L, {y(Uniform(0.0, L, 1234.5)), y(Uniform(0.0, L, -1234.5)), y(Uniform(0.0, L, 17.0))}},
        {L, {y(Uniform(0.3, 2.9, 800.0)), y(Linear(1.0, L, -300.0, 4100.0)), y(Point(2.0, 5e4))}},
        {L, {xx(Uniform(0.5, 4.0, 70.0)), y(Point(L, 3e4)), xx(Point(1.1875, -9e3))}},
        {L,
         {xx(Linear(0.0, 2.375, 1.0, -5.0)), z(Uniform(0.0, L, 10.0)), y(Uniform(0.0, 1.0, 3.0))}},
        {L, {y(Uniform(0.0, L, -0.0)), xx(Point(2.0, -0.0)), y(Linear(0.5, 4.0, -0.0, 0.0))}},
        {L, {y(Uniform(0.0, L, -0.0))}, true},
        {L, many},
        {L,
         {y(Uniform(0.0, L, 1.0)), xx(Uniform(0.0, L, 2.0)), y(Uniform(0.0, L, 3.0)),
          xx(Uniform(0.0, L, 4.0)), xx(Uniform(0.0, L, 5.0)), y(Linear(0.0, L, 1.0, 6.0)),
          y(Uniform(0.0, L, 7.0)), y(Uniform(0.3, L, 8.0)), y(Uniform(0.3, L, 9.0))}},
        {10.0, {overflowing}, false, barkernel::ForceFixedEndName},
        {10.0, {overflowing, xx(Uniform(0.0, 20.0, 1.0))}, false, barkernel::ForceFixedEndName},
        {10.0, {overflowing, z(Uniform(0.0, 20.0, 1.0))}, false, barkernel::ForceFixedEndName},
        {10.0, {y(Uniform(0.0, 10.0, 1.0)), overflowing, y(Uniform(0.0, 20.0, 1.0))}},
        {1.0, Items(4, y(Uniform(0.0, 1.0, 1e308)))}, // each finite, their sum not
        {L, {y(Uniform(0.0, L, 1e306)), y(Uniform(0.0, L, -1e306)), y(Uniform(0.0, L, 1e306))}},
        {L, {y(Uniform(0.0, L, 1e308))}},                          // its own ends overflow
        {L, {y(Uniform(0.0, L, 1.0)), y(Uniform(1.0, 8.0, 1.0))}}, // outside the bar
        {L, {y(Uniform(0.0, L, nan))}},
        {L, {y(Uniform(0.0, L, 1.0)), y(Point(1.0, inf))}},
        {1e-310, {y(Uniform(0.0, 1e-310, 1.0))}},
        {0.0, {}},
        {inf, {}},
        {nan, {}},
    };
    for (const Case& c : cases) {
        BarLoadCase bar;
        bar.length = c.length;
        bar.A = 0.21;
        bar.J = 0.008575;
        bar.shearFactor = 1.2;
        bar.E = 31e9;
        bar.G = 0.4375 * 31e9;
        bar.loads = c.items.data();
        bar.loadCount = static_cast<int32_t>(c.items.size());
        bar.hasDistortion = c.distorted;
        bar.strain = 2e-4;
        bar.curvature = -1e-4;
        std::vector<double> values[2];
        std::string stops[2];
        for (const bool keep : {true, false}) {
            KeepStationTerms(keep);
            std::vector<double>& out = values[keep ? 0 : 1];
            out.assign(BarForceValues, 7.0);
            try {
                SollCarE2(bar, out.data());
            } catch (const test::FatalStopError& e) {
                stops[keep ? 0 : 1] = e.routine();
            }
        }
        KeepStationTerms(true);
        const std::string what = std::to_string(c.length) + " " + std::to_string(c.items.size()) +
                                 " " +
                                 std::to_string(c.items.empty() ? 0.0 : c.items.back().load.q1);
        EXPECT_EQ(stops[0], stops[1]) << what;
        if (!c.stop.empty()) {
            EXPECT_EQ(stops[0], c.stop) << what;
        }
        if (stops[0].empty()) {
            EXPECT_TRUE(sameBits(values[0].data(), values[1].data(), BarForceValues)) << what;
        }
    }
    EXPECT_GE(dialogs.fatalStops.size(), 12u); // the stops were reached, by both ways
}

TEST(SupportForces, DistortionForceIsMinusStiffnessTimesDistortion) {
    test::ScriptedDialogs dialogs;
    SpringDistortionCase s;
    s.KY = 1e7;
    s.KZ = 2e7;
    s.KXX = 3e8;
    double f[3] = {9, 9, 9};
    SpringDistortionForce(s, f);
    EXPECT_EQ(f[0] + f[1] + f[2], 0.0);
    s.hasDistortion = true;
    s.dY = 0.001;
    s.dZ = 0.0;
    s.dXX = -0.002;
    SpringDistortionForce(s, f);
    EXPECT_DOUBLE_EQ(f[0], -1e4);
    EXPECT_EQ(f[1], 0.0);
    EXPECT_DOUBLE_EQ(f[2], 6e5);
    s.springClass = 2;
    EXPECT_FATAL_STOP(SpringDistortionForce(s, f), "*");
}

TEST(SupportForces, MatVec3ReadsByColumnsAndMayWriteOverItsInput) {
    const double K[9] = {1, 2, 3, 4, 5, 6, 7, 8, 10}; // K(1,1..3) = 1, 4, 7
    double d[3] = {1, -1, 2};
    double r[3];
    MatVec3(K, d, r);
    EXPECT_EQ(r[0], 1 - 4 + 14.0);
    EXPECT_EQ(r[1], 2 - 5 + 16.0);
    EXPECT_EQ(r[2], 3 - 6 + 20.0);
    MatVec3(K, d, d);
    EXPECT_EQ(d[0], r[0]);
    EXPECT_EQ(d[1], r[1]);
    EXPECT_EQ(d[2], r[2]);
}

// The values of one end alone are the very numbers of the whole computation (the displacement
// loops rely on it to compute only the end they use).
// The zone runs as first found, station by station.
template <class ZoneOf>
bool walkedZoneRuns(ZoneOf zoneOf, const double* x, int32_t n, int32_t& inside, int32_t& after) {
    inside = 0;
    while (inside < n && zoneOf(x[inside]) == barkernel::Zone::Before) {
        ++inside;
    }
    after = inside;
    while (after < n && zoneOf(x[after]) == barkernel::Zone::Inside) {
        ++after;
    }
    for (int32_t i = after; i < n; ++i) {
        if (zoneOf(x[i]) != barkernel::Zone::After) {
            return false;
        }
    }
    return true;
}

// The runs found by bisection over ascending stations are those of the walk, and stations out
// of order or with a NaN are still walked: ends on stations and between them, ties, NaN and
// infinite ends, loads of each type, station sets that do not ascend.
TEST(FixedEndKernels, ZoneRunsAreThoseOfTheWalkStationByStation) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<std::vector<double>> stationSets = {Stations(4.75), Stations(1e-310),
                                                    std::vector<double>(81, 2.0)};
    std::vector<double> ties = Stations(3.0);
    ties[40] = ties[41] = ties[42];
    stationSets.push_back(ties);
    for (const std::size_t k :
         {std::size_t{0}, std::size_t{37}, std::size_t{79}, std::size_t{80}}) {
        std::vector<double> swapped = Stations(4.75);
        std::swap(swapped[k], swapped[k == 80 ? 79 : k + 1]);
        stationSets.push_back(swapped);
        std::vector<double> withNaN = Stations(4.75);
        withNaN[k] = nan;
        stationSets.push_back(withNaN);
    }
    std::vector<double> withInf = Stations(4.75);
    withInf[80] = inf;
    stationSets.push_back(withInf);
    stationSets.push_back({0.0, 1.0, 2.0});
    stationSets.push_back({});
    for (const std::vector<double>& x : stationSets) {
        std::vector<double> ends = {-1.0, 0.0, 1e-3, 2.0, 2.375, 4.75, 5.0, inf, -inf, nan};
        for (std::size_t k = 0; k < x.size(); k += 13) {
            ends.push_back(x[k]);
        }
        for (const double a : ends) {
            for (const double b : ends) {
                for (const LoadType type :
                     {LoadType::Concentrated, LoadType::Uniform, LoadType::Linear}) {
                    const BarLoad load{type, a, b, 1.0, 2.0};
                    const auto n = static_cast<int32_t>(x.size());
                    const auto fixedEnd = [&load](double at) {
                        return barkernel::FixedEndZone(load, at);
                    };
                    // The zones of the simply supported bar: b still inside the load.
                    const auto simple = [&load](double at) {
                        if (at <= load.a) {
                            return barkernel::Zone::Before;
                        }
                        return load.type != LoadType::Concentrated && at <= load.b
                                   ? barkernel::Zone::Inside
                                   : barkernel::Zone::After;
                    };
                    int32_t runs[4] = {}, walked[4] = {};
                    EXPECT_EQ(barkernel::ZoneRuns(fixedEnd, x.data(), n, runs[0], runs[1]),
                              walkedZoneRuns(fixedEnd, x.data(), n, walked[0], walked[1]));
                    EXPECT_EQ(barkernel::ZoneRuns(simple, x.data(), n, runs[2], runs[3]),
                              walkedZoneRuns(simple, x.data(), n, walked[2], walked[3]));
                    for (int r = 0; r < 4; ++r) {
                        EXPECT_EQ(runs[r], walked[r]) << a << " " << b << " " << n << " " << r;
                    }
                }
            }
        }
    }
}

TEST(FixedEndKernels, OneEndGivesTheSameBitsAsBothEnds) {
    const double L = 5.3;
    const BarLoad loads[] = {Point(1.7, 3.1e4),
                             Uniform(0.0, L, -2.2e4),
                             Uniform(0.3, 4.9, 1.0e3),
                             Linear(0.0, L, 1.0e3, 7.0e3),
                             Linear(1.1, 2.9, -4.0e3, 5.5e2),
                             Linear(0.7, 0.7 + 1e-15, 1.0, 2.0)};
    for (const double g : {0.0, 0.0137}) {
        for (const BarLoad& load : loads) {
            const barkernel::BendingEnds force = barkernel::ForceFixedEnds(load, L, g);
            const barkernel::BendingEnds forceStart =
                barkernel::ForceFixedEndsAt(load, L, g, barkernel::EndSide::Start);
            const barkernel::BendingEnds forceEnd =
                barkernel::ForceFixedEndsAt(load, L, g, barkernel::EndSide::End);
            const barkernel::BendingEnds couple = barkernel::CoupleFixedEnds(load, L, g);
            const barkernel::BendingEnds coupleStart =
                barkernel::CoupleFixedEndsAt(load, L, g, barkernel::EndSide::Start);
            const barkernel::BendingEnds coupleEnd =
                barkernel::CoupleFixedEndsAt(load, L, g, barkernel::EndSide::End);
            const auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
            const std::string what = "a " + std::to_string(load.a) + ", g " + std::to_string(g);
            EXPECT_TRUE(same(forceStart.V0, force.V0) && same(forceStart.M0, force.M0)) << what;
            EXPECT_TRUE(same(forceEnd.WL, force.WL) && same(forceEnd.ML, force.ML)) << what;
            EXPECT_TRUE(same(coupleStart.V0, couple.V0) && same(coupleStart.M0, couple.M0)) << what;
            EXPECT_TRUE(same(coupleEnd.WL, couple.WL) && same(coupleEnd.ML, couple.ML)) << what;
        }
    }
}

// The finiteness check reads the bits: every kind of value, alone and among finite ones.
TEST(FixedEndKernels, AllFiniteTellsEveryKindOfValue) {
    using Limits = std::numeric_limits<double>;
    const struct {
        double value;
        bool finite;
    } cases[] = {{0.0, true},
                 {-0.0, true},
                 {Limits::denorm_min(), true},
                 {-Limits::min(), true},
                 {Limits::max(), true},
                 {-Limits::max(), true},
                 {1.5e300, true},
                 {Limits::infinity(), false},
                 {-Limits::infinity(), false},
                 {Limits::quiet_NaN(), false},
                 {-Limits::quiet_NaN(), false},
                 {Limits::signaling_NaN(), false}};
    for (const auto& c : cases) {
        EXPECT_EQ(barkernel::AllFinite(&c.value, 1), c.finite) << c.value;
        std::vector<double> among(7, 2.5);
        among[4] = c.value;
        EXPECT_EQ(barkernel::AllFinite(among.data(), 7), c.finite) << c.value;
        EXPECT_TRUE(barkernel::AllFinite(among.data(), 4)) << "only the first four are read";
    }
    EXPECT_TRUE(barkernel::AllFinite(nullptr, 0));
}

// End forces given as they are (not formed by K·d) on a zero base: +0 + each station value, bit
// for bit, over end forces of signed zeros and subnormals, where a station value may be -0
// (a start of -0 with a product that underflows to -0) and the sum with +0 makes it +0.
TEST(EndForcesToStations, ValuesOnAZeroBaseKeepTheSignOfTheSum) {
    const double tiny = std::numeric_limits<double>::denorm_min();
    const double values[] = {0.0, -0.0, tiny, -tiny, 1.5, -2.25e-310, -7.0};
    constexpr std::size_t count = std::size(values);
    for (std::size_t a = 0; a < count; ++a) {
        for (std::size_t b = 0; b < count; ++b) {
            // Each component gets another pair of the table: V (a, b), N and M shifted.
            const double f[6] = {values[a], values[(a + 1) % count], values[(a + 3) % count],
                                 values[b], values[(b + 2) % count], values[(b + 5) % count]};
            std::vector<double> expected(BarForceValues);
            for (int32_t c = 0; c < 3; ++c) {
                const double base = -f[c];
                const double slope = f[c + 3] + f[c];
                for (int32_t k = 0; k < StationsPerBar; ++k) {
                    const double r = static_cast<double>(k) / 80.0;
                    expected[static_cast<std::size_t>(c * StationsPerBar + k)] =
                        0.0 + (base + r * slope);
                }
            }
            std::vector<double> out(BarForceValues, 7.0);
            AddEndForceValuesToStations(f, nullptr, out.data());
            EXPECT_EQ(std::memcmp(out.data(), expected.data(), out.size() * sizeof(double)), 0)
                << a << " " << b;
        }
    }
}

} // namespace
} // namespace ruv
