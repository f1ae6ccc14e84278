// Equation numbering and profile: small models worked by hand (equations, heights, band
// width, addresses), links and master nodes, and models whose codes do not fit their tables.
#include "analysis/EquationNumbering.h"
#include "tests/analysis/ModelFixture.h"

#include <gtest/gtest.h>

#include <ostream>

#include <climits>

namespace ruv {
namespace {

using test::FormedProfile;

constexpr int32_t F = NodeRestraint::Free;
constexpr int32_t X = NodeRestraint::Fixed;
constexpr int32_t P = NodeRestraint::Prescribed;

struct ProfileCase {
    const char* name;
    std::vector<NodeRestraint> restraints;
    std::vector<int32_t> springNodes;
    std::vector<std::pair<int32_t, int32_t>> members;
    std::vector<int32_t> equations;
    std::vector<int32_t> heights; // entries 1..neq before the envelope rule
    int32_t bandWidth;
    std::vector<int32_t> addresses;
    std::vector<int32_t> zeroRows;
};

void PrintTo(const ProfileCase& c, std::ostream* os) {
    *os << c.name;
}

class Profile : public test::ModelStore, public ::testing::WithParamInterface<ProfileCase> {};

// Every model has three nodes 1, 2, 3 at Z = 0, 4, 9.
TEST_P(Profile, MatchesTheHandWorkedNumbers) {
    const ProfileCase& c = GetParam();
    putNodes({0.0, 4.0, 9.0});
    put(c.restraints);
    putSprings(c.springNodes, 0.0, 0.0, 1.0e6);
    std::vector<MemberProps> rows;
    for (std::size_t i = 0; i < c.members.size(); ++i) {
        rows.push_back(props(static_cast<int32_t>(i + 1), 0.12, 1.6e-3, 0.0, 3.0e10, 1.3e10));
    }
    putMembers(c.members, rows);

    const FormedProfile formed = formProfile();
    EXPECT_EQ(formed.equations, c.equations);
    EXPECT_EQ(formed.neq, static_cast<int32_t>(c.heights.size()));
    std::vector<int32_t> heights = c.heights;
    heights.insert(heights.begin(), 0);
    EXPECT_EQ(formed.heights, heights);
    EXPECT_EQ(formed.bandWidth, c.bandWidth);
    EXPECT_EQ(formed.addresses, c.addresses);
    EXPECT_EQ(formed.zeroRows, c.zeroRows);
}

INSTANTIATE_TEST_SUITE_P(
    HandWorked, Profile,
    ::testing::Values(
        // Supports fixed in y and z, rotations free: the supports give 1, 1, 1, the two
        // members raise them to 2, 2, 1; the addresses hold five terms.
        ProfileCase{"RotationsFree",
                    {{1, X, X, F}, {2, X, X, F}, {3, X, X, F}},
                    {1, 2, 3},
                    {{1, 2}, {2, 3}},
                    {0, 0, 1, 0, 0, 2, 0, 0, 3},
                    {2, 2, 1},
                    2,
                    {0, 2, 4, 5},
                    {}},
        // Fixed, prescribed and free DOFs; node 3 has no restraint row, so all three are free.
        // Equations: xx1 = 1; y2 = 2 (prescribed), xx2 = 3; y3, z3, xx3 = 4, 5, 6. Member 1-2
        // joins {1, 2, 3} (heights 3, 2, 1), member 2-3 joins {2, 3, 4, 5, 6} (5, 4, 3, 2, 1).
        ProfileCase{"FixedPrescribedFree",
                    {{1, X, X, F}, {2, P, X, F}},
                    {1, 2, 3},
                    {{1, 2}, {2, 3}},
                    {0, 0, 1, 2, 0, 3, 4, 5, 6},
                    {3, 5, 4, 3, 2, 1},
                    5,
                    {0, 3, 8, 12, 15, 17, 18},
                    {}},
        // A member from node 1 to node 3 over a support at node 2: heights 3, 1, 1 become
        // 3, 2, 1 by the envelope rule, and the band width stays 3.
        ProfileCase{"EnvelopeRule",
                    {{1, X, X, F}, {2, X, X, F}, {3, X, X, F}},
                    {2},
                    {{1, 3}},
                    {0, 0, 1, 0, 0, 2, 0, 0, 3},
                    {3, 1, 1},
                    3,
                    {0, 3, 5, 6},
                    {}},
        // Node 3 is touched by nothing: its prescribed y gets height 1 and passes, its free
        // xx keeps height 0 and is reported.
        ProfileCase{"UntouchedNode",
                    {{1, X, X, F}, {2, X, X, F}, {3, P, X, F}},
                    {},
                    {{1, 2}},
                    {0, 0, 1, 0, 0, 2, 3, 0, 4},
                    {2, 1, 1, 0},
                    2,
                    {0, 2, 3, 4, 4},
                    {4}},
        ProfileCase{"AllFixed",
                    {{1, X, X, X}, {2, X, X, X}, {3, X, X, X}},
                    {1, 2, 3},
                    {{1, 2}, {2, 3}},
                    {0, 0, 0, 0, 0, 0, 0, 0, 0},
                    {},
                    0,
                    {0},
                    {}}),
    [](const ::testing::TestParamInfo<ProfileCase>& param) { return param.param.name; });

class Numbering : public test::ModelStore {};

TEST_F(Numbering, ReportsTheNodeAndComponentOfAnUntouchedEquation) {
    const std::vector<int32_t> table = {0, 0, 1, 0, 0, 2, 3, 0, 4};
    int32_t nodeRow = 0, component = 0;
    ASSERT_TRUE(EquationOwner(table, 4, nodeRow, component));
    EXPECT_EQ(nodeRow, 3);
    EXPECT_EQ(component, 3);
    ASSERT_TRUE(EquationOwner(table, 3, nodeRow, component));
    EXPECT_EQ(nodeRow, 3);
    EXPECT_EQ(component, 1);
    EXPECT_FALSE(EquationOwner(table, 5, nodeRow, component));
}

// Node codes 10..50 at rows 1..5, restraint rows out of node order. The xx of node 20 links
// to node 10, that of node 30 to node 20 (two hops), that of node 40 to node 30 (three).
class Links : public test::ModelStore {
protected:
    void SetUp() override {
        ModelStore::SetUp();
        putNodes({0.0, 1.0, 2.0, 3.0, 4.0}, {10, 20, 30, 40, 50});
        put(std::vector<NodeRestraint>{
            {30, F, X, -20}, {10, X, X, F}, {40, X, X, -30}, {20, X, X, -10}});
        table.assign(15, 0);
        NumberEquations(table, neq);
    }
    std::vector<int32_t> table;
    int32_t neq = 0;
};

TEST_F(Links, LinksHoldNodeRowsAndTakeNoEquation) {
    // Node 50 has no restraint row: three free DOFs numbered in a row.
    EXPECT_EQ(table, (std::vector<int32_t>{0, 0, 1, 0, 0, -1, 2, 0, -2, 0, 0, -3, 3, 4, 5}));
    EXPECT_EQ(neq, 5);
}

TEST_F(Links, EquationRuleFollowsAtMostTwoHops) {
    std::array<int32_t, 3> equations{};
    PrepMx(table, equations, 2);
    EXPECT_EQ(equations, (std::array<int32_t, 3>{0, 0, 1}));
    PrepMx(table, equations, 3);
    EXPECT_EQ(equations, (std::array<int32_t, 3>{2, 0, 1}));
    PrepMx(table, equations, 5);
    EXPECT_EQ(equations, (std::array<int32_t, 3>{3, 4, 5}));
    EXPECT_FATAL_STOP(PrepMx(table, equations, 4), "PrepMx");
}

TEST_F(Links, MasterNodeRuleGathersEachDofOnItsOwner) {
    EXPECT_EQ(MasterNodeRow(table, 3, dof::Y), 3);
    EXPECT_EQ(MasterNodeRow(table, 3, dof::XX), 1);
    EXPECT_EQ(MasterNodeRow(table, 2, dof::XX), 1);
    EXPECT_FATAL_STOP(MasterNodeRow(table, 4, dof::XX), "SectionC-1");

    std::vector<double> values(15, 0.0);
    AddToMasterNodes(table, values, {1.5, 2.5, 3.5}, 3);
    AddToMasterNodes(table, values, {0.25, 0.0, 0.5}, 2);
    std::vector<double> expected(15, 0.0);
    expected[6] = 1.5;       // y of node row 3
    expected[7] = 2.5;       // z of node row 3
    expected[2] = 3.5 + 0.5; // xx of both goes to node row 1
    expected[3] = 0.25;      // y of node row 2 is its own
    EXPECT_EQ(values, expected);
}

TEST_F(Links, HeightsFollowTheSameChain) {
    // A member from node 30 to node 50 joins y3 = 2, xx3 -> 1 and 3, 4, 5 of node 50.
    putMembers({{30, 50}}, {props(1, 0.1, 1e-3, 0.0, 3e10, 1.3e10)});
    std::vector<int32_t> heights(static_cast<std::size_t>(neq) + 1, 0);
    ProfileHeights(table, heights);
    EXPECT_EQ(heights, (std::vector<int32_t>{0, 5, 4, 3, 2, 1}));

    putMembers({{40, 50}}, {props(1, 0.1, 1e-3, 0.0, 3e10, 1.3e10)});
    EXPECT_FATAL_STOP(ProfileHeights(table, heights), "PrepMx");
}

// Codes and entries that do not fit their tables: nothing is read or written outside them.
class Bounds : public test::ModelStore {};

TEST_F(Bounds, RestraintsOfAbsentNodesAndUnknownCodes) {
    putNodes({0.0, 5.0});
    // Node 7 does not exist; the link names node 9, which does not either; code 7 is none of
    // the restraint codes and must not pass for an equation number.
    put(std::vector<NodeRestraint>{{7, X, X, X}, {1, 7, X, -9}, {2, X, INT32_MIN, F}});
    std::vector<int32_t> table(6, 0);
    int32_t neq = -1;
    NumberEquations(table, neq);
    EXPECT_EQ(table, (std::vector<int32_t>{0, 0, 1, 0, 2, 3}));
    EXPECT_EQ(neq, 3);
}

TEST_F(Bounds, TablesShorterThanTheirClaims) {
    // The restraint packet claims five rows but holds two; the equation table has room for
    // one node although two exist.
    const std::vector<NodeRestraint> rows = {{1, X, X, F}, {2, F, X, F}};
    BoxPacketPut(rows.data(), static_cast<int32_t>(rows.size() * sizeof(NodeRestraint)), 5,
                 NodeRestraint::Packet, 0);
    putNodes({0.0, 5.0});
    std::vector<int32_t> table(3, 0);
    int32_t neq = 0;
    NumberEquations(table, neq);
    EXPECT_EQ(table, (std::vector<int32_t>{0, 0, 1}));
    EXPECT_EQ(neq, 1);

    // Elements whose nodes are absent or lie beyond the table add no height.
    putSprings({2, 8}, 0.0, 0.0, 1.0);
    putMembers({{1, 2}, {1, 9}},
               {props(1, 0.1, 1e-3, 0.0, 3e10, 1.3e10), props(2, 0.1, 1e-3, 0.0, 3e10, 1.3e10)});
    std::vector<int32_t> heights(2, 0);
    ProfileHeights(table, heights);
    EXPECT_EQ(heights, (std::vector<int32_t>{0, 0}));
}

TEST_F(Bounds, EquationsBeyondTheHeightsAreLeftOut) {
    // A damaged table whose entries exceed neq: no height grows past the matrix.
    putNodes({0.0, 5.0});
    putSprings({1, 2}, 0.0, 0.0, 1.0);
    const std::vector<int32_t> table = {0, 0, 1, 0, 0, 40};
    std::vector<int32_t> heights(3, 0);
    ProfileHeights(table, heights);
    MarkPrescribedRows(table, heights);
    EXPECT_EQ(heights, (std::vector<int32_t>{0, 1, 0}));
}

TEST_F(Bounds, LinksOutsideTheTableStop) {
    const std::vector<int32_t> table = {0, 0, -3, 0, 0, 1};
    std::array<int32_t, 3> equations{};
    EXPECT_FATAL_STOP(PrepMx(table, equations, 1), "PrepMx");
    EXPECT_FATAL_STOP(PrepMx(table, equations, 0), "PrepMx");
    EXPECT_FATAL_STOP(PrepMx(table, equations, 3), "PrepMx");
    EXPECT_FATAL_STOP(MasterNodeRow(table, 1, dof::XX), "SectionC-2");
    EXPECT_FATAL_STOP(MasterNodeRow(table, 3, dof::XX), "SectionC-2");
}

TEST_F(Bounds, StoredTablesAreBoundedByTheirPackets) {
    EXPECT_TRUE(StoredEquationTable().empty());
    EXPECT_TRUE(StoredProfileAddresses().empty());
    // Attributes that claim more than the packets hold.
    BoxPacketAlloc(24, 100, EquationTablePacket, 0);
    BoxPacketAlloc(12, 100, ProfileAddressesPacket, 0);
    EXPECT_EQ(StoredEquationTable().size(), 6u);
    EXPECT_EQ(StoredProfileAddresses().size(), 3u);
    // The empty packet the analysis leaves: 64 bytes, no rows.
    BoxPacketAlloc(64, 0, ProfileAddressesPacket, 0);
    EXPECT_EQ(StoredProfileAddresses().size(), 1u);
    BoxPacketAlloc(64, 0, EquationTablePacket, 0);
    EXPECT_TRUE(StoredEquationTable().empty());
}

} // namespace
} // namespace ruv
