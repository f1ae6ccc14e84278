// Results of a solved case against the statics of continuous beams: two equal spans under a
// uniform load, a propped cantilever under a point load, an elastic middle support, a
// settlement, partial, linear and point loads on a simple span, and an imposed curvature.
#include "analysis/CaseResults.h"
#include "analysis/CombinedLoads.h"
#include "analysis/ResultBlocks.h"
#include "analysis/SupportMoments.h"
#include "tests/analysis/CaseFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

namespace ruv {
namespace {

using test::Beam;
using test::clamped;
using test::pinned;
using test::restraint;
using test::table;

constexpr int32_t F = NodeRestraint::Free;
constexpr int32_t X = NodeRestraint::Fixed;
constexpr int32_t S = NodeRestraint::Prescribed; // a settlement

constexpr std::size_t N81 = 81;

class CaseResultsTest : public test::CaseStore {
protected:
    // Combines with the given coefficients, solves and writes every result of the case.
    test::CaseSystem solve(const LoadCoefficients& coefficients) {
        int32_t nonEmpty = 0;
        CombineLoads(coefficients, combined::AllRows, combined::AllRows, nonEmpty);
        test::CaseSystem system = formSystem();
        AllocResultBlocks();
        ResetCaseBlocks();
        StoreNodeDisplacements(system.x);
        ElementForces();
        ElementDisplacements();
        NodeReactions();
        EXPECT_TRUE(CaseResultsFinite());
        return system;
    }

    static std::vector<double> rowOf(int32_t id, int32_t row, std::size_t values) {
        const auto all = table<double>(id);
        const auto from = static_cast<std::size_t>(row - 1) * values;
        return std::vector<double>(all.begin() + static_cast<std::ptrdiff_t>(from),
                                   all.begin() + static_cast<std::ptrdiff_t>(from + values));
    }
    // Component c (0 V, 1 N, 2 M) of member m at station k (1..81).
    static double force(int32_t m, int32_t c, int32_t k) {
        return rowOf(10201000, m,
                     3 * N81)[static_cast<std::size_t>(c) * N81 + static_cast<std::size_t>(k - 1)];
    }
    static double displacement(int32_t m, int32_t c, int32_t k) {
        return rowOf(10202000, m,
                     3 * N81)[static_cast<std::size_t>(c) * N81 + static_cast<std::size_t>(k - 1)];
    }
    static double deformation(int32_t m, int32_t c, int32_t k) {
        return rowOf(10204000, m,
                     2 * N81)[static_cast<std::size_t>(c) * N81 + static_cast<std::size_t>(k - 1)];
    }
    static std::vector<double> reaction(int32_t node) { return rowOf(9001000, node, 3); }
};

constexpr int32_t V = 0;
constexpr int32_t N = 1;
constexpr int32_t M = 2;

TEST_F(CaseResultsTest, TwoEqualSpansUnderAUniformLoad) {
    const double L = 6.0;
    const double q = 15000.0;
    Beam beam;
    beam.spans = {L, L};
    beam.restraints = {pinned(1), pinned(2), pinned(3)};
    putBeam(beam);
    putConditions(1);
    putLoads<MemberLoadRow>(1, {uniformY(1, L, q), uniformY(2, L, q)});
    solve({1.0});

    const double tolF = 1e-9 * q * L;
    const double tolM = 1e-9 * q * L * L;
    // Support moment -qL^2/8 on both sides of the middle support.
    EXPECT_NEAR(force(1, M, 81), -q * L * L / 8, tolM);
    EXPECT_NEAR(force(2, M, 1), -q * L * L / 8, tolM);
    EXPECT_NEAR(force(1, M, 1), 0.0, tolM);
    EXPECT_NEAR(force(2, M, 81), 0.0, tolM);
    // Largest span moment 9qL^2/128 at 3L/8 from the end support (station 31).
    EXPECT_NEAR(force(1, M, 31), 9 * q * L * L / 128, tolM);
    EXPECT_NEAR(force(2, M, 51), 9 * q * L * L / 128, tolM);
    EXPECT_NEAR(force(1, N, 41), 0.0, tolF);

    // Reactions 3qL/8, 5qL/4, 3qL/8 in the sense of the load; their sum is the load.
    const double expected[3] = {3 * q * L / 8, 5 * q * L / 4, 3 * q * L / 8};
    double sum = 0.0;
    for (int32_t node = 1; node <= 3; ++node) {
        const std::vector<double> r = reaction(node);
        EXPECT_NEAR(r[0], expected[node - 1], tolF) << node;
        EXPECT_NEAR(r[2], 0.0, tolM) << "free rotation, residual of equilibrium " << node;
        sum += r[0];
    }
    EXPECT_NEAR(sum, 2 * q * L, tolF);

    // The internal forces at the supports are the member end forces the reactions balance.
    EXPECT_NEAR(force(1, V, 1), reaction(1)[0], tolF);
    EXPECT_NEAR(force(2, V, 1) - force(1, V, 81), reaction(2)[0], tolF);
    EXPECT_NEAR(-force(2, V, 81), reaction(3)[0], tolF);

    // Each span deflects as a propped cantilever: q L^4 / (192 E J) at mid-span; no
    // deflection over the supports; the curvature is M / EJ.
    const double EJ = beam.E * beam.J;
    EXPECT_NEAR(displacement(1, 0, 41), q * L * L * L * L / (192 * EJ), 1e-12);
    EXPECT_NEAR(displacement(2, 0, 41), q * L * L * L * L / (192 * EJ), 1e-12);
    EXPECT_NEAR(displacement(1, 0, 81), 0.0, 1e-15);
    EXPECT_NEAR(displacement(1, 2, 81), 0.0, 1e-15); // zero rotation over the middle support
    // At the end support the beam falls towards the span (dy/dz > 0): the rotation about X,
    // minus the slope, is negative there.
    EXPECT_NEAR(displacement(1, 2, 1), -q * L * L * L / (48 * EJ), 1e-12);
    EXPECT_NEAR(rowOf(9002000, 1, 3)[2], -q * L * L * L / (48 * EJ), 1e-12);
    EXPECT_NEAR(deformation(1, 0, 81), -q * L * L / (8 * EJ), 1e-15);
    EXPECT_NEAR(deformation(1, 1, 41), 0.0, 1e-15);
}

// Clamped at node 1, on a roller at node 2, P at mid-span: fixed-end moment -3PL/16,
// reactions 11P/16 and 5P/16, span moment 5PL/32 under the load.
TEST_F(CaseResultsTest, ProppedCantileverUnderAPointLoad) {
    const double L = 4.0;
    const double P = 80000.0;
    Beam beam;
    beam.spans = {L};
    beam.restraints = {clamped(1), pinned(2)};
    putBeam(beam);
    putConditions(1);
    putLoads<MemberLoadRow>(1, {memberLoad(1, MemberLoadRow::DirectionY,
                                           MemberLoadRow::TypeConcentrated, L / 2, 0.0, P, 0.0)});
    solve({1.0});

    const double tol = 1e-9 * P * L;
    EXPECT_NEAR(force(1, M, 1), -3 * P * L / 16, tol);
    EXPECT_NEAR(force(1, M, 41), 5 * P * L / 32, tol);
    EXPECT_NEAR(force(1, M, 81), 0.0, tol);
    EXPECT_NEAR(force(1, V, 41), 11 * P / 16, tol);
    EXPECT_NEAR(force(1, V, 42), -5 * P / 16, tol);
    EXPECT_NEAR(reaction(1)[0], 11 * P / 16, tol);
    EXPECT_NEAR(reaction(2)[0], 5 * P / 16, tol);
    // The clamp takes the end moment of the member (hogging, so negative).
    EXPECT_NEAR(reaction(1)[2], -3 * P * L / 16, tol);
    EXPECT_NEAR(reaction(2)[2], 0.0, tol);
}

// Two spans whose middle support is an elastic support of stiffness k: the support takes
// R = d0 / (1/k + (2L)^3 / 48EJ), d0 = 5 q (2L)^4 / 384EJ the deflection without it.
TEST_F(CaseResultsTest, ElasticMiddleSupportTakesItsShareOfTheLoad) {
    const double L = 5.0;
    const double q = 10000.0;
    const double k = 2.0e7;
    Beam beam;
    beam.spans = {L, L};
    beam.restraints = {pinned(1), restraint(2, F, X, F), pinned(3)};
    beam.springKy = k;
    putBeam(beam);
    putConditions(1);
    putLoads<MemberLoadRow>(1, {uniformY(1, L, q), uniformY(2, L, q)});
    solve({1.0});

    const double EJ = beam.E * beam.J;
    const double d0 = 5 * q * std::pow(2 * L, 4) / (384 * EJ);
    const double R = d0 / (1 / k + std::pow(2 * L, 3) / (48 * EJ));
    const double tol = 1e-8 * q * L;
    const std::vector<double> spring = rowOf(10001000, 2, 3);
    EXPECT_NEAR(spring[0], R, tol);
    EXPECT_NEAR(rowOf(10002000, 2, 3)[0], R / k, 1e-12);
    EXPECT_NEAR(reaction(2)[0], 0.0, tol); // a free DOF: equilibrium, not a reaction
    EXPECT_NEAR(reaction(1)[0], (2 * q * L - R) / 2, tol);
    EXPECT_NEAR(reaction(3)[0], (2 * q * L - R) / 2, tol);
    EXPECT_NEAR(force(1, M, 81), (2 * q * L - R) / 2 * L - q * L * L / 2, 1e-8 * q * L * L);
}

// Two spans, no load, the middle support settles by d: it pulls the beam down with
// 6EJd/L^3, the support moment is +3EJd/L^2, the end supports push with 3EJd/L^3 each.
TEST_F(CaseResultsTest, SettlementOfTheMiddleSupport) {
    const double L = 5.0;
    const double d = 0.01;
    Beam beam;
    beam.spans = {L, L};
    beam.restraints = {pinned(1), restraint(2, S, X, F), pinned(3)};
    putBeam(beam);
    putConditions(1);
    putLoads<NodeSettlementRow>(1, {{2, d / 2, 0.0, 0.0}});
    solve({2.0}); // the coefficient scales the settlement too

    const double EJ = beam.E * beam.J;
    const double tol = 1e-8 * EJ * d / (L * L * L);
    EXPECT_NEAR(rowOf(9002000, 2, 3)[0], d, 1e-15);
    EXPECT_NEAR(force(1, M, 81), 3 * EJ * d / (L * L), tol * L);
    EXPECT_NEAR(force(2, M, 1), 3 * EJ * d / (L * L), tol * L);
    EXPECT_NEAR(reaction(1)[0], 3 * EJ * d / (L * L * L), tol);
    EXPECT_NEAR(reaction(2)[0], -6 * EJ * d / (L * L * L), tol);
    EXPECT_NEAR(reaction(3)[0], 3 * EJ * d / (L * L * L), tol);
    EXPECT_NEAR(displacement(1, 0, 81), d, 1e-15);
    EXPECT_NEAR(displacement(2, 0, 1), d, 1e-15);
}

// A simple span: reactions and the moment at mid-span from the statics of the load alone.
TEST_F(CaseResultsTest, PartialLinearAndPointLoadsOnASimpleSpan) {
    struct Case {
        const char* name;
        uint8_t type;
        double a, b, q1, q2;
    };
    const Case cases[] = {
        {"uniform over the whole span", MemberLoadRow::TypeUniform, 0.0, 5.0, 8000.0, 8000.0},
        {"partial uniform", MemberLoadRow::TypeUniform, 1.0, 3.0, 8000.0, 8000.0},
        {"linear", MemberLoadRow::TypeLinear, 2.0, 4.0, 1000.0, 3000.0},
        {"linear over the whole span", MemberLoadRow::TypeLinear, 0.0, 5.0, 0.0, 6000.0},
        {"point", MemberLoadRow::TypeConcentrated, 1.5, 0.0, 50000.0, 0.0},
    };
    const double L = 5.0;
    const double x = L / 2; // station 41
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxPacketListFree(TheStore());
        BoxPacketListInit(TheStore());
        Beam beam;
        beam.spans = {L};
        beam.restraints = {pinned(1), pinned(2)};
        beam.shearFactor = 1.2; // statics hold with shear deformation as well
        putBeam(beam);
        putConditions(1);
        putLoads<MemberLoadRow>(
            1, {memberLoad(1, MemberLoadRow::DirectionY, c.type, c.a, c.b, c.q1, c.q2)});
        solve({1.0});

        // Total, its lever arm from the start node, and the moment about x of the part of the
        // load left of x.
        double total = 0.0, arm = 0.0, leftMoment = 0.0;
        if (c.type == MemberLoadRow::TypeConcentrated) {
            total = c.q1;
            arm = c.a;
            leftMoment = x > c.a ? c.q1 * (x - c.a) : 0.0;
        } else {
            const double span = c.b - c.a;
            total = (c.q1 + c.q2) * span / 2;
            arm = c.a + span * (c.q1 + 2 * c.q2) / (3 * (c.q1 + c.q2));
            const double k = (c.q2 - c.q1) / span;
            const double inside = std::clamp(x - c.a, 0.0, span); // loaded part left of x
            const double qEnd = c.q1 + k * inside;
            // The loaded part left of x as a trapezoid, moment about x.
            const double partTotal = (c.q1 + qEnd) * inside / 2;
            const double partArm =
                inside > 0 ? c.a + inside * (c.q1 + 2 * qEnd) / (3 * (c.q1 + qEnd)) : 0.0;
            leftMoment = partTotal * (x - partArm);
        }
        const double rEnd = total * arm / L;
        const double rStart = total - rEnd;
        const double tol = 1e-9 * std::abs(total) * L;
        EXPECT_NEAR(reaction(1)[0], rStart, tol);
        EXPECT_NEAR(reaction(2)[0], rEnd, tol);
        EXPECT_NEAR(reaction(1)[0] + reaction(2)[0], total, tol);
        EXPECT_NEAR(force(1, M, 41), rStart * x - leftMoment, tol);
        EXPECT_NEAR(force(1, M, 1), 0.0, tol);
        EXPECT_NEAR(force(1, M, 81), 0.0, tol);
        EXPECT_NEAR(force(1, V, 1), rStart, tol);
    }
}

TEST_F(CaseResultsTest, ImposedCurvatureOfAClampedMemberGivesMomentOnly) {
    const double kappa = 0.002;
    Beam beam;
    beam.spans = {4.0};
    beam.restraints = {clamped(1), clamped(2)};
    putBeam(beam);
    putConditions(1);
    putLoads<MemberDistortionRow>(1, {{1, 0.0, kappa}});
    solve({1.0});

    const double EJ = beam.E * beam.J;
    for (int32_t k : {1, 20, 41, 81}) {
        EXPECT_NEAR(force(1, M, k), -EJ * kappa, 1e-9 * EJ * kappa) << k;
        EXPECT_NEAR(force(1, V, k), 0.0, 1e-9 * EJ * kappa) << k;
        EXPECT_NEAR(displacement(1, 0, k), 0.0, 1e-15) << k;
        EXPECT_NEAR(deformation(1, 0, k), 0.0, 1e-15) << k;
    }
    EXPECT_NEAR(reaction(1)[2], -EJ * kappa, 1e-9 * EJ * kappa);
    EXPECT_NEAR(reaction(2)[2], EJ * kappa, 1e-9 * EJ * kappa);
}

// A node whose y shares the equation of another node's y: it shows that node's displacement,
// and the reaction of the shared equation is gathered on the node that owns it.
TEST_F(CaseResultsTest, LinkedDeflectionSharesTheDisplacementAndTheReaction) {
    const double L = 4.0;
    const double P = 1000.0;
    Beam beam;
    beam.spans = {L, L};
    // Node 3's y follows node 1's, which is fixed: the beam rests on nodes 1, 2 and 3.
    beam.restraints = {pinned(1), pinned(2), restraint(3, -1, X, F)};
    putBeam(beam);
    putConditions(1);
    putLoads<NodeLoadRow>(1, {{3, 0.0, 0.0, 0.0}});
    putLoads<MemberLoadRow>(1, {memberLoad(2, MemberLoadRow::DirectionY,
                                           MemberLoadRow::TypeConcentrated, L / 2, 0.0, P, 0.0)});
    solve({1.0});

    EXPECT_EQ(rowOf(9002000, 3, 3)[0], rowOf(9002000, 1, 3)[0]);
    EXPECT_EQ(reaction(3)[0], 0.0);
    double sum = 0.0;
    for (int32_t node = 1; node <= 3; ++node) {
        sum += reaction(node)[0];
    }
    EXPECT_NEAR(sum, P, 1e-9 * P);
}

// With the support-moment reduction on, the reactions match the reduced member forces: a
// coefficient b at the middle support of two equal spans gives (3 + b) qL/8 at the ends.
TEST_F(CaseResultsTest, ReactionsFollowTheReducedSupportMoment) {
    const double L = 6.0;
    const double q = 15000.0;
    const double beta = 0.15;
    Beam beam;
    beam.spans = {L, L};
    beam.restraints = {pinned(1), pinned(2), pinned(3)};
    putBeam(beam);
    std::vector<SpanRecord> spans = test::spanRows({L, L});
    spans[1].reductionCoefficient = beta;
    test::putSpanTable(spans);
    Document().block.SupportMomentReduction = 1;
    putConditions(1);
    putLoads<MemberLoadRow>(1, {uniformY(1, L, q), uniformY(2, L, q)});
    solve({1.0});
    SupportMomentReduction();

    const double tolF = 1e-9 * q * L;
    EXPECT_NEAR(force(1, M, 81), -(1 - beta) * q * L * L / 8, tolF * L);
    EXPECT_NEAR(reaction(1)[0], (3 + beta) * q * L / 8, tolF);
    EXPECT_NEAR(reaction(2)[0], (5 - beta) * q * L / 4, tolF);
    EXPECT_NEAR(reaction(3)[0], (3 + beta) * q * L / 8, tolF);
    EXPECT_NEAR(force(1, V, 1), reaction(1)[0], tolF);
    EXPECT_NEAR(force(2, V, 1) - force(1, V, 81), reaction(2)[0], tolF);
    EXPECT_NEAR(-force(2, V, 81), reaction(3)[0], tolF);
}

} // namespace
} // namespace ruv
