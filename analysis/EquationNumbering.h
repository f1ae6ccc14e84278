// Degrees of freedom of the beam model: the equation numbers of every node DOF (packet 8001),
// the profile of the stiffness matrix (row heights, band width and diagonal addresses, packet
// 8002), and the two rules that resolve a linked DOF: to its equation and to its master node.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace ruv {

// DOF numbers within a node triple, and entries of the equation table per node row.
namespace dof {
constexpr int32_t Y = 1;
constexpr int32_t Z = 2;
constexpr int32_t XX = 3;
constexpr int32_t PerNode = 3;
} // namespace dof

// Packet 8001, one 12-byte row per row of NodeRecord: the entries of y, z, xx. After the
// numbering an entry is k >= 1, the equation of the DOF; 0, a fixed DOF; or -r, a DOF linked
// to the same DOF of node row r. Attribute 1 is the number of node rows.
constexpr int32_t EquationTablePacket = 8001;
constexpr int32_t EquationTableRowBytes = 12;
// Packet 8002: neq + 1 int32 (attribute 1 = neq). Entry m is first the height of row m of the
// upper triangle, then the sum of the heights of rows 1..m: row m of the profile array lies at
// positions addresses[m-1] .. addresses[m]-1 (0-based), its diagonal first.
constexpr int32_t ProfileAddressesPacket = 8002;

// Both tables as they lie in the store, bounded by the packet size; empty when absent.
std::span<int32_t> StoredEquationTable();
std::span<int32_t> StoredProfileAddresses();

// Copies the restraint codes of 2103 into the table (three entries per node row of 2101)
// and numbers the free and prescribed DOFs in node order. A restraint row whose node is
// absent restrains nothing; a link to an absent node reads as row 0, a free DOF; a code
// above 2 gives no equation, so that it can never pass for the number of another one.
void NumberEquations(std::span<int32_t> equationTable, int32_t& equationCount);
// Gives the row of every prescribed DOF a height of at least 1.
void MarkPrescribedRows(std::span<const int32_t> equationTable, std::span<int32_t> rowHeights);
// Raises the row heights to reach every DOF of every elastic support and every member.
// Elements naming an absent node are left out (the assembly refuses them).
void ProfileHeights(std::span<const int32_t> equationTable, std::span<int32_t> rowHeights);

// The largest height of rows 1..neq, 0 when there is none.
int32_t ProfileBandWidth(std::span<const int32_t> rowHeights);
// Turns the heights into addresses: entry 0 becomes 0, each row reaches at least as far as
// the row above it, then entries become running sums. zeroHeightRows receives, in order, the
// equations whose height was 0 (nothing touches them). false, with the entries left as
// heights, when the profile would hold more terms than one memory block of doubles can.
bool FormProfileAddresses(std::span<int32_t> rowHeights, std::vector<int32_t>& zeroHeightRows);
// The first node row (in node order) one of whose entries is equation, and the DOF (1 y,
// 2 z, 3 xx); false when no entry holds it.
bool EquationOwner(std::span<const int32_t> equationTable, int32_t equation, int32_t& nodeRow,
                   int32_t& component);

// Equations of y, z, xx of node row nodeRow, links followed (at most two hops), 0 for a
// fixed DOF. A longer chain, or a node row or link outside the table, stops with "PrepMx".
void PrepMx(std::span<const int32_t> equationTable, std::array<int32_t, 3>& equations,
            int32_t nodeRow);
// The node row at the end of the link chain of one DOF; "SectionC-1" for a chain of more
// than two hops, "SectionC-2" for a link that names no node row.
int32_t MasterNodeRow(std::span<const int32_t> equationTable, int32_t nodeRow, int32_t component);
// Adds the three values to the entries (three per node row) of the master nodes of the y, z
// and xx of node row nodeRow.
void AddToMasterNodes(std::span<const int32_t> equationTable, std::span<double> nodeValues,
                      const std::array<double, 3>& values, int32_t nodeRow);

} // namespace ruv
