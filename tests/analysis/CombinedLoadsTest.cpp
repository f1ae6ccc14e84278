// Loads of one case: combining the load conditions by their coefficients, the selectors of one
// node or one member, self-weight rows, fixed-end forces, and the right-hand side with imposed
// settlements against closed forms of the propped cantilever.
#include "analysis/CombinedLoads.h"
#include "tests/analysis/CaseFixture.h"

#include <gtest/gtest.h>

#include <cmath>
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

class CombinedLoadsTest : public test::CaseStore {
protected:
    // Three nodes, two 4 m spans, simple supports.
    void putTwoSpans() {
        Beam beam;
        beam.spans = {4.0, 4.0};
        beam.restraints = {pinned(1), pinned(2), pinned(3)};
        putBeam(beam);
    }
    static int32_t rows(int32_t id) {
        int32_t count = -1;
        table<std::byte>(id, &count);
        return count;
    }
};

TEST_F(CombinedLoadsTest, SumsEveryConditionWithItsCoefficientAndDropsUnknownCodes) {
    putTwoSpans();
    putConditions(2);
    putLoads<NodeLoadRow>(1, {{2, 10.0, 20.0, 30.0}, {99, 1.0, 1.0, 1.0}});
    putLoads<NodeLoadRow>(2, {{2, 4.0, 5.0, 6.0}});
    putLoads<NodeLoadRow>(3, {{1, 7.0, 7.0, 7.0}}); // beyond the job's two conditions
    putLoads<NodeSettlementRow>(2, {{1, 0.01, 0.0, 0.002}});
    putLoads<SpringDistortionRow>(1, {{3, 0.0, 0.0, 0.004}});

    int32_t nonEmpty = -1;
    CombineLoads({1.35, 1.5, 2.0}, combined::AllRows, combined::AllRows, nonEmpty);
    EXPECT_EQ(nonEmpty, 1);

    const auto loads = table<NodeLoadRow>(combined::NodeLoads);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].nodeCode, 2);
    EXPECT_DOUBLE_EQ(loads[0].fy, 1.35 * 10.0 + 1.5 * 4.0);
    EXPECT_DOUBLE_EQ(loads[0].fz, 1.35 * 20.0 + 1.5 * 5.0);
    EXPECT_DOUBLE_EQ(loads[0].mxx, 1.35 * 30.0 + 1.5 * 6.0);
    EXPECT_EQ(rows(combined::NodeLoads), 1);

    const auto settlements = table<NodeSettlementRow>(combined::Settlements);
    ASSERT_EQ(settlements.size(), 1u);
    EXPECT_EQ(settlements[0].nodeCode, 1);
    EXPECT_DOUBLE_EQ(settlements[0].sy, 1.5 * 0.01);
    EXPECT_DOUBLE_EQ(settlements[0].sxx, 1.5 * 0.002);

    const auto distortions = table<SpringDistortionRow>(combined::SpringDistortions);
    ASSERT_EQ(distortions.size(), 1u);
    EXPECT_EQ(distortions[0].nodeCode, 3);
    EXPECT_DOUBLE_EQ(distortions[0].dxx, 1.35 * 0.004);
}

TEST_F(CombinedLoadsTest, ZeroCoefficientsGiveEmptyTablesEvenWithLoadsAndSelfWeight) {
    putTwoSpans();
    putConditions(1);
    putLoads<AccelerationRatioRow>(1, {{1.0, 0.0}});
    putLoads<NodeLoadRow>(1, {{2, 10.0, 0.0, 0.0}});
    putLoads<MemberLoadRow>(1, {uniformY(1, 4.0, 1000.0)});
    putLoads<MemberDistortionRow>(1, {{1, 0.0, 0.001}});

    int32_t nonEmpty = -1;
    CombineLoads({0.0}, combined::AllRows, combined::AllRows, nonEmpty);
    EXPECT_EQ(nonEmpty, 0);
    for (int32_t id : {combined::NodeLoads, combined::Settlements, combined::SpringDistortions,
                       combined::MemberLoads, combined::MemberDistortions}) {
        EXPECT_TRUE(test::present(id)) << id;
        EXPECT_EQ(rows(id), 0) << id;
    }
}

TEST_F(CombinedLoadsTest, SelfWeightRowsComeFirstThenScaledMemberLoads) {
    putTwoSpans();
    putConditions(2);
    putLoads<AccelerationRatioRow>(1, {{1.0, 0.5}});
    putLoads<AccelerationRatioRow>(2, {{0.2, 0.0}});
    putLoads<MemberLoadRow>(1, {memberLoad(2, MemberLoadRow::DirectionY, MemberLoadRow::TypeLinear,
                                           1.0, 3.0, 100.0, 300.0),
                                uniformY(7, 4.0, 5.0)}); // member 7 does not exist
    putLoads<MemberDistortionRow>(1, {{2, 0.001, 0.01}});
    putLoads<MemberDistortionRow>(2, {{2, 0.002, 0.03}});

    int32_t nonEmpty = 0;
    CombineLoads({1.35, 1.5}, combined::AllRows, combined::AllRows, nonEmpty);
    EXPECT_EQ(nonEmpty, 1);

    const double w = 0.15 * 25000.0; // A times the unit weight, N/m
    const double ay = 1.35 * 1.0 + 1.5 * 0.2;
    const double az = 1.35 * 0.5;
    const auto loads = table<MemberLoadRow>(combined::MemberLoads);
    ASSERT_EQ(loads.size(), 5u);
    for (int32_t m = 0; m < 2; ++m) {
        const MemberLoadRow y = loads[static_cast<std::size_t>(2 * m)];
        const MemberLoadRow z = loads[static_cast<std::size_t>(2 * m + 1)];
        EXPECT_EQ(y.memberCode, m + 1);
        EXPECT_EQ(y.direction, MemberLoadRow::DirectionY);
        EXPECT_EQ(y.type, MemberLoadRow::TypeUniform);
        EXPECT_EQ(y.mode, MemberLoadRow::ModeWholeMember);
        EXPECT_EQ(y.reference, MemberLoadRow::ReferenceRelative);
        EXPECT_DOUBLE_EQ(y.z1, 0.0);
        EXPECT_DOUBLE_EQ(y.z2, 4.0);
        EXPECT_DOUBLE_EQ(y.q1, ay * w);
        EXPECT_DOUBLE_EQ(y.q2, ay * w);
        EXPECT_EQ(z.direction, MemberLoadRow::DirectionZ);
        EXPECT_DOUBLE_EQ(z.q1, az * w);
    }
    EXPECT_EQ(loads[4].memberCode, 2);
    EXPECT_EQ(loads[4].type, MemberLoadRow::TypeLinear);
    EXPECT_DOUBLE_EQ(loads[4].z1, 1.0);
    EXPECT_DOUBLE_EQ(loads[4].z2, 3.0);
    EXPECT_DOUBLE_EQ(loads[4].q1, 135.0);
    EXPECT_DOUBLE_EQ(loads[4].q2, 405.0);

    const auto distortions = table<MemberDistortionRow>(combined::MemberDistortions);
    ASSERT_EQ(distortions.size(), 1u);
    EXPECT_EQ(distortions[0].memberCode, 2);
    EXPECT_DOUBLE_EQ(distortions[0].axialStrain, 1.35 * 0.001 + 1.5 * 0.002);
    EXPECT_DOUBLE_EQ(distortions[0].curvature, 1.35 * 0.01 + 1.5 * 0.03);
}

TEST_F(CombinedLoadsTest, SelectorsKeepTheRowsOfOneNodeOrOneMember) {
    struct Case {
        int32_t node;
        int32_t member;
        int32_t nodeLoads, settlements, distortions, memberLoads, memberDistortions;
        int32_t nonEmpty;
    };
    const Case cases[] = {
        {-1, -1, 2, 1, 2, 3, 1, 1}, // everything: two self-weight rows and the input row
        {2, 0, 1, 0, 1, 0, 0, 1},   // node 2 and support 2 only; no member rows at all
        {1, 0, 0, 1, 0, 0, 0, 1},   // node 1: its settlement
        {0, 2, 0, 0, 0, 1, 1, 1},   // member 2: its self-weight row and its distortion
        {0, 1, 0, 0, 0, 2, 0, 1},   // member 1: self-weight and its own load
        {0, 0, 0, 0, 0, 0, 0, 0},   // nothing
        {9, 9, 0, 0, 0, 0, 0, 0},   // rows that do not exist keep nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "selectors " << c.node << ", " << c.member);
        BoxPacketListFree(TheStore());
        BoxPacketListInit(TheStore());
        putTwoSpans();
        putConditions(1);
        putLoads<AccelerationRatioRow>(1, {{1.0, 0.0}});
        putLoads<NodeLoadRow>(1, {{2, 10.0, 0.0, 0.0}, {3, 5.0, 0.0, 0.0}});
        putLoads<NodeSettlementRow>(1, {{1, 0.01, 0.0, 0.0}});
        putLoads<SpringDistortionRow>(1, {{2, 0.0, 0.0, 0.001}, {3, 0.0, 0.0, 0.002}});
        putLoads<MemberLoadRow>(1, {uniformY(1, 4.0, 1000.0)});
        putLoads<MemberDistortionRow>(1, {{2, 0.0, 0.001}});

        int32_t nonEmpty = -1;
        CombineLoads({1.0}, c.node, c.member, nonEmpty);
        EXPECT_EQ(nonEmpty, c.nonEmpty);
        EXPECT_EQ(rows(combined::NodeLoads), c.nodeLoads);
        EXPECT_EQ(rows(combined::Settlements), c.settlements);
        EXPECT_EQ(rows(combined::SpringDistortions), c.distortions);
        EXPECT_EQ(rows(combined::MemberLoads), c.memberLoads);
        EXPECT_EQ(rows(combined::MemberDistortions), c.memberDistortions);
        if (c.node == 2) {
            EXPECT_EQ(table<NodeLoadRow>(combined::NodeLoads)[0].nodeCode, 2);
            EXPECT_EQ(table<SpringDistortionRow>(combined::SpringDistortions)[0].nodeCode, 2);
        }
        if (c.member >= 1) {
            for (const MemberLoadRow& row : table<MemberLoadRow>(combined::MemberLoads)) {
                EXPECT_EQ(row.memberCode, c.member);
            }
        }
    }
}

TEST_F(CombinedLoadsTest, ElementsOfAnotherClassStopTheProgram) {
    putTwoSpans();
    putConditions(1);
    std::vector<MemberRecord> members = table<MemberRecord>(MemberRecord::Packet);
    members[1].memberClass = MemberRecord::ClassNonLinear;
    put(members);
    int32_t nonEmpty = 0;
    EXPECT_FATAL_STOP(CombineLoads({1.0}, -1, -1, nonEmpty), "*");
    std::array<double, 6> forces{};
    int32_t found = 0;
    EXPECT_FATAL_STOP(MemberFixedEndForces(PacketRows<MemberRecord>::Stored(), forces, 2, found),
                      "*");

    std::vector<SpringRecord> springs = table<SpringRecord>(SpringRecord::Packet);
    springs[0].springClass = 2;
    put(springs);
    std::array<double, 3> force{};
    EXPECT_FATAL_STOP(SpringDistortionForces(PacketRows<SpringRecord>::Stored(), force, 1, found),
                      "*");
}

TEST_F(CombinedLoadsTest, FixedEndForcesAreWhatTheEndsExertOnTheMember) {
    putTwoSpans();
    putConditions(1);
    const double q = 12000.0;
    const double L = 4.0;
    const double EJ = 30.0e9 * 0.003125;
    const double EA = 30.0e9 * 0.15;
    putLoads<MemberLoadRow>(1, {uniformY(1, L, q)});
    putLoads<MemberDistortionRow>(1, {{2, 0.0002, 0.001}});
    int32_t nonEmpty = 0;
    CombineLoads({1.0}, -1, -1, nonEmpty);

    const auto members = PacketRows<MemberRecord>::Stored();
    std::array<double, 6> f{};
    int32_t found = 0;
    MemberFixedEndForces(members, f, 1, found);
    EXPECT_EQ(found, 1);
    // The ends hold the member up with qL/2 each (towards -Y) and oppose the end rotations
    // with the fixed-end moments qL^2/12.
    const double expected1[6] = {-q * L / 2, 0.0, q * L * L / 12, -q * L / 2, 0.0, -q * L * L / 12};
    for (int32_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(f[static_cast<std::size_t>(i)], expected1[i], 1e-9 * q * L * L) << i;
    }

    MemberFixedEndForces(members, f, 2, found);
    EXPECT_EQ(found, 1);
    const double expected2[6] = {0.0, EA * 0.0002, EJ * 0.001, 0.0, -EA * 0.0002, -EJ * 0.001};
    for (int32_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(f[static_cast<std::size_t>(i)], expected2[i], 1e-9 * EA * 0.0002) << i;
    }

    // Without loads nor distortion: nothing found, zeros.
    CombineLoads({0.0}, -1, -1, nonEmpty);
    MemberFixedEndForces(members, f, 1, found);
    EXPECT_EQ(found, 0);
    for (double v : f) {
        EXPECT_EQ(v, 0.0);
    }
}

// Propped cantilever, clamped at node 1, on a roller at node 2: one equation, the rotation of
// node 2, which under a uniform load is q L^3 / (48 E J) (the rotation turns Y towards Z).
TEST_F(CombinedLoadsTest, LoadVectorOfAProppedCantilever) {
    Beam beam;
    beam.spans = {5.0};
    beam.restraints = {clamped(1), pinned(2)};
    putBeam(beam);
    putConditions(1);
    const double q = 20000.0;
    putLoads<MemberLoadRow>(1, {uniformY(1, 5.0, q)});
    int32_t nonEmpty = 0;
    CombineLoads({1.0}, -1, -1, nonEmpty);

    const test::CaseSystem system = formSystem();
    ASSERT_EQ(system.formed.neq, 1);
    const double L = 5.0;
    const double EJ = beam.E * beam.J;
    EXPECT_NEAR(system.rhs[0], -q * L * L / 12, 1e-9 * q * L * L);
    EXPECT_NEAR(system.x[0], q * L * L * L / (48 * EJ), 1e-12);
}

TEST_F(CombinedLoadsTest, NodeLoadsEnterWithTheirSignReversedAndFixedDofsAreDropped) {
    Beam beam;
    beam.spans = {3.0};
    beam.restraints = {clamped(1), restraint(2, F, X, F)}; // a cantilever
    putBeam(beam);
    putConditions(1);
    putLoads<NodeLoadRow>(1, {{2, 1000.0, 500.0, 200.0}, {1, 9.0, 9.0, 9.0}});
    int32_t nonEmpty = 0;
    CombineLoads({2.0}, -1, -1, nonEmpty);

    const test::CaseSystem system = formSystem();
    ASSERT_EQ(system.formed.neq, 2); // y and xx of node 2
    EXPECT_DOUBLE_EQ(system.rhs[0], -2000.0);
    EXPECT_DOUBLE_EQ(system.rhs[1], -400.0);
    // Tip of a cantilever under P and C: v = P L^3/3EJ - C L^2/2EJ (a couple about X turning
    // Y towards Z lifts the tip), theta = -P L^2/2EJ + C L/EJ.
    const double EJ = beam.E * beam.J;
    const double L = 3.0;
    const double P = 2000.0;
    const double C = 400.0;
    EXPECT_NEAR(system.x[0], P * L * L * L / (3 * EJ) - C * L * L / (2 * EJ), 1e-12);
    EXPECT_NEAR(system.x[1], -P * L * L / (2 * EJ) + C * L / EJ, 1e-12);
}

// A member clamped against rotation at node 1, with both deflections prescribed: the cross term
// of the two prescribed DOFs moves to both right-hand sides and each solves to its settlement;
// the free rotation of node 2 follows the differential settlement, -3 (v2 - v1) / (2 L).
TEST_F(CombinedLoadsTest, PrescribedDeflectionsSolveToTheirSettlements) {
    Beam beam;
    beam.spans = {4.0};
    beam.restraints = {restraint(1, S, X, X), restraint(2, S, X, F)};
    putBeam(beam);
    putConditions(1);
    putLoads<NodeSettlementRow>(1, {{1, 0.01, 0.0, 0.5}, {2, -0.02, 0.3, 0.0}});
    int32_t nonEmpty = 0;
    CombineLoads({1.0}, -1, -1, nonEmpty);

    double value = -1.0;
    PrescribedValue(value, 1, 2);
    EXPECT_DOUBLE_EQ(value, -0.02);
    PrescribedValue(value, 3, 7);
    EXPECT_EQ(value, 0.0);

    const test::CaseSystem system = formSystem();
    ASSERT_EQ(system.formed.neq, 3); // y of node 1, y and xx of node 2
    EXPECT_NEAR(system.x[0], 0.01, 1e-15);
    EXPECT_NEAR(system.x[1], -0.02, 1e-15);
    // The settlements of z and xx of node 1 fall on DOFs that are not prescribed: no effect.
    EXPECT_NEAR(system.x[2], -3.0 * (-0.02 - 0.01) / (2 * 4.0), 1e-12);

    // The prescribed rows and columns are unit rows: nothing of them is left off the diagonal.
    const test::Dense k = expand(system.profile, system.formed.addresses);
    EXPECT_EQ(k[0][0], 1.0);
    EXPECT_EQ(k[0][1], 0.0);
    EXPECT_EQ(k[0][2], 0.0);
    EXPECT_EQ(k[1][2], 0.0);
    EXPECT_DOUBLE_EQ(system.rhs[0], -0.01);
    EXPECT_DOUBLE_EQ(system.rhs[1], 0.02);
}

TEST_F(CombinedLoadsTest, ANonFiniteLoadTermIsRefused) {
    Beam beam;
    beam.spans = {3.0};
    beam.restraints = {clamped(1), restraint(2, F, X, F)};
    putBeam(beam);
    putConditions(1);
    putLoads<NodeLoadRow>(1, {{2, 1.0e308, 0.0, 0.0}});
    int32_t nonEmpty = 0;
    CombineLoads({10.0}, -1, -1, nonEmpty);
    test::FormedProfile formed = formProfile();
    std::vector<double> rhs(static_cast<std::size_t>(formed.neq), 0.0);
    EXPECT_FALSE(LoadVector(rhs));
}

TEST_F(CombinedLoadsTest, DamagedTablesAreReadOnlyAsFarAsTheirBytes) {
    putTwoSpans();
    putConditions(1);
    // A node-load table that claims five rows but holds one.
    const NodeLoadRow one{2, 10.0, 0.0, 0.0};
    BoxPacketPut(&one, static_cast<int32_t>(sizeof one), 5, NodeLoadRow::PacketBase + 1, 0);
    // A member-load row in another reference system cannot be a load of the plane bar.
    MemberLoadRow row = uniformY(1, 4.0, 100.0);
    row.reference = 1;
    putLoads<MemberLoadRow>(1, {row});
    int32_t nonEmpty = 0;
    CombineLoads({1.0}, -1, -1, nonEmpty);
    const auto loads = table<NodeLoadRow>(combined::NodeLoads);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_DOUBLE_EQ(loads[0].fy, 10.0);
    std::vector<MemberLoadItem> list;
    int32_t count = -1;
    EXPECT_FATAL_STOP(CarichiCombinatiQQE2(list, count, PacketRows<MemberRecord>::Stored(), 1),
                      "CarichiCombinatiQQE2");
    // A member row outside the table has no loads.
    CarichiCombinatiQQE2(list, count, PacketRows<MemberRecord>::Stored(), 7);
    EXPECT_EQ(count, 0);
}

} // namespace
} // namespace ruv
