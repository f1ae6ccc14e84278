// Results of a solved case against the statics of continuous beams: two equal spans under a
// uniform load, a propped cantilever under a point load, an elastic middle support, a
// settlement, partial, linear and point loads on a simple span, and an imposed curvature.
#include "analysis/CaseResults.h"
#include "analysis/CombinedLoads.h"
#include "analysis/EquationNumbering.h"
#include "analysis/FixedEndBar.h"
#include "analysis/ResultBlocks.h"
#include "analysis/SupportMoments.h"
#include "model/DataStops.h"
#include "model/ModelScope.h"
#include "model/ModelTables.h"
#include "tests/analysis/CaseFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <optional>
#include <span>
#include <string>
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

// The same bits, or NaN for NaN (which NaN a sum of two gives depends on the order of its
// operands; a NaN fails the case).
bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const bool bothNaN = std::isnan(a[i]) && std::isnan(b[i]);
        if (!bothNaN && std::memcmp(&a[i], &b[i], sizeof(double)) != 0) {
            return false;
        }
    }
    return true;
}

// The element loops as first written: every matrix, node row and block looked up per element.
void referenceSpringForces() {
    const auto springs = PacketRows<SpringRecord>::Stored();
    for (int32_t s = 1; s <= springs.count(); ++s) {
        const std::span<double> all = StoredResultValues(10001000);
        Matrix3 k{};
        int32_t error = 0;
        MatrixE0(springs, k, s, error);
        std::array<double, 3> u{};
        NodeDisplacement(u, FindNodeRow(springs.row(s)->nodeCode));
        std::array<double, 3> distortion{};
        int32_t found = 0;
        SpringDistortionForces(springs, distortion, s, found);
        std::array<double, 3> force{};
        MatVec3(k.data(), u.data(), force.data());
        for (std::size_t d = 0; d < 3; ++d) {
            force[d] += distortion[d];
        }
        if (static_cast<std::size_t>(3 * s) <= all.size() && error == 0) {
            std::copy(force.begin(), force.end(), all.begin() + 3 * (s - 1));
        }
    }
}

void referenceSpringDisplacements() {
    const auto springs = PacketRows<SpringRecord>::Stored();
    for (int32_t s = 1; s <= springs.count(); ++s) {
        const std::span<double> all = StoredResultValues(10002000);
        std::array<double, 3> u{};
        NodeDisplacement(u, FindNodeRow(springs.row(s)->nodeCode));
        if (static_cast<std::size_t>(3 * s) <= all.size()) {
            std::copy(u.begin(), u.end(), all.begin() + 3 * (s - 1));
        }
    }
}

// Node DOFs that are 0 by the model: no restraint code, no link either way, no elastic
// support at the node (node row - 1, DOF 0..2).
std::vector<std::array<bool, 3>> referenceUnrestrained() {
    const auto nodes = PacketRows<NodeRecord>::Stored();
    const std::span<int32_t> table = StoredEquationTable();
    const auto rows = std::min<int32_t>(nodes.count(), static_cast<int32_t>(table.size() / 3));
    std::vector<std::array<bool, 3>> free(static_cast<std::size_t>(std::max(rows, 0)),
                                          {true, true, true});
    const auto clear = [&](int32_t row, int32_t d) {
        if (row >= 1 && row <= rows) {
            free[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(d)] = false;
        }
    };
    for (int32_t i = 1; i <= rows; ++i) {
        for (int32_t d = 0; d < 3; ++d) {
            const int32_t entry = table[static_cast<std::size_t>(3 * (i - 1) + d)];
            if (entry <= 0) {
                clear(i, d);
                clear(-entry, d);
            }
        }
    }
    const auto restraints = PacketRows<NodeRestraint>::Stored();
    for (int32_t r = 1; r <= restraints.count(); ++r) {
        const NodeRestraint n = *restraints.row(r);
        const int32_t codes[3] = {n.dofY, n.dofZ, n.dofXX};
        for (int32_t d = 0; d < 3; ++d) {
            if (codes[d] != NodeRestraint::Free) {
                clear(nodes.findCode(n.nodeCode), d);
            }
        }
    }
    const auto springs = PacketRows<SpringRecord>::Stored();
    const auto constants = PacketRows<SpringConstants>::Stored();
    for (int32_t s = 1; s <= springs.count(); ++s) {
        const std::optional<SpringConstants> k =
            constants.row(constants.findCode(springs.row(s)->linearCode));
        const double stiffness[3] = {k ? k->ky : 1.0, k ? k->kz : 1.0, k ? k->kxx : 1.0};
        for (int32_t d = 0; d < 3; ++d) {
            if (stiffness[d] != 0.0) {
                clear(FindNodeRow(springs.row(s)->nodeCode), d);
            }
        }
    }
    return free;
}

void referenceMemberForces() {
    const auto members = PacketRows<MemberRecord>::Stored();
    for (int32_t m = 1; m <= members.count(); ++m) {
        const std::span<double> all = StoredResultValues(10201000);
        Matrix6 k{};
        int32_t error = 0;
        MatrixE2(members, k, m, error);
        MemberCase scratch;
        const MemberCase& data = MemberCaseOf(members, m, "SollCarE2", scratch);
        if (static_cast<std::size_t>(243 * m) > all.size() || error != 0 || !data.valid) {
            continue;
        }
        std::array<double, 6> u{};
        MemberEndDisplacements(u, data.startRow, data.endRow);
        const bool loaded = !data.loads.empty() || data.hasDistortion;
        std::array<double, 243> fixedEnds{};
        if (loaded) {
            SollCarE2(data.barCase(), fixedEnds.data());
        }
        std::array<double, 243> ends{};
        EndForcesToStations(k.data(), u.data(), ends.data());
        for (std::size_t i = 0; i < ends.size(); ++i) {
            all[243 * static_cast<std::size_t>(m - 1) + i] =
                (loaded ? fixedEnds[i] : 0.0) + ends[i];
        }
        // The moment is 0 at an end that nothing else holds and no node moment loads.
        const std::vector<std::array<bool, 3>> unrestrained = referenceUnrestrained();
        const auto alone = [&](int32_t row) {
            int32_t joined = 0;
            for (int32_t other = 1; other <= members.count(); ++other) {
                const MemberRecord record = *members.row(other);
                const auto nodes = PacketRows<NodeRecord>::Stored();
                joined += (nodes.findCode(record.nodeO) == row ? 1 : 0) +
                          (nodes.findCode(record.nodeX) == row ? 1 : 0);
            }
            std::array<double, 3> load{};
            int32_t found = 0;
            NodeLoad(load, row, found);
            return row >= 1 && static_cast<std::size_t>(row) <= unrestrained.size() &&
                   unrestrained[static_cast<std::size_t>(row - 1)][2] && joined == 1 &&
                   (found == 0 || load[2] == 0.0);
        };
        if (alone(data.startRow)) {
            all[243 * static_cast<std::size_t>(m - 1) + 162] = 0.0;
        }
        if (alone(data.endRow)) {
            all[243 * static_cast<std::size_t>(m - 1) + 242] = 0.0;
        }
    }
}

void referenceNodeElementForces(std::span<double> nodeValues) {
    const auto rowsIn = static_cast<int32_t>(nodeValues.size() / 3);
    const auto add = [&](int32_t nodeRow, const double* forces) {
        if (nodeRow >= 1 && nodeRow <= rowsIn) {
            for (int32_t d = 0; d < 3; ++d) {
                nodeValues[static_cast<std::size_t>(3 * (nodeRow - 1) + d)] += forces[d];
            }
        }
    };
    const auto springs = PacketRows<SpringRecord>::Stored();
    for (int32_t s = 1; s <= springs.count(); ++s) {
        Matrix3 k{};
        int32_t error = 0;
        MatrixE0(springs, k, s, error);
        if (error == 0) {
            const int32_t node = FindNodeRow(springs.row(s)->nodeCode);
            std::array<double, 3> u{};
            NodeDisplacement(u, node);
            std::array<double, 3> force{};
            MatVec3(k.data(), u.data(), force.data());
            add(node, force.data());
        }
    }
    const auto members = PacketRows<MemberRecord>::Stored();
    const auto nodes = PacketRows<NodeRecord>::Stored();
    for (int32_t m = 1; m <= members.count(); ++m) {
        Matrix6 k{};
        int32_t error = 0;
        MatrixE2(members, k, m, error);
        if (error != 0) {
            continue;
        }
        const int32_t start = nodes.findCode(members.row(m)->nodeO);
        const int32_t end = nodes.findCode(members.row(m)->nodeX);
        std::array<double, 6> u{};
        MemberEndDisplacements(u, start, end);
        std::array<double, 6> forces{};
        for (std::size_t i = 0; i < 6; ++i) {
            double sum = 0.0;
            for (std::size_t j = 0; j < 6; ++j) {
                sum += k[6 * j + i] * u[j];
            }
            forces[i] = sum;
        }
        add(start, forces.data());
        add(end, forces.data() + 3);
    }
}

void referenceNodeReactions() {
    const int32_t nodes = PacketRows<NodeRecord>::Stored().count();
    BoxPacketAlloc(nodes * 3 * 8, nodes, 9001000, 0);
    std::vector<double> values(static_cast<std::size_t>(nodes * 3), 0.0);
    NodeLoadTerms(values);
    referenceNodeElementForces(values);
    const std::span<int32_t> table = StoredEquationTable();
    const auto tableRows = static_cast<int32_t>(table.size() / 3);
    const std::vector<double> own = values;
    std::fill(values.begin(), values.end(), 0.0);
    for (int32_t i = 1; i <= nodes; ++i) {
        const auto at = static_cast<std::size_t>(3 * (i - 1));
        const std::array<double, 3> triple = {own[at], own[at + 1], own[at + 2]};
        if (i <= tableRows) {
            AddToMasterNodes(table, values, triple, i);
        } else {
            std::copy(triple.begin(), triple.end(), values.begin() + 3 * (i - 1));
        }
    }
    // No reaction where nothing holds the node.
    const std::vector<std::array<bool, 3>> unrestrained = referenceUnrestrained();
    for (std::size_t i = 0; i < unrestrained.size(); ++i) {
        for (std::size_t d = 0; d < 3; ++d) {
            if (unrestrained[i][d]) {
                values[3 * i + d] = 0.0;
            }
        }
    }
    const int32_t members = PacketRows<MemberRecord>::Stored().count();
    const std::vector<SupportReductionEnds> reductions =
        SupportMomentReductionEndsOfMembers(std::min(members, nodes - 1));
    for (int32_t j = 1; j <= members && j + 1 <= nodes; ++j) {
        const SupportReductionEnds& r = reductions[static_cast<std::size_t>(j - 1)];
        const auto start = static_cast<std::size_t>(3 * (j - 1));
        values[start] += r.deltaV;
        values[start + 2] += r.deltaMs;
        values[start + 3] -= r.deltaV;
        values[start + 5] -= r.deltaMe;
    }
    const std::span<double> block = StoredResultValues(9001000);
    for (std::size_t v = 0; v < std::min(block.size(), values.size()); ++v) {
        block[v] = values[v] == 0.0 ? 0.0 : -values[v];
    }
}

// The blocks the element loops write, and where they stopped.
struct ElementResults {
    std::array<std::vector<double>, 4> blocks;
    std::string stop;
};

// With leftBlocks as a solution runs them: the member forces left from another case, what the
// case does not set cleared at its end.
template <class Run> ElementResults elementResults(const Run& run, bool leftBlocks = false) {
    ElementResults results;
    if (leftBlocks) {
        const std::span<double> forces = StoredResultValues(10201000);
        std::fill(forces.begin(), forces.end(), -7.5);
        ResetCaseBlocksForSolution();
    } else {
        ResetCaseBlocks();
    }
    try {
        const DataStopsFailTheAnalysis stops;
        run();
    } catch (const AnalysisFailure& failure) {
        results.stop = failure.routine;
    }
    ClearUnsetMemberForceRows();
    const int32_t ids[] = {10001000, 10002000, 10201000, 9001000};
    for (std::size_t b = 0; b < 4; ++b) {
        const std::span<double> block = StoredResultValues(ids[b]);
        results.blocks[b].assign(block.begin(), block.end());
    }
    return results;
}

// The element loops with the matrices and node rows kept for the analysis (and the block
// looked up once per loop) give the bits of the loops that looked every one up, inside a model
// scope and outside it: elastic supports with and without distortions, members with transverse,
// axial and couple loads, a point load at an end, imposed strain and curvature, a settlement,
// the reduction of the support moments, unloaded members, and displacements of ±0, NaN and
// infinity, which stop the loops where they always stopped.
TEST_F(CaseResultsTest, KeptElementsGiveTheBitsOfTheLookedUpOnes) {
    const double L = 4.5;
    Beam beam;
    beam.spans = {L, 5.0, 3.75, 4.0};
    beam.restraints = {pinned(1), restraint(2, X, X, F), restraint(3, S, X, F),
                       restraint(4, F, X, F), clamped(5)};
    beam.springKy = 3.0e7;
    beam.springKxx = 2.0e8;
    beam.shearFactor = 1.2;
    putBeam(beam);
    std::vector<SpanRecord> spans = test::spanRows(beam.spans);
    for (SpanRecord& span : spans) {
        span.reductionCoefficient = 0.15;
    }
    test::putSpanTable(spans);
    Document().block.SupportMomentReduction = 1;
    putConditions(2);
    putLoads<MemberLoadRow>(1, {uniformY(1, L, 12000.0),
                                memberLoad(1, MemberLoadRow::DirectionZ, MemberLoadRow::TypeUniform,
                                           0.5, 3.0, 4000.0, 4000.0),
                                memberLoad(2, MemberLoadRow::DirectionXX,
                                           MemberLoadRow::TypeConcentrated, 2.0, 0.0, -3.0e4, 0.0),
                                memberLoad(2, MemberLoadRow::DirectionY,
                                           MemberLoadRow::TypeConcentrated, 5.0, 0.0, 2.0e4, 0.0),
                                memberLoad(3, MemberLoadRow::DirectionY, MemberLoadRow::TypeLinear,
                                           0.5, 3.0, 1000.0, -2500.0)});
    putLoads<MemberDistortionRow>(1, {{2, 1e-4, -0.001}});
    putLoads<NodeLoadRow>(1, {{4, 1.0e4, 0.0, -2.0e3}});
    putLoads<NodeSettlementRow>(1, {{3, 0.004, 0.0, 0.0}});
    putLoads<SpringDistortionRow>(2, {{4, 0.002, 0.0, -0.001}});
    // Each case outside a scope and in a scope of its own, then every case in one scope (as
    // an analysis runs them, the elements kept from case to case).
    for (const bool oneScope : {false, true}) {
        std::optional<ModelScope> analysis;
        if (oneScope) {
            analysis.emplace();
        }
        for (const LoadCoefficients& coefficients :
             {LoadCoefficients{1.0, 0.0}, LoadCoefficients{1.0, 1.5}, LoadCoefficients{0.0, 1.0},
              LoadCoefficients{0.0, 0.0}}) {
            int32_t nonEmpty = 0;
            CombineLoads(coefficients, combined::AllRows, combined::AllRows, nonEmpty);
            const test::CaseSystem system = formSystem();
            AllocResultBlocks();
            const double inf = std::numeric_limits<double>::infinity();
            const double nan = std::numeric_limits<double>::quiet_NaN();
            // The solution, then the solution with one special displacement (node row, DOF).
            struct Spoil {
                int32_t node;
                std::size_t dof;
                double value;
            };
            for (const std::optional<Spoil> spoil :
                 {std::optional<Spoil>{}, std::optional<Spoil>{{3, 0, -0.0}},
                  std::optional<Spoil>{{4, 2, nan}}, std::optional<Spoil>{{2, 1, inf}},
                  std::optional<Spoil>{{5, 0, -inf}}}) {
                const auto displacements = [&] {
                    StoreNodeDisplacements(system.x);
                    if (spoil) {
                        StoredResultValues(
                            9002000)[3 * static_cast<std::size_t>(spoil->node - 1) + spoil->dof] =
                            spoil->value;
                    }
                };
                // Member forces after or before the elastic supports, so that a special value
                // reaches the stops of both.
                for (const bool membersFirst : {false, true}) {
                    const ElementResults expected = elementResults([&] {
                        displacements();
                        if (membersFirst) {
                            referenceMemberForces();
                        }
                        referenceSpringForces();
                        referenceSpringDisplacements();
                        if (!membersFirst) {
                            referenceMemberForces();
                        }
                        referenceNodeReactions();
                    });
                    const auto current = [&] {
                        displacements();
                        if (membersFirst) {
                            MemberForces();
                        }
                        SpringForces();
                        SpringDisplacements();
                        if (!membersFirst) {
                            MemberForces();
                        }
                        NodeReactions();
                    };
                    const auto same = [&](const ElementResults& got, const char* where) {
                        EXPECT_EQ(got.stop, expected.stop) << where;
                        for (std::size_t b = 0; b < 4; ++b) {
                            EXPECT_TRUE(sameBits(got.blocks[b], expected.blocks[b]))
                                << where << " block " << b << " spoil "
                                << (spoil ? spoil->node : 0);
                        }
                    };
                    if (oneScope) {
                        same(elementResults(current), "one scope");
                        continue;
                    }
                    same(elementResults(current), "outside a scope");
                    same(elementResults(current, true), "blocks left from another case");
                    const ModelScope scope;
                    same(elementResults(current), "first case of a scope");
                    same(elementResults(current), "kept elements");
                    same(elementResults(current, true), "kept elements, blocks left");
                }
            }
        }
    }
}

} // namespace
} // namespace ruv
