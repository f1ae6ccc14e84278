// Results of the load case just solved, written into the case blocks: node displacements,
// forces and displacements of the elastic supports, the internal forces, displacements and
// deformations of every member at its 81 stations, and the node reactions. Each member field
// is its fixed-end solution under its own loads plus the field of its end displacements.
#pragma once

#include "analysis/FixedEndBar.h"
#include "analysis/Stiffness.h"
#include "core/PacketRows.h"
#include "core/records/ModelRecords.h"

#include <array>
#include <cstdint>
#include <span>

namespace ruv {

struct MemberCase;

// Fills the node displacements from the solution of the equations (linked DOFs show the
// value of the equation they share, fixed DOFs 0).
void StoreNodeDisplacements(std::span<const double> solution);
// SpringForces, then MemberForces.
void ElementForces();
// SpringDisplacements, then MemberDisplacements.
void ElementDisplacements();
// K·(u - δ) of every elastic support.
void SpringForces();
// V, N, M of every member at its stations.
void MemberForces();
// The displacements of every elastic support's node.
void SpringDisplacements();
// Deflection, axial displacement and rotation of every member at its stations, with its
// curvature and axial strain (from the internal forces already written).
void MemberDisplacements();
// One member: displacementRow (3 x 81) and deformationRow (2 x 81) from its end displacements
// (y, z, xx of its start node, then of its end node). Rows are set; a member whose properties
// or length are missing gets zeros.
void MemberStationDisplacements(const PacketRows<MemberRecord>& members,
                                std::span<double> displacementRow,
                                const std::array<double, 6>& endDisplacements,
                                std::span<double> deformationRow, int32_t memberRow);

// The same rows (every value set) of a member whose case data is valid, from its station
// forces (V, N, M; fewer than 3 x 81 values: none).
void MemberStationRows(const MemberCase& data,
                       std::array<double, 3 * StationsPerBar>& displacementRow,
                       const std::array<double, 6>& endDisplacements,
                       std::array<double, 2 * StationsPerBar>& deformationRow,
                       std::span<const double> forces);

// Allocates the node reactions anew and fills them: at a restrained DOF the force the
// structure hands to the restraint (positive in the sense of the node loads), at a free DOF
// the residual of equilibrium.
void NodeReactions();
// Adds K·u of every elastic support and member at its nodes (three values per node row).
void NodeElementForces(std::span<double> nodeValues);
// Row nodeRow of the node displacements of the case; zeros outside the block.
void NodeDisplacement(std::array<double, 3>& displacement, int32_t nodeRow);
// The two nodes' displacements in member DOF order.
void MemberEndDisplacements(std::array<double, 6>& displacements, int32_t startRow, int32_t endRow);
// product = matrix · vector, the matrix stored by columns.
void MulMatrix6(const Matrix6& matrix, const double* vector, double* product);

// Whether every value of the case blocks is a finite number.
bool CaseResultsFinite();

} // namespace ruv
