// Displacements of the fixed-fixed bar under its loads and of the unloaded bar from its end
// values, against textbook deflections (with shear deformation), against the force-method
// reference over many loads, and the simply supported deflection built from the two.
#include "analysis/FixedEndBarDisplacements.h"

#include "analysis/FixedEndBar.h"
#include "tests/analysis/BarReference.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace ruv {
namespace {

using test::Linear;
using test::Point;
using test::Stations;
using test::Uniform;

constexpr double Rel = 1e-11;

struct Bending {
    std::vector<double> EJv = std::vector<double>(81);
    std::vector<double> EJpsi = std::vector<double>(81);
};

Bending Transverse(const BarLoad& load, const std::vector<double>& x, double g) {
    Bending r;
    AstaIISpostQy(load, r.EJv.data(), r.EJpsi.data(), x.data(), 81, g);
    return r;
}

// Mid-span deflection of the fixed-fixed beam: qL⁴/384EJ under a uniform load, PL³/192EJ under
// a central force; shear deformation adds the slide of the shear over the half span, which in
// E·J units is g·L²·∫V: q·L⁴·g/8 and P·L³·g/4.
TEST(FixedEndBarDisplacements, MidSpanDeflectionsAreTheTextbookOnes) {
    const double L = 6.0, q = 15000.0, P = 60000.0;
    const std::vector<double> x = Stations(L);
    for (double g : {0.0, 0.004, 0.25}) {
        SCOPED_TRACE(g);
        const Bending u = Transverse(Uniform(0.0, L, q), x, g);
        const double qL4 = q * L * L * L * L;
        EXPECT_NEAR(u.EJv[40], qL4 / 384 + g * qL4 / 8, Rel * qL4);
        EXPECT_NEAR(u.EJpsi[40], 0.0, Rel * qL4 / L);
        EXPECT_NEAR(u.EJv[0], 0.0, Rel * qL4);
        EXPECT_NEAR(u.EJv[80], 0.0, Rel * qL4);
        EXPECT_NEAR(u.EJpsi[80], 0.0, Rel * qL4 / L);
        // Symmetric deflection, antisymmetric slope.
        for (size_t k = 0; k < 81; ++k) {
            EXPECT_NEAR(u.EJv[k], u.EJv[80 - k], Rel * qL4);
            EXPECT_NEAR(u.EJpsi[k], -u.EJpsi[80 - k], Rel * qL4 / L);
        }
        const Bending p = Transverse(Point(L / 2, P), x, g);
        const double PL3 = P * L * L * L;
        EXPECT_NEAR(p.EJv[40], PL3 / 192 + g * PL3 / 4, Rel * PL3);
        EXPECT_NEAR(p.EJpsi[40], 0.0, Rel * PL3 / L);
    }
}

TEST(FixedEndBarDisplacements, UniformAxialLoadStretchesAsAParabola) {
    const double L = 5.0, q = 4000.0;
    const std::vector<double> x = Stations(L);
    std::vector<double> EAu(81);
    AstaIISpostQz(Uniform(0.0, L, q), EAu.data(), x.data(), 81);
    for (size_t k = 0; k < 81; ++k) {
        EXPECT_NEAR(EAu[k], q * x[k] * (L - x[k]) / 2, Rel * q * L * L);
    }
    EXPECT_EQ(EAu[0], 0.0);
    EXPECT_NEAR(EAu[80], 0.0, 1e-20);
    // A force at a: u rises linearly to P·a·b/(L·EA) and falls back.
    const double P = 9000.0, a = 2.0;
    AstaIISpostQz(Point(a, P), EAu.data(), x.data(), 81);
    EXPECT_NEAR(EAu[32], P * a * (L - a) / L, Rel * P * L); // station 33 at 2.0
    EXPECT_NEAR(EAu[16], P * 1.0 * (L - a) / L, Rel * P * L);
}

TEST(FixedEndBarDisplacements, ConcentratedLoadsAtTheEndsMoveNothing) {
    const double L = 4.0;
    const std::vector<double> x = Stations(L);
    for (double a : {0.0, L}) {
        std::vector<double> v(81, 1.0), psi(81, 1.0), u(81, 1.0);
        AstaIISpostQy(Point(a, 1e5), v.data(), psi.data(), x.data(), 81, 0.1);
        for (size_t k = 0; k < 81; ++k) {
            EXPECT_EQ(v[k], 0.0);
            EXPECT_EQ(psi[k], 0.0);
        }
        AstaIISpostQxx(Point(a, 1e5), v.data(), psi.data(), x.data(), 81, 0.1);
        AstaIISpostQz(Point(a, 1e5), u.data(), x.data(), 81);
        for (size_t k = 0; k < 81; ++k) {
            EXPECT_EQ(v[k], 0.0);
            EXPECT_EQ(psi[k], 0.0);
            EXPECT_EQ(u[k], 0.0);
        }
        const MemberLoadItem items[] = {{LoadDirection::Y, Point(a, 1e5)},
                                        {LoadDirection::Z, Point(a, 1e5)},
                                        {LoadDirection::XX, Point(a, 1e5)}};
        std::vector<double> A(81, 0.0), B(81, 0.0), C(81, 0.0);
        LoadDisplacementsE2(items, 3, A.data(), B.data(), C.data(), x.data(), 81, 0.1);
        for (size_t k = 0; k < 81; ++k) {
            EXPECT_EQ(A[k] + B[k] + C[k], 0.0);
        }
    }
}

// Over many loads: E·J·v, E·J·ψ and E·A·u at every station are those of the reference bar,
// whose displacements come from integrating its curvature and shear strain from the start.
TEST(FixedEndBarDisplacements, AgreeWithTheForceMethodOverManyLoads) {
    const std::vector<test::RandomCase> cases = test::RandomCases(288, 77031u);
    for (size_t i = 0; i < cases.size(); ++i) {
        const test::RandomCase& c = cases[i];
        SCOPED_TRACE("case " + std::to_string(i));
        const test::ReferenceBar ref(c.item, c.L, c.g);
        const std::vector<double> x = Stations(c.L);
        const double scale = 20000.0 * c.L * c.L * c.L * (1.0 + c.g);
        std::vector<double> v(81), psi(81), u(81);
        if (c.item.direction == LoadDirection::Z) {
            AstaIISpostQz(c.item.load, u.data(), x.data(), 81);
        } else if (c.item.direction == LoadDirection::Y) {
            AstaIISpostQy(c.item.load, v.data(), psi.data(), x.data(), 81, c.g);
        } else {
            AstaIISpostQxx(c.item.load, v.data(), psi.data(), x.data(), 81, c.g);
        }
        for (size_t k = 0; k < 81; ++k) {
            if (c.item.direction == LoadDirection::Z) {
                EXPECT_NEAR(u[k], ref.EAu(x[k]), 1e-9 * scale) << "station " << k + 1;
            } else {
                EXPECT_NEAR(v[k], ref.EJv(x[k]), 1e-9 * scale) << "station " << k + 1;
                EXPECT_NEAR(psi[k], ref.EJpsi(x[k]), 1e-9 * scale / c.L) << "station " << k + 1;
            }
        }
    }
}

// Stations exactly at a and at b use the outside formulas; they must agree with the split
// that the stations inside use, so the deflection is continuous across the load's edges.
TEST(FixedEndBarDisplacements, StationsAtTheEdgesOfALoadAgreeWithTheSplit) {
    const double L = 10.0, g = 0.03;
    const std::vector<double> x = Stations(L); // steps of 1/8 m, exact
    for (const BarLoad& load :
         {Uniform(x[20], x[60], 8000.0), Linear(x[20], x[60], -3000.0, 9000.0)}) {
        const MemberLoadItem item{LoadDirection::Y, load};
        const test::ReferenceBar ref(item, L, g);
        const Bending r = Transverse(load, x, g);
        for (size_t k : {19u, 20u, 21u, 59u, 60u, 61u}) {
            EXPECT_NEAR(r.EJv[k], ref.EJv(x[k]), 1e-10 * 9000.0 * L * L * L * L);
            EXPECT_NEAR(r.EJpsi[k], ref.EJpsi(x[k]), 1e-10 * 9000.0 * L * L * L);
        }
    }
}

// A linear load that starts or ends one unit in the last place off a station splits there
// into a piece far shorter than the rounding of x/L; the piece must count for nothing instead
// of turning the result into a division by zero.
TEST(FixedEndBarDisplacements, ALoadPieceShorterThanRoundingIsHarmless) {
    test::ScriptedDialogs dialogs;
    const double L = 7.3, g = 0.05;
    const std::vector<double> x = Stations(L);
    struct Case {
        BarLoad load;   // with an edge a hair off a station
        BarLoad nearby; // with that edge on the station
    } const cases[] = {
        {Linear(std::nextafter(x[40], 0.0), 6.0, 2000.0, 11000.0),
         Linear(x[40], 6.0, 2000.0, 11000.0)},
        {Linear(0.5, std::nextafter(x[20], 10.0), 2000.0, 11000.0),
         Linear(0.5, x[20], 2000.0, 11000.0)},
    };
    // The two ratios of each pair cannot be told apart.
    ASSERT_EQ(1.0 - cases[0].load.a / L, 1.0 - x[40] / L);
    ASSERT_EQ(1.0 - cases[1].load.b / L, 1.0 - x[20] / L);
    const double scale = 11000.0 * L * L * L * L;
    for (const Case& c : cases) {
        for (bool couple : {false, true}) {
            Bending r, nearby;
            if (couple) {
                AstaIISpostQxx(c.load, r.EJv.data(), r.EJpsi.data(), x.data(), 81, g);
                AstaIISpostQxx(c.nearby, nearby.EJv.data(), nearby.EJpsi.data(), x.data(), 81, g);
            } else {
                r = Transverse(c.load, x, g);
                nearby = Transverse(c.nearby, x, g);
            }
            for (size_t k = 0; k < 81; ++k) {
                EXPECT_NEAR(r.EJv[k], nearby.EJv[k], 1e-12 * scale);
                EXPECT_NEAR(r.EJpsi[k], nearby.EJpsi[k], 1e-12 * scale);
            }
        }
    }
    EXPECT_TRUE(dialogs.fatalStops.empty());
}

TEST(FixedEndBarDisplacements, ListsAddDeflectionAndSubtractSlopeByDirection) {
    const double L = 6.0, g = 0.02;
    const std::vector<double> x = Stations(L);
    const MemberLoadItem items[] = {
        {LoadDirection::Y, Linear(1.0, 5.0, 3000.0, 7000.0)},
        {LoadDirection::Z, Uniform(2.0, 4.0, 1000.0)},
        {LoadDirection::XX, Point(2.0, 5000.0)},
        {LoadDirection::X, Uniform(0.0, L, 1e6)},
        {LoadDirection::YY, Uniform(0.0, L, 1e6)},
        {LoadDirection::ZZ, Uniform(0.0, L, 1e6)},
    };
    const Bending y = Transverse(items[0].load, x, g);
    Bending c;
    AstaIISpostQxx(items[2].load, c.EJv.data(), c.EJpsi.data(), x.data(), 81, g);
    std::vector<double> u(81);
    AstaIISpostQz(items[1].load, u.data(), x.data(), 81);

    // One transverse load: first array gets E·J·v, third -E·J·ψ, second unchanged.
    std::vector<double> A(81, 1.0), B(81, 2.0), C(81, 3.0);
    LoadDisplacementsE2(items, 1, A.data(), B.data(), C.data(), x.data(), 81, g);
    for (size_t k = 0; k < 81; ++k) {
        EXPECT_DOUBLE_EQ(A[k], 1.0 + y.EJv[k]);
        EXPECT_EQ(B[k], 2.0);
        EXPECT_DOUBLE_EQ(C[k], 3.0 - y.EJpsi[k]);
    }
    std::fill(A.begin(), A.end(), 0.0);
    std::fill(B.begin(), B.end(), 0.0);
    std::fill(C.begin(), C.end(), 0.0);
    LoadDisplacementsE2(items, 6, A.data(), B.data(), C.data(), x.data(), 81, g);
    for (size_t k = 0; k < 81; ++k) {
        EXPECT_DOUBLE_EQ(A[k], y.EJv[k] + c.EJv[k]);
        EXPECT_DOUBLE_EQ(B[k], u[k]);
        EXPECT_DOUBLE_EQ(C[k], -y.EJpsi[k] - c.EJpsi[k]);
    }
}

TEST(EndBendingToStations, RigidMotionAndTheHermiteShapes) {
    const double L = 4.0;
    const std::vector<double> x = Stations(L);
    std::vector<double> v(81), psi(81);
    const double lifted[4] = {0.003, 0.003, 0.0, 0.0};
    EndBendingToStations(lifted, v.data(), psi.data(), x.data(), 81, 0.2);
    for (size_t k = 0; k < 81; ++k) {
        EXPECT_NEAR(v[k], 0.003, 1e-15);
        EXPECT_NEAR(psi[k], 0.0, 1e-15);
    }
    // g = 0, a unit slope at the start: v = x·(1 - ξ)², ψ = (1 - ξ)·(1 - 3ξ).
    const double turned[4] = {0.0, 0.0, 1.0, 0.0};
    EndBendingToStations(turned, v.data(), psi.data(), x.data(), 81, 0.0);
    for (size_t k = 0; k < 81; ++k) {
        const double xi = x[k] / L;
        EXPECT_NEAR(v[k], x[k] * (1 - xi) * (1 - xi), 1e-14);
        EXPECT_NEAR(psi[k], (1 - xi) * (1 - 3 * xi), 1e-14);
    }
    // A rigid rotation: v = θ·x along the chord, ψ = θ.
    const double rotated[4] = {0.0, 0.01 * L, 0.01, 0.01};
    EndBendingToStations(rotated, v.data(), psi.data(), x.data(), 81, 0.3);
    for (size_t k = 0; k < 81; ++k) {
        EXPECT_NEAR(v[k], 0.01 * x[k], 1e-15);
        EXPECT_NEAR(psi[k], 0.01, 1e-15);
    }
}

// The unloaded Timoshenko bar: M linear and V constant, E·J·ψ' = -M and v' = ψ + g·L²·V/EJ.
// With v(0), ψ(0) given, v(L) and ψ(L) fix M0/EJ and V/EJ; the shape must be that solution.
TEST(EndBendingToStations, IsTheUnloadedShearFlexibleBar) {
    const double L = 3.5;
    const std::vector<double> x = Stations(L);
    const double ends[4] = {0.002, -0.001, 0.004, -0.003};
    for (double g : {0.0, 0.01, 0.4}) {
        SCOPED_TRACE(g);
        std::vector<double> v(81), psi(81);
        EndBendingToStations(ends, v.data(), psi.data(), x.data(), 81, g);
        // ψ(L) = ψO - m·L - w·L²/2, v(L) = vO + ψO·L - m·L²/2 - w·L³/6 + g·L³·w,
        // with m = M0/EJ and w = V/EJ.
        const double r1 = ends[2] - ends[3];
        const double r2 = ends[1] - ends[0] - ends[2] * L;
        const double det = L * (-L * L * L / 6 + g * L * L * L) - (-L * L / 2) * (L * L / 2);
        const double m = (r1 * (-L * L * L / 6 + g * L * L * L) - (L * L / 2) * r2) / det;
        const double w = (L * r2 + (L * L / 2) * r1) / det;
        for (size_t k = 0; k < 81; ++k) {
            const double s = x[k];
            EXPECT_NEAR(psi[k], ends[2] - m * s - w * s * s / 2, 1e-14);
            EXPECT_NEAR(
                v[k], ends[0] + ends[2] * s - m * s * s / 2 - w * s * s * s / 6 + g * L * L * w * s,
                1e-14);
        }
        EXPECT_NEAR(v[0], ends[0], 1e-16);
        EXPECT_NEAR(v[80], ends[1], 1e-16);
        EXPECT_NEAR(psi[0], ends[2], 1e-16);
        EXPECT_NEAR(psi[80], ends[3], 1e-16);
    }
}

TEST(EndAxialToStations, IsLinearBetweenTheEnds) {
    const std::vector<double> x = Stations(8.0);
    const double ends[2] = {0.001, -0.003};
    std::vector<double> u(81);
    EndAxialToStations(ends, u.data(), x.data(), 81);
    EXPECT_EQ(u[0], 0.001);
    EXPECT_NEAR(u[40], -0.001, 1e-18);
    EXPECT_NEAR(u[80], -0.003, 1e-18);
}

// The simply supported bar is the fixed-fixed one plus the unloaded bar turned to the simply
// supported end slopes ±qL³/24EJ: mid-span 5qL⁴/384EJ, plus qL²/8GAs with shear.
TEST(FixedEndBarDisplacements, SuperposedOnTheEndSlopesGiveTheSimplySupportedDeflection) {
    const double E = 30e9, G = 12.5e9, A = 0.3 * 0.6, J = 0.3 * 0.6 * 0.6 * 0.6 / 12;
    const double chi = 1.2, L = 5.0, q = 25000.0;
    const std::vector<double> x = Stations(L);
    const double EJ = E * J;
    for (double factor : {0.0, chi}) {
        SCOPED_TRACE(factor);
        const double g = ShearParameter(A, J, factor, E, G, L);
        const Bending fixedEnd = Transverse(Uniform(0.0, L, q), x, g);
        const double theta = q * L * L * L / (24 * EJ);
        const double ends[4] = {0.0, 0.0, theta, -theta};
        std::vector<double> v(81), psi(81);
        EndBendingToStations(ends, v.data(), psi.data(), x.data(), 81, g);
        const double shear = factor == 0.0 ? 0.0 : q * L * L / (8 * G * A / factor);
        const double expected = 5 * q * L * L * L * L / (384 * EJ) + shear;
        EXPECT_NEAR(fixedEnd.EJv[40] / EJ + v[40], expected, 1e-12 * expected);
        EXPECT_NEAR(fixedEnd.EJpsi[0] / EJ + psi[0], theta, 1e-12 * theta);
        EXPECT_NEAR(fixedEnd.EJpsi[80] / EJ + psi[80], -theta, 1e-12 * theta);
    }
}

TEST(FixedEndBarDisplacements, FailuresStopNamingTheFixedEndRoutineOfTheDirection) {
    test::ScriptedDialogs dialogs;
    const double L = 5.0;
    const std::vector<double> x = Stations(L);
    std::vector<double> v(81), psi(81), u(81);
    const BarLoad outside = Uniform(4.0, 5.5, 1.0);
    const BarLoad unknown = {static_cast<LoadType>(7), 1.0, 2.0, 1.0, 1.0};
    for (const BarLoad& load : {outside, unknown, Uniform(2.0, 2.0, 1.0)}) {
        EXPECT_FATAL_STOP(AstaIISpostQz(load, u.data(), x.data(), 81), "AstaIIReazQz");
        EXPECT_FATAL_STOP(AstaIISpostQy(load, v.data(), psi.data(), x.data(), 81, 0.0),
                          "AstaIIReazQy");
        EXPECT_FATAL_STOP(AstaIISpostQxx(load, v.data(), psi.data(), x.data(), 81, 0.0),
                          "AstaIIReazQxx");
        const MemberLoadItem item{LoadDirection::Z, load};
        EXPECT_FATAL_STOP(
            LoadDisplacementsE2(&item, 1, v.data(), u.data(), psi.data(), x.data(), 81, 0.0),
            "AstaIIReazQz");
    }
    // A bar of no length has no shape.
    const std::vector<double> none(81, 0.0);
    const double ends[4] = {0.0, 0.0, 1.0, 0.0};
    EXPECT_FATAL_STOP(EndBendingToStations(ends, v.data(), psi.data(), none.data(), 81, 0.0),
                      "EndBendingToStations");
    const double axial[2] = {0.0, 1.0};
    EXPECT_FATAL_STOP(EndAxialToStations(axial, u.data(), none.data(), 81), "EndAxialToStations");
}

} // namespace
} // namespace ruv
