// Element stiffness and assembly: the member matrix against the textbook beam with shear
// deformation, the assembled matrix against a dense sum of the element matrices, rigid-body
// motions of a free model, springs on the diagonal, linked and fixed DOFs, and refusals.
#include "analysis/Stiffness.h"
#include "analysis/EquationNumbering.h"
#include "model/ModelScope.h"
#include "tests/analysis/ModelFixture.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace ruv {
namespace {

using test::Dense;

constexpr int32_t F = NodeRestraint::Free;
constexpr int32_t X = NodeRestraint::Fixed;

// The textbook beam element with shear deformation, DOFs (v1, w1, theta1, v2, w2, theta2):
// Phi = 12 E I / (G As L^2) with the shear area As = A / chi (chi = 0: no shear deformation).
// Textbooks take theta = dv/dz; the model's rotation about X turns Y towards Z, which is
// -dv/dz, so the rows and columns of both rotations change sign.
Dense textbookBeam(double E, double G, double A, double I, double chi, double L) {
    const double Phi = chi == 0.0 ? 0.0 : 12.0 * E * I / (G * (A / chi) * L * L);
    const double a = 12.0 * E * I / (L * L * L * (1.0 + Phi));
    const double b = 6.0 * E * I / (L * L * (1.0 + Phi));
    const double c = (4.0 + Phi) * E * I / (L * (1.0 + Phi));
    const double d = (2.0 - Phi) * E * I / (L * (1.0 + Phi));
    const double e = E * A / L;
    Dense k = {{a, 0, b, -a, 0, b},   {0, e, 0, 0, -e, 0}, {b, 0, c, -b, 0, d},
               {-a, 0, -b, a, 0, -b}, {0, -e, 0, 0, e, 0}, {b, 0, d, -b, 0, c}};
    const double sign[6] = {1, 1, -1, 1, 1, -1};
    for (int r = 0; r < 6; ++r) {
        for (int col = 0; col < 6; ++col) {
            k[r][col] *= sign[r] * sign[col];
        }
    }
    return k;
}

double largest(const Dense& m) {
    double value = 0.0;
    for (const auto& row : m) {
        for (double t : row) {
            value = std::max(value, std::abs(t));
        }
    }
    return value;
}

// Every term within tolerance times the largest term of the expected matrix.
::testing::AssertionResult Near(const Dense& actual, const Dense& expected, double tolerance) {
    const double scale = std::max(largest(expected), 1.0e-300);
    for (std::size_t r = 0; r < expected.size(); ++r) {
        for (std::size_t c = 0; c < expected.size(); ++c) {
            if (std::abs(actual[r][c] - expected[r][c]) > tolerance * scale) {
                return ::testing::AssertionFailure()
                       << "term (" << r + 1 << ", " << c + 1 << ") is " << actual[r][c]
                       << ", expected " << expected[r][c];
            }
        }
    }
    return ::testing::AssertionSuccess();
}

Dense fromColumns(const Matrix6& m) {
    Dense d(6, std::vector<double>(6));
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 6; ++c) {
            d[r][c] = m[static_cast<std::size_t>(6 * c + r)];
        }
    }
    return d;
}

std::vector<double> multiply(const Dense& k, const std::vector<double>& u) {
    std::vector<double> result(u.size(), 0.0);
    for (std::size_t r = 0; r < k.size(); ++r) {
        for (std::size_t c = 0; c < k.size(); ++c) {
            result[r] += k[r][c] * u[c];
        }
    }
    return result;
}

double largest(const std::vector<double>& v) {
    double value = 0.0;
    for (double t : v) {
        value = std::max(value, std::abs(t));
    }
    return value;
}

// Adds an element matrix into a dense matrix by the equations of its DOFs (0 = none).
void addElement(Dense& k, const Dense& element, const std::vector<int32_t>& equations) {
    for (std::size_t i = 0; i < equations.size(); ++i) {
        for (std::size_t j = 0; j < equations.size(); ++j) {
            if (equations[i] != 0 && equations[j] != 0) {
                k[static_cast<std::size_t>(equations[i] - 1)]
                 [static_cast<std::size_t>(equations[j] - 1)] += element[i][j];
            }
        }
    }
}

class Stiffness : public test::ModelStore {
protected:
    // Assembles the current model into a profile array of exactly the formed size.
    Dense assemble(test::FormedProfile& formed) {
        formed = formProfile();
        std::vector<double> profile(static_cast<std::size_t>(formed.addresses.back()), 0.0);
        int32_t error = -1;
        AssembleStiffness(profile, error);
        EXPECT_EQ(error, 0);
        return expand(profile, formed.addresses);
    }
    Matrix6 memberMatrix(int32_t row, int32_t& error) {
        Matrix6 k{};
        MatrixE2(PacketRows<MemberRecord>::Stored(), k, row, error);
        return k;
    }
};

struct BeamCase {
    const char* name;
    double E, G, A, I, chi, L;
};

void PrintTo(const BeamCase& c, std::ostream* os) {
    *os << c.name;
}

class MemberMatrix : public Stiffness, public ::testing::WithParamInterface<BeamCase> {};

TEST_P(MemberMatrix, IsTheTextbookBeamWithShearDeformation) {
    const BeamCase& c = GetParam();
    putNodes({2.5, 2.5 + c.L});
    putMembers({{1, 2}}, {props(1, c.A, c.I, c.chi, c.E, c.G)});
    int32_t error = -1;
    const Matrix6 k = memberMatrix(1, error);
    EXPECT_EQ(error, 0);
    const Dense actual = fromColumns(k);
    EXPECT_TRUE(Near(actual, textbookBeam(c.E, c.G, c.A, c.I, c.chi, c.L), 1e-13));
    for (int r = 0; r < 6; ++r) {
        for (int col = 0; col < 6; ++col) {
            EXPECT_EQ(actual[r][col], actual[col][r]) << r << ", " << col;
        }
    }
}

// Sections of 0.30 x 0.60 m (A = 0.18, I = 0.0054, chi = 1.2 for a rectangle), E = 30 GPa,
// G = 12.5 GPa: Phi = 0.0648 at L = 4 and 1.62 at L = 0.8. Phi = 2 (g = 1/6) gives a zero
// far-end rotation term, Phi = 3 a negative one.
INSTANTIATE_TEST_SUITE_P(
    Beams, MemberMatrix,
    ::testing::Values(BeamCase{"NoShear", 3e10, 1.25e10, 0.18, 0.0054, 0.0, 4.0},
                      BeamCase{"Slender", 3e10, 1.25e10, 0.18, 0.0054, 1.2, 4.0},
                      BeamCase{"Deep", 3e10, 1.25e10, 0.18, 0.0054, 1.2, 0.8},
                      BeamCase{"PhiTwo", 6.0, 9.0, 1.0, 1.0, 1.0, 2.0},
                      BeamCase{"PhiThree", 6.0, 6.0, 1.0, 1.0, 1.0, 2.0}),
    [](const ::testing::TestParamInfo<BeamCase>& param) { return param.param.name; });

TEST_F(Stiffness, FarEndRotationTermVanishesAtGOneSixthAndTurnsNegativeBeyond) {
    // E J = 6, L = 2, chi = 1, A = 1: g = 6 / (4 G) is 1/6 with G = 9 and 1/4 with G = 6.
    putNodes({0.0, 2.0});
    putMembers({{1, 2}}, {props(1, 1.0, 1.0, 1.0, 6.0, 9.0)});
    int32_t error = -1;
    Matrix6 k = memberMatrix(1, error);
    EXPECT_NEAR(k[6 * 5 + 2], 0.0, 1e-15);
    EXPECT_NEAR(MemberShearParameter(props(1, 1.0, 1.0, 1.0, 6.0, 9.0), 2.0), 1.0 / 6.0, 1e-16);

    putMembers({{1, 2}}, {props(1, 1.0, 1.0, 1.0, 6.0, 6.0)});
    k = memberMatrix(1, error);
    // 2 E J / L (1 - 6 g) / (1 + 12 g) with g = 1/4: 6 * (-0.5) / 4.
    EXPECT_NEAR(k[6 * 5 + 2], -0.75, 1e-15);
    EXPECT_NEAR(k[6 * 2 + 5], -0.75, 1e-15);
}

TEST_F(Stiffness, SupportMatrixIsItsThreeConstantsOnTheDiagonal) {
    putNodes({0.0});
    putSprings({1}, 1.5e5, 2.5e5, 3.5e6);
    Matrix3 k{};
    k.fill(7.0);
    int32_t error = -1;
    MatrixE0(PacketRows<SpringRecord>::Stored(), k, 1, error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(k, (Matrix3{1.5e5, 0, 0, 0, 2.5e5, 0, 0, 0, 3.5e6}));
}

TEST_F(Stiffness, ElementsOfAnotherClassStop) {
    putNodes({0.0, 4.0});
    put(std::vector<SpringRecord>{{1, 1, 2, 1, 0}});
    put(std::vector<SpringConstants>{{1, 0.0, 0.0, 1.0}});
    put(std::vector<MemberRecord>{{1, 1, 2, MemberRecord::ClassNonLinear, 1, 1, 0}});
    put(std::vector<MemberProps>{props(1, 0.18, 0.0054, 0.0, 3e10, 1.25e10)});
    Matrix3 k3{};
    Matrix6 k6{};
    int32_t error = 0;
    EXPECT_FATAL_STOP(MatrixE0(PacketRows<SpringRecord>::Stored(), k3, 1, error), "MatrixE0");
    EXPECT_FATAL_STOP(MatrixE2(PacketRows<MemberRecord>::Stored(), k6, 1, error), "MatrixE2");
    EXPECT_EQ(k6, Matrix6{});
}

struct RefusedMember {
    const char* name;
    std::vector<double> zs;
    std::pair<int32_t, int32_t> ends;
    int32_t propsCode;
    MemberProps props;
};

void PrintTo(const RefusedMember& c, std::ostream* os) {
    *os << c.name;
}

class RefusedMembers : public Stiffness, public ::testing::WithParamInterface<RefusedMember> {};

// Data that the input checks keep out of an analysis: the element gives no matrix and says
// so, whatever the packets hold.
TEST_P(RefusedMembers, GiveAZeroMatrixAndTheRefusal) {
    const RefusedMember& c = GetParam();
    putNodes(c.zs);
    put(std::vector<MemberRecord>{{1, c.ends.first, c.ends.second, 1, 1, c.propsCode, 0}});
    put(std::vector<MemberProps>{c.props});
    int32_t error = 0;
    const Matrix6 k = memberMatrix(1, error);
    EXPECT_EQ(error, AssemblyRefused);
    EXPECT_EQ(k, Matrix6{});
    memberMatrix(2, error);
    EXPECT_EQ(error, AssemblyRefused);
}

// The matrices kept for an analysis are those of the element routine, refused ones too, and
// a row outside the table is refused as it is without a scope.
TEST_P(RefusedMembers, KeptMatricesAreThoseOfTheElementRoutine) {
    const RefusedMember& c = GetParam();
    // The refused member and a sound one on nodes of their own.
    std::vector<double> zs = c.zs;
    zs.insert(zs.end(), {20.0, 25.0});
    putNodes(zs, {1, 2, 10, 11});
    put(std::vector<MemberRecord>{{1, c.ends.first, c.ends.second, 1, 1, c.propsCode, 0},
                                  {2, 10, 11, 1, 1, 2, 0}});
    put(std::vector<MemberProps>{c.props, props(2, 0.18, 0.0054, 1.2, 3e10, 1.25e10)});
    const auto members = PacketRows<MemberRecord>::Stored();
    std::vector<std::pair<Matrix6, int32_t>> plain;
    for (int32_t row = 0; row <= 3; ++row) {
        int32_t error = -1;
        plain.emplace_back(memberMatrix(row, error), error);
    }
    const ModelScope scope;
    for (int repeat = 0; repeat < 2; ++repeat) {
        for (int32_t row = 0; row <= 3; ++row) {
            const auto& [matrix, plainError] = plain[static_cast<std::size_t>(row)];
            Matrix6 scratch{};
            int32_t error = -1;
            const Matrix6& kept = MatrixE2Of(members, row, error, scratch);
            EXPECT_EQ(error, plainError) << row;
            EXPECT_EQ(std::memcmp(kept.data(), matrix.data(), sizeof matrix), 0) << row;
            error = -1;
            const Matrix6 copied = memberMatrix(row, error);
            EXPECT_EQ(error, plainError) << row;
            EXPECT_EQ(std::memcmp(copied.data(), matrix.data(), sizeof matrix), 0) << row;
        }
    }
}

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Data, RefusedMembers,
    ::testing::Values(
        RefusedMember{"NoPropertyRow",
                      {0, 4},
                      {1, 2},
                      5,
                      Stiffness::props(1, 0.18, 0.0054, 0, 3e10, 1.25e10)},
        RefusedMember{
            "NoEndNode", {0, 4}, {1, 3}, 1, Stiffness::props(1, 0.18, 0.0054, 0, 3e10, 1.25e10)},
        RefusedMember{
            "ZeroLength", {4, 4}, {1, 2}, 1, Stiffness::props(1, 0.18, 0.0054, 0, 3e10, 1.25e10)},
        RefusedMember{
            "ZeroShearModulus", {0, 4}, {1, 2}, 1, Stiffness::props(1, 0.18, 0.0054, 1.2, 3e10, 0)},
        RefusedMember{
            "InfiniteModulus", {0, 4}, {1, 2}, 1, Stiffness::props(1, 0.18, 0.0054, 0, Inf, 1e10)},
        RefusedMember{
            "NaNInertia", {0, 4}, {1, 2}, 1, Stiffness::props(1, 0.18, NaN, 1.2, 3e10, 1e10)},
        RefusedMember{"NaNCoordinate",
                      {0, NaN},
                      {1, 2},
                      1,
                      Stiffness::props(1, 0.18, 0.0054, 0, 3e10, 1e10)}),
    [](const ::testing::TestParamInfo<RefusedMember>& param) { return param.param.name; });

TEST_F(Stiffness, SupportsWithoutConstantsOrFiniteValuesAreRefused) {
    putNodes({0.0});
    put(std::vector<SpringRecord>{{1, 1, 1, 4, 0}, {2, 1, 1, 2, 0}});
    put(std::vector<SpringConstants>{{2, 0.0, 0.0, NaN}});
    Matrix3 k{};
    int32_t error = 0;
    MatrixE0(PacketRows<SpringRecord>::Stored(), k, 1, error);
    EXPECT_EQ(error, AssemblyRefused);
    MatrixE0(PacketRows<SpringRecord>::Stored(), k, 2, error);
    EXPECT_EQ(error, AssemblyRefused);
    EXPECT_EQ(k, Matrix3{});
    MatrixE0(PacketRows<SpringRecord>::Stored(), k, 3, error);
    EXPECT_EQ(error, AssemblyRefused);
}

// A free model of three nodes (no restraint rows: nine equations, node row n's DOF d is
// equation 3(n - 1) + d), the rows not in the order of Z. Both members run towards +Z, the
// second from node row 3 to node row 2, so its start-end blocks lie below the diagonal and
// reach the profile only through their mirrors.
TEST_F(Stiffness, AssembledMatrixIsTheSumOfTheElementMatrices) {
    putNodes({0.0, 7.5, 3.0});
    putSprings({1, 2, 3}, 2.0e5, 3.0e5, 4.0e6);
    putMembers({{1, 3}, {3, 2}}, {props(1, 0.18, 0.0054, 0.0, 3e10, 1.25e10),
                                  props(2, 0.12, 0.0016, 1.2, 2.8e10, 1.2e10)});
    test::FormedProfile formed;
    const Dense k = assemble(formed);
    ASSERT_EQ(formed.neq, 9);

    Dense expected(9, std::vector<double>(9, 0.0));
    for (int32_t n = 0; n < 3; ++n) {
        expected[3 * n][3 * n] += 2.0e5;
        expected[3 * n + 1][3 * n + 1] += 3.0e5;
        expected[3 * n + 2][3 * n + 2] += 4.0e6;
    }
    addElement(expected, textbookBeam(3e10, 1.25e10, 0.18, 0.0054, 0.0, 3.0), {1, 2, 3, 7, 8, 9});
    addElement(expected, textbookBeam(2.8e10, 1.2e10, 0.12, 0.0016, 1.2, 4.5), {7, 8, 9, 4, 5, 6});
    EXPECT_TRUE(Near(k, expected, 1e-13));
}

TEST_F(Stiffness, ArrayIsZeroedOverItsWholeSize) {
    putNodes({0.0, 3.0});
    putMembers({{1, 2}}, {props(1, 0.18, 0.0054, 0.0, 3e10, 1.25e10)});
    const test::FormedProfile formed = formProfile();
    const auto stored = static_cast<std::size_t>(formed.addresses.back());
    std::vector<double> profile(stored + 5, 99.0);
    int32_t error = -1;
    AssembleStiffness(profile, error);
    EXPECT_EQ(error, 0);
    for (std::size_t p = stored; p < profile.size(); ++p) {
        EXPECT_EQ(profile[p], 0.0);
    }
    // Row 1 (y of node 1) holds its diagonal 12 E I / L^3 first.
    EXPECT_NEAR(profile[0], 12.0 * 3e10 * 0.0054 / 27.0, 1e-6);
}

// A free model of four unequal members with shear deformation: rigid-body motions strain
// nothing, so K u vanishes to rounding (stated relative to the largest K term times the
// largest displacement).
TEST_F(Stiffness, RigidBodyMotionsOfAFreeModelGiveNoForces) {
    const std::vector<double> zs = {0.0, 7.5, 3.0, 12.0, 13.25};
    putNodes(zs);
    putMembers({{1, 3}, {3, 2}, {2, 4}, {4, 5}}, {props(1, 0.18, 0.0054, 1.2, 3e10, 1.25e10),
                                                  props(2, 0.12, 0.0016, 0.0, 2.8e10, 1.2e10),
                                                  props(3, 0.24, 0.0128, 1.2, 3.3e10, 1.4e10),
                                                  props(4, 0.18, 0.0054, 1.2, 3e10, 1.25e10)});
    test::FormedProfile formed;
    const Dense k = assemble(formed);
    ASSERT_EQ(formed.neq, 15);

    const double theta = 1.0e-3;
    struct Motion {
        const char* name;
        double y, z, slope, rotation; // y = y0 + slope * Z, z = z0, xx = rotation
        bool rigid;
    } motions[] = {
        {"translation in y", 0.01, 0.0, 0.0, 0.0, true},
        {"translation in z", 0.0, 0.01, 0.0, 0.0, true},
        {"rotation, y = -theta z", 0.0, 0.0, -theta, theta, true},
        {"rotation with the wrong sign, y = +theta z", 0.0, 0.0, theta, theta, false},
    };
    for (const Motion& motion : motions) {
        std::vector<double> u(15, 0.0);
        for (std::size_t n = 0; n < zs.size(); ++n) {
            u[3 * n] = motion.y + motion.slope * zs[n];
            u[3 * n + 1] = motion.z;
            u[3 * n + 2] = motion.rotation;
        }
        const double scale = largest(k) * largest(u);
        const double residual = largest(multiply(k, u));
        if (motion.rigid) {
            EXPECT_LE(residual, 1e-12 * scale) << motion.name;
        } else {
            EXPECT_GT(residual, 1e-3 * scale) << motion.name;
        }
    }
}

TEST_F(Stiffness, SpringsAddTheirConstantsToTheDiagonal) {
    putNodes({0.0, 4.0, 9.0});
    putMembers({{1, 2}, {2, 3}}, {props(1, 0.18, 0.0054, 1.2, 3e10, 1.25e10),
                                  props(2, 0.18, 0.0054, 1.2, 3e10, 1.25e10)});
    test::FormedProfile formed;
    putSprings({1, 2, 3}, 0.0, 0.0, 0.0);
    const Dense without = assemble(formed);
    putSprings({3, 1}, 5.0e5, 7.0e5, 2.0e7);
    const Dense with = assemble(formed);

    Dense difference = with;
    for (std::size_t r = 0; r < 9; ++r) {
        for (std::size_t c = 0; c < 9; ++c) {
            difference[r][c] -= without[r][c];
        }
    }
    Dense expected(9, std::vector<double>(9, 0.0));
    for (std::size_t n : {0u, 2u}) {
        expected[3 * n][3 * n] = 5.0e5;
        expected[3 * n + 1][3 * n + 1] = 7.0e5;
        expected[3 * n + 2][3 * n + 2] = 2.0e7;
    }
    // The constants went onto member terms of up to 2.7e9: a few units of their last place.
    const double tolerance = 1e-14 * largest(without);
    for (std::size_t r = 0; r < 9; ++r) {
        for (std::size_t c = 0; c < 9; ++c) {
            EXPECT_NEAR(difference[r][c], expected[r][c], tolerance) << r + 1 << ", " << c + 1;
        }
    }
}

// The y of node 2 shares the equation of the y of node 1, so every y-y and y-xx term of the
// member lands twice: on the shared diagonal they cancel to 0, as the element sum says.
TEST_F(Stiffness, LinkedDofsOfOneElementAddBothMirroredTerms) {
    putNodes({0.0, 4.0});
    put(std::vector<NodeRestraint>{{1, F, X, F}, {2, -1, X, F}});
    putMembers({{1, 2}}, {props(1, 0.18, 0.0054, 0.0, 3e10, 1.25e10)});
    test::FormedProfile formed;
    const Dense k = assemble(formed);
    EXPECT_EQ(formed.equations, (std::vector<int32_t>{1, 0, 2, -1, 0, 3}));
    const double EI = 3e10 * 0.0054;
    const Dense expected = {{0, 0, 0}, {0, 4 * EI / 4, 2 * EI / 4}, {0, 2 * EI / 4, 4 * EI / 4}};
    EXPECT_TRUE(Near(k, expected, 1e-13));
}

TEST_F(Stiffness, FixedDofsAddNothing) {
    putNodes({0.0, 5.0});
    put(std::vector<NodeRestraint>{{1, F, F, X}, {2, F, F, X}});
    putMembers({{1, 2}}, {props(1, 0.18, 0.0054, 0.0, 3e10, 1.25e10)});
    test::FormedProfile formed;
    const Dense k = assemble(formed);
    const double kt = 12.0 * 3e10 * 0.0054 / 125.0;
    const double ka = 3e10 * 0.18 / 5.0;
    const Dense expected = {{kt, 0, -kt, 0}, {0, ka, 0, -ka}, {-kt, 0, kt, 0}, {0, -ka, 0, ka}};
    EXPECT_TRUE(Near(k, expected, 1e-13));
}

TEST_F(Stiffness, BlocksOutsideTheProfileAreRefusedWhole) {
    // Addresses that keep only the diagonals of two equations.
    std::vector<int32_t> addresses = {0, 1, 2};
    std::vector<double> profile(2, 0.0);
    Matrix3 block;
    block.fill(2.0);

    // Node 1 carries equation 1 on its xx and node 2 equation 2: the xx-xx terms of one node
    // fit, those between the nodes do not (their row holds only its diagonal).
    const std::vector<int32_t> table = {0, 0, 1, 0, 0, 2};
    EXPECT_TRUE(AddBlock(table, addresses, profile, block, 1, 1));
    EXPECT_EQ(profile, (std::vector<double>{2.0, 0.0}));
    EXPECT_FALSE(AddBlock(table, addresses, profile, block, 1, 2));
    // Below the diagonal only: nothing to add.
    EXPECT_TRUE(AddBlock(table, addresses, profile, block, 2, 1));

    // One node with equations 1 and 2: its diagonal term (1, 1) fits, (1, 2) does not, and the
    // block adds nothing at all.
    const std::vector<int32_t> coupled = {1, 2, 0};
    EXPECT_FALSE(AddBlock(coupled, addresses, profile, block, 1, 1));
    EXPECT_EQ(profile, (std::vector<double>{2.0, 0.0}));

    // An array shorter than the addresses, and addresses shorter than the equations.
    std::vector<double> shortArray(1, 0.0);
    EXPECT_FALSE(AddBlock(table, addresses, shortArray, block, 2, 2));
    addresses.resize(2);
    EXPECT_FALSE(AddBlock(table, addresses, profile, block, 2, 2));
    EXPECT_EQ(profile, (std::vector<double>{2.0, 0.0}));
    EXPECT_EQ(shortArray, (std::vector<double>{0.0}));
}

TEST_F(Stiffness, ModelsThatDoNotFitTheProfileAreRefused) {
    putNodes({0.0, 4.0});
    putSprings({1, 2}, 0.0, 0.0, 1e6);
    putMembers({{1, 2}}, {props(1, 0.18, 0.0054, 0.0, 3e10, 1.25e10)});
    const test::FormedProfile formed = formProfile();
    int32_t error = 0;

    // An array shorter than the profile.
    std::vector<double> shortArray(static_cast<std::size_t>(formed.addresses.back()) - 1, 0.0);
    AssembleStiffness(shortArray, error);
    EXPECT_EQ(error, AssemblyRefused);

    std::vector<double> profile(static_cast<std::size_t>(formed.addresses.back()), 0.0);
    // A support at a node that is not in the model.
    putSprings({1, 7}, 0.0, 0.0, 1e6);
    AssembleStiffness(profile, error);
    EXPECT_EQ(error, AssemblyRefused);

    // A member whose property row is missing.
    putSprings({1, 2}, 0.0, 0.0, 1e6);
    put(std::vector<MemberProps>{props(9, 0.18, 0.0054, 0.0, 3e10, 1.25e10)});
    AssembleStiffness(profile, error);
    EXPECT_EQ(error, AssemblyRefused);

    // The same model again assembles.
    put(std::vector<MemberProps>{props(1, 0.18, 0.0054, 0.0, 3e10, 1.25e10)});
    AssembleStiffness(profile, error);
    EXPECT_EQ(error, 0);
}

} // namespace
} // namespace ruv
