// Element stiffness of the beam model (elastic supports and plane members with shear
// deformation, written directly in the node DOFs y, z, xx) and its assembly into the profile
// array whose layout the equation numbering defines.
#pragma once

#include "core/records/ModelRecords.h"
#include "model/ModelTables.h"

#include <array>
#include <cstdint>
#include <span>

namespace ruv {

// Element matrices by columns: term (r, c) at 3(c-1) + (r-1), or 6(c-1) + (r-1).
using Matrix3 = std::array<double, 9>;
using Matrix6 = std::array<double, 36>;

// Error flag of the element routines and of the assembly: 0 done. AssemblyRefused when an
// element cannot give a finite matrix (its constants or property row, a node or a length is
// missing, or a term is not finite) or when a term would fall outside the profile: the case
// is then not solved. Kept apart from the codes 1 and 2 of the solver, which name an equation.
constexpr int32_t AssemblyRefused = 3;

// The shear parameter g = chi E J / (G A L^2) of a member of length L, as the element matrix
// uses it (chi = 0: no shear deformation). Not finite when G, A or L is 0.
double MemberShearParameter(const MemberProps& props, double length);

// The diagonal matrix (KY, KZ, KXX) of elastic support row supportRow. A class other than 1
// stops with "MatrixE0".
void MatrixE0(const PacketRows<SpringRecord>& springs, Matrix3& matrix, int32_t supportRow,
              int32_t& error);
// The 6x6 matrix of member row memberRow, in the order y, z, xx of its start node, then of
// its end node; the rotation xx turns Y towards Z, so it is minus the slope dy/dz. A class
// other than 1 stops with "MatrixE2" and leaves the matrix zero.
void MatrixE2(const PacketRows<MemberRecord>& members, Matrix6& matrix, int32_t memberRow,
              int32_t& error);
// MatrixE2 without the copy: the matrix kept for the analysis inside a model scope, else
// scratch filled by MatrixE2. Valid until the next call for the same member.
const Matrix6& MatrixE2Of(const PacketRows<MemberRecord>& members, int32_t memberRow,
                          int32_t& error, Matrix6& scratch);

// Zeroes the whole profile array, then adds every elastic support and every member, with the
// equation table (8001) and the profile addresses (8002) of the store.
void AssembleStiffness(std::span<double> profile, int32_t& error);
// Adds the four 3x3 blocks of every member.
void AssembleMembers(std::span<double> profile, int32_t& error);
// Adds the terms of block (rows from node row rowNode, columns from node row columnNode) that
// lie on or above the diagonal of the profile array. false, with nothing added, when a term
// would fall outside its profile row or outside the array.
[[nodiscard]] bool AddBlock(std::span<const int32_t> equationTable,
                            std::span<const int32_t> profileAddresses, std::span<double> profile,
                            const Matrix3& block, int32_t rowNode, int32_t columnNode);

} // namespace ruv
