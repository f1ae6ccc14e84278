// Element matrices and their assembly into profile storage. Codes read from the model tables
// (nodes, constants and property rows) are looked up with bounds, and every term goes to its
// profile position only after that position was checked against the row and the array.
#include "analysis/Stiffness.h"

#include "analysis/EquationNumbering.h"
#include "core/DialogServices.h"
#include "model/DataStops.h"
#include "model/ModelScope.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <optional>
#include <vector>

namespace ruv {

namespace {

// Index of the 1-based row r and column c in an array stored by columns: at3(2, 3) is 3 · 2 + 1 =
// 7.
std::size_t at3(int32_t r, int32_t c) {
    return static_cast<std::size_t>(3 * (c - 1) + (r - 1));
}

// As at3 with columns of six: at6(4, 6) is 6 · 5 + 3 = 33.
std::size_t at6(int32_t r, int32_t c) {
    return static_cast<std::size_t>(6 * (c - 1) + (r - 1));
}

template <std::size_t N> bool allFinite(const std::array<double, N>& terms) {
    return std::all_of(terms.begin(), terms.end(), [](double t) { return std::isfinite(t); });
}

// Node row of a code in 2101 that also lies inside the equation table; 0 when absent.
int32_t elementNodeRow(const PacketRows<NodeRecord>& nodes, int32_t code,
                       std::span<const int32_t> equationTable) {
    const int32_t row = nodes.findCode(code);
    // The integer division leaves out an incomplete last row of the table. A node beyond the table
    // is treated like a missing one, and the callers turn the 0 into AssemblyRefused.
    const auto tableRows = static_cast<int32_t>(equationTable.size() / dof::PerNode);
    return row >= 1 && row <= tableRows ? row : 0;
}

// The 3x3 block of rows 3a+1..3a+3 and columns 3b+1..3b+3 of a member matrix.
Matrix3 blockOf(const Matrix6& matrix, int32_t rowNode, int32_t columnNode) {
    Matrix3 block{};
    for (int32_t i = 1; i <= 3; ++i) {
        for (int32_t k = 1; k <= 3; ++k) {
            // rowNode and columnNode are 0 for the start node and 1 for the end node: with (0, 1),
            // entry (1, 3) of the block is entry (1, 6) of the member matrix.
            block[at3(i, k)] = matrix[at6(3 * rowNode + i, 3 * columnNode + k)];
        }
    }
    return block;
}

} // namespace

// Ratio of bending to shear stiffness, zero when shearFactor is zero. With a factor of 1.2, E·J =
// 200, G·A = 60 and a length of 2 it is 240 / 240 = 1. The length must not be zero.
double MemberShearParameter(const MemberProps& props, double length) {
    return props.shearFactor * props.elasticModulus * props.inertia /
           (props.shearModulus * props.area * length * length);
}

namespace {
// The error is kept beside the matrix, so a refused row is answered as refused again without a
// second computation.
struct KeptMatrix3 {
    Matrix3 matrix;
    int32_t error;
};
// One slot for each spring row, at row - 1; an empty optional means not computed yet.
ScopedModelValue<std::vector<std::optional<KeptMatrix3>>> keptSpringMatrices;
void springMatrix(const PacketRows<SpringRecord>& springs, Matrix3& matrix, int32_t supportRow,
                  int32_t& error);
} // namespace

void MatrixE0(const PacketRows<SpringRecord>& springs, Matrix3& matrix, int32_t supportRow,
              int32_t& error) {
    // Without a model scope nothing is kept, and a row outside the table has no slot, so
    // springMatrix answers directly.
    if (ModelScopeId() == 0 || supportRow < 1 || supportRow > springs.count()) {
        springMatrix(springs, matrix, supportRow, error);
        return;
    }
    auto& kept = keptSpringMatrices.get([&springs] {
        return std::vector<std::optional<KeptMatrix3>>(static_cast<std::size_t>(springs.count()));
    });
    std::optional<KeptMatrix3>& entry = kept[static_cast<std::size_t>(supportRow - 1)];
    // The first request for a row computes it; later ones copy the kept matrix and error.
    if (!entry) {
        KeptMatrix3 value{};
        springMatrix(springs, value.matrix, supportRow, value.error);
        entry = value;
    }
    matrix = entry->matrix;
    error = entry->error;
}

namespace {
void springMatrix(const PacketRows<SpringRecord>& springs, Matrix3& matrix, int32_t supportRow,
                  int32_t& error) {
    // The matrix starts at zero, so a refusal leaves no stale terms behind and the entries off the
    // diagonal need no assignment.
    matrix.fill(0.0);
    error = 0;
    const std::optional<SpringRecord> spring = springs.row(supportRow);
    if (!spring) {
        error = AssemblyRefused;
        return;
    }
    if (spring->springClass != SpringRecord::ClassLinear) {
        DataStop("MatrixE0", datastop::ElementRefused);
    }
    const auto constants = PacketRows<SpringConstants>::Stored();
    // The spring row gives only a code; the stiffnesses are in the constants table, and a code
    // without a row there refuses the spring.
    const std::optional<SpringConstants> k = constants.row(constants.findCode(spring->linearCode));
    if (!k) {
        error = AssemblyRefused;
        return;
    }
    // Rows 1, 2 and 3 stand for Y, Z and the rotation about XX, the same order as in each half of
    // the member matrix. The three springs are uncoupled.
    matrix[at3(1, 1)] = k->ky;
    matrix[at3(2, 2)] = k->kz;
    matrix[at3(3, 3)] = k->kxx;
    if (!allFinite(matrix)) {
        matrix.fill(0.0);
        error = AssemblyRefused;
    }
}
} // namespace

namespace {
struct KeptMatrix6 {
    Matrix6 matrix;
    int32_t error;
};
ScopedModelValue<std::vector<std::optional<KeptMatrix6>>> keptMemberMatrices;
void memberMatrix(const PacketRows<MemberRecord>& members, Matrix6& matrix, int32_t memberRow,
                  int32_t& error);
} // namespace

void MatrixE2(const PacketRows<MemberRecord>& members, Matrix6& matrix, int32_t memberRow,
              int32_t& error) {
    const Matrix6& kept = MatrixE2Of(members, memberRow, error, matrix);
    // MatrixE2Of was given matrix as its scratch, so equal addresses mean that the result is
    // already in place, and memcpy must not be used on overlapping memory.
    if (&kept != &matrix) {
        // By columns: the copy of the whole array compiles to a slow string move.
        for (std::size_t c = 0; c < matrix.size(); c += 6) {
            std::memcpy(matrix.data() + c, kept.data() + c, 6 * sizeof(double));
        }
    }
}

// The result is either the kept matrix or scratch, so callers must use the returned reference:
// when a kept matrix is returned, scratch is not written. That reference points into the kept
// table and must not outlive it.
const Matrix6& MatrixE2Of(const PacketRows<MemberRecord>& members, int32_t memberRow,
                          int32_t& error, Matrix6& scratch) {
    if (ModelScopeId() == 0 || memberRow < 1 || memberRow > members.count()) {
        memberMatrix(members, scratch, memberRow, error);
        return scratch;
    }
    auto& kept = keptMemberMatrices.get([&members] {
        return std::vector<std::optional<KeptMatrix6>>(static_cast<std::size_t>(members.count()));
    });
    // The vector got its size from the table that first filled it. If that one had 10 rows, row 12
    // of a longer table has no slot and is computed into scratch.
    if (static_cast<std::size_t>(memberRow) > kept.size()) { // another table than the first
        memberMatrix(members, scratch, memberRow, error);
        return scratch;
    }
    std::optional<KeptMatrix6>& entry = kept[static_cast<std::size_t>(memberRow - 1)];
    if (!entry) {
        KeptMatrix6 value{};
        memberMatrix(members, value.matrix, memberRow, value.error);
        entry = value;
    }
    error = entry->error;
    return entry->matrix;
}

namespace {
void memberMatrix(const PacketRows<MemberRecord>& members, Matrix6& matrix, int32_t memberRow,
                  int32_t& error) {
    matrix.fill(0.0);
    error = 0;
    const std::optional<MemberRecord> member = members.row(memberRow);
    if (!member) {
        error = AssemblyRefused;
        return;
    }
    if (member->memberClass != MemberRecord::ClassLinear) {
        DataStop("MatrixE2", datastop::ElementRefused);
    }
    const auto propsRows = PacketRows<MemberProps>::Stored();
    const auto nodes = PacketRows<NodeRecord>::Stored();
    const std::optional<MemberProps> props = propsRows.row(propsRows.findCode(member->linearCode));
    const std::optional<NodeRecord> start = nodes.row(nodes.findCode(member->nodeO));
    const std::optional<NodeRecord> end = nodes.row(nodes.findCode(member->nodeX));
    // The properties and both end nodes are found by code, and one missing row is enough to refuse
    // the member.
    if (!props || !start || !end) {
        error = AssemblyRefused;
        return;
    }
    const double dy = end->y - start->y;
    const double dz = end->z - start->z;
    const double L = std::sqrt(dy * dy + dz * dz);
    // Written as a negation so that a NaN length is refused along with a zero one, which would
    // make the divisions below meaningless. Only the length is taken from the coordinates; the
    // direction of the member does not enter the matrix.
    if (!(L > 0.0)) {
        error = AssemblyRefused;
        return;
    }

    const double EJ = props->elasticModulus * props->inertia;
    const double g = MemberShearParameter(*props, L);
    // Shear flexibility softens the bending terms through phi. With g = 0, phi is 1 and the
    // factors are the usual 12, 6, 4 and 2. With g = 1/12, phi is 0.5, so k4 = 2.5·EJ/L and k2 =
    // 0.5·EJ/L; their sum, 3·EJ/L, still equals kr·L, as equilibrium demands. Above g = 1/6, k2
    // turns negative.
    const double phi = 1.0 / (1.0 + 12.0 * g);
    const double kt = 12.0 * EJ / (L * L * L) * phi;
    const double kr = 6.0 * EJ / (L * L) * phi;
    const double k4 = 4.0 * EJ / L * (1.0 + 3.0 * g) * phi;
    const double k2 = 2.0 * EJ / L * (1.0 - 6.0 * g) * phi;
    const double ka = props->elasticModulus * props->area / L;

    // Upper triangle row by row; the lower one mirrors it.
    const struct {
        // Rows 1 to 3 are transverse, axial and rotation at the start node, 4 to 6 the same at the
        // end node. Pairs not listed, such as axial with bending, keep the zero set at the top.
        // Row 4 is the opposite of row 1, so the transverse forces on the two ends balance.
        int32_t r, c;
        double value;
    } terms[] = {
        {1, 1, kt}, {1, 3, -kr}, {1, 4, -kt}, {1, 6, -kr}, {2, 2, ka}, {2, 5, -ka}, {3, 3, k4},
        {3, 4, kr}, {3, 6, k2},  {4, 4, kt},  {4, 6, kr},  {5, 5, ka}, {6, 6, k4},
    };
    for (const auto& term : terms) {
        matrix[at6(term.r, term.c)] = term.value;
        matrix[at6(term.c, term.r)] = term.value;
    }
    // One overflowing term refuses the whole matrix, which goes back to zero so that no partial
    // stiffness is returned.
    if (!allFinite(matrix)) {
        matrix.fill(0.0);
        error = AssemblyRefused;
    }
}
} // namespace

// Adds one 3x3 block to the upper triangle, in which each row is stored from its diagonal onwards.
// profileAddresses holds one entry more than there are equations, so the entry after a row's start
// is its end. False means that a term has no place in the profile.
bool AddBlock(std::span<const int32_t> equationTable, std::span<const int32_t> profileAddresses,
              std::span<double> profile, const Matrix3& block, int32_t rowNode,
              int32_t columnNode) {
    std::array<int32_t, 3> er{};
    std::array<int32_t, 3> ec{};
    PrepMx(equationTable, er, rowNode);
    PrepMx(equationTable, ec, columnNode);
    const auto neq = static_cast<int32_t>(profileAddresses.size()) - 1;

    // Every position is checked before any term is added, so a refused block adds nothing.
    std::array<int64_t, 9> position{};
    position.fill(-1);
    for (int32_t i = 1; i <= 3; ++i) {
        const int32_t r = er[static_cast<std::size_t>(i - 1)];
        // Equation 0 marks a displacement without an equation, so its row adds nothing.
        if (r == 0) {
            continue;
        }
        if (r < 1 || r > neq) {
            return false;
        }
        const int64_t rowStart = profileAddresses[static_cast<std::size_t>(r - 1)];
        const int64_t rowEnd = profileAddresses[static_cast<std::size_t>(r)];
        for (int32_t k = 1; k <= 3; ++k) {
            const int32_t c = ec[static_cast<std::size_t>(k - 1)];
            // This drops the lower triangle and also columns with equation 0, since r is at least
            // 1. For r = 5 and c = 3 the term is skipped; its mirror image arrives as r = 3, c = 5
            // from the same block on the diagonal, or from the block with the nodes exchanged.
            if (c < r) {
                continue;
            }
            // With rowStart = 10, r = 3 and c = 5 the term goes to 12, which must lie before
            // rowEnd. The position is computed in 64 bits, so the sum cannot overflow.
            const int64_t p = rowStart + (c - r);
            if (rowStart < 0 || p >= rowEnd || p >= static_cast<int64_t>(profile.size())) {
                return false;
            }
            position[at3(i, k)] = p;
        }
    }
    // position and block use the same at3 index, so one counter serves both; -1 marks the terms
    // skipped above.
    for (std::size_t t = 0; t < position.size(); ++t) {
        if (position[t] >= 0) {
            profile[static_cast<std::size_t>(position[t])] += block[t];
        }
    }
    return true;
}

void AssembleStiffness(std::span<double> profile, int32_t& error) {
    error = 0;
    // The only clearing of the profile: springs and then members are added on top. When an error
    // is returned, the profile may hold part of the sum and is not to be used.
    std::fill(profile.begin(), profile.end(), 0.0);
    const std::span<const int32_t> equationTable = StoredEquationTable();
    const std::span<const int32_t> addresses = StoredProfileAddresses();
    const auto nodes = PacketRows<NodeRecord>::Stored();
    const auto springs = PacketRows<SpringRecord>::Stored();

    for (int32_t s = 1; s <= springs.count(); ++s) {
        Matrix3 matrix{};
        MatrixE0(springs, matrix, s, error);
        if (error != 0) {
            return;
        }
        // The row can be dereferenced because MatrixE0 reports an error for a missing one. A
        // spring ties its node to the ground, so its block goes to that node's own rows and
        // columns.
        const int32_t n = elementNodeRow(nodes, springs.row(s)->nodeCode, equationTable);
        if (n == 0 || !AddBlock(equationTable, addresses, profile, matrix, n, n)) {
            error = AssemblyRefused;
            return;
        }
    }
    AssembleMembers(profile, error);
}

// Adds the members to whatever the profile already holds, so a caller other than AssembleStiffness
// must prepare the profile first.
void AssembleMembers(std::span<double> profile, int32_t& error) {
    error = 0;
    const std::span<const int32_t> equationTable = StoredEquationTable();
    const std::span<const int32_t> addresses = StoredProfileAddresses();
    const auto nodes = PacketRows<NodeRecord>::Stored();
    const auto members = PacketRows<MemberRecord>::Stored();

    for (int32_t m = 1; m <= members.count(); ++m) {
        Matrix6 matrix{};
        MatrixE2(members, matrix, m, error);
        if (error != 0) {
            return;
        }
        const MemberRecord member = *members.row(m);
        const std::array<int32_t, 2> ends = {elementNodeRow(nodes, member.nodeO, equationTable),
                                             elementNodeRow(nodes, member.nodeX, equationTable)};
        // Both ends are tested before the first of the four blocks is added.
        if (ends[0] == 0 || ends[1] == 0) {
            error = AssemblyRefused;
            return;
        }
        // Both mixed blocks are offered because either end may have the lower equation numbers.
        // With equations 4 to 6 at the start and 1 to 3 at the end, block (0, 1) is skipped
        // entirely and (1, 0) brings the coupling, so nothing is counted twice.
        for (int32_t a = 0; a < 2; ++a) {
            for (int32_t b = 0; b < 2; ++b) {
                if (!AddBlock(equationTable, addresses, profile, blockOf(matrix, a, b),
                              ends[static_cast<std::size_t>(a)],
                              ends[static_cast<std::size_t>(b)])) {
                    error = AssemblyRefused;
                    return;
                }
            }
        }
    }
}

} // namespace ruv
