// The loads of the load case being solved: the combined tables formed from the load conditions
// with one coefficient each (narrowed to one node or one member when asked), their restraint
// forces at the nodes, the right-hand side of the equations and the imposed settlements.
#pragma once

#include "analysis/FixedEndBar.h"
#include "analysis/MemberLoadItem.h"
#include "analysis/Stiffness.h"
#include "core/PacketRows.h"
#include "core/records/LoadRecords.h"
#include "core/records/ModelRecords.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ruv {

// The combined tables of the case, replaced at every case; attribute 1 is the row count. Their
// rows have the layout of the load-condition rows of the same kind (LoadRecords.h); the
// distortions of 18402 are keyed by the elastic-support code. Inside a model scope (an
// analysis) they are kept in memory and taken out of the store: only the readers below use
// them.
namespace combined {
constexpr int32_t NodeLoads = 18302;         // NodeLoadRow
constexpr int32_t MemberLoads = 18321;       // MemberLoadRow
constexpr int32_t Settlements = 18401;       // NodeSettlementRow
constexpr int32_t SpringDistortions = 18402; // SpringDistortionRow
constexpr int32_t MemberDistortions = 18421; // MemberDistortionRow
// A selector that keeps every row of its tables; 0 keeps none, n >= 1 the rows of row n.
constexpr int32_t AllRows = -1;
} // namespace combined

// One coefficient per load condition 1..8.
using LoadCoefficients = std::array<double, MaxLoadConditions>;

// Builds the five combined tables from the coefficients of the job's load conditions, keeps the
// rows the selectors ask for, and sets nonEmpty to 1 when any table keeps a row. Rows naming no
// node, support or member are dropped; a coefficient 0 contributes nothing.
void CombineLoads(const LoadCoefficients& coefficients, int32_t nodeSelector,
                  int32_t memberSelector, int32_t& nonEmpty);
// For node rows 1..count of the node table, whether CombineLoads with that node selector and
// member selector 0 would keep any row (its nonEmpty flag), without building the tables.
std::vector<bool> NodeCasesWithLoads(const LoadCoefficients& coefficients);
// Builds 18321 (self-weight rows first, then the scaled input rows) and 18421. A member of a
// class other than 1 stops with "*".
void CombineMemberLoads(const LoadCoefficients& coefficients, int32_t conditions);

// Whether the case's combined table 18402 has no row (kept or stored, as the readers see it).
bool NoCombinedSpringDistortions();

// The load list of member row memberRow from 18321, in packet order; count = its size. A row
// whose reference system is not 2 stops with "CarichiCombinatiQQE2".
void CarichiCombinatiQQE2(std::vector<MemberLoadItem>& list, int32_t& count,
                          const PacketRows<MemberRecord>& members, int32_t memberRow);

// What the bar solutions need of one member in the current case. valid is false when the
// member, its property row or its length is missing (the assembly refuses such a member).
struct MemberCase {
    bool valid = false;
    int32_t startRow = 0; // node rows of its two ends
    int32_t endRow = 0;
    double length = 0.0;
    MemberProps props{};
    double shear = 0.0; // g
    std::vector<MemberLoadItem> loads;
    bool hasDistortion = false;
    double strain = 0.0;
    double curvature = 0.0;
    BarLoadCase barCase() const;
};
// The member's data; a class other than 1 stops with routine. members is the stored table.
// The data kept for the case while a CaseMemberData scope is open (for a member that the
// case's combined rows do not name, the model's data kept for the model scope), else scratch
// filled.
const MemberCase& MemberCaseOf(const PacketRows<MemberRecord>& members, int32_t memberRow,
                               const char* routine, MemberCase& scratch);

// While one exists, MemberCaseOf reads each member's data once and NodeLoadTerms forms its
// terms once: the solution of one case, whose combined loads and model do not change until
// it is done. What it keeps lives in storage reused by the next case at the same depth.
class CaseMemberData {
public:
    CaseMemberData();
    ~CaseMemberData();
    CaseMemberData(const CaseMemberData&) = delete;
    CaseMemberData& operator=(const CaseMemberData&) = delete;

    struct Pool; // the kept data, tagged with the case that filled it
    Pool& pool() const { return *pool_; }
    uint64_t generation() const { return generation_; }

private:
    CaseMemberData* previous_;
    std::size_t depth_;
    uint64_t generation_;
    Pool* pool_;
};

// Minus the combined load of node row nodeRow; found 0 with zeros when it has none.
void NodeLoad(std::array<double, 3>& force, int32_t nodeRow, int32_t& found);
// -K·δ of elastic support row supportRow from 18402; a class other than 1 stops with "*".
void SpringDistortionForces(const PacketRows<SpringRecord>& springs, std::array<double, 3>& force,
                            int32_t supportRow, int32_t& found);
// The forces the two fixed ends exert on member row memberRow under its loads and distortion,
// in the member DOF order; a class other than 1 stops with "*".
void MemberFixedEndForces(const PacketRows<MemberRecord>& members, std::array<double, 6>& forces,
                          int32_t memberRow, int32_t& found);
// Adds, per node row (three values each), minus its loads and the fixed-end forces of its
// elastic supports and members.
void NodeLoadTerms(std::span<double> restraintForces);

// Zeroes b and sums the restraint forces of every node into its equations (the solution then
// solves K·x = -b). false when a term is not a finite number.
[[nodiscard]] bool LoadVector(std::span<double> rightHandSide);
// The equations (as PrepMx gives them) of the node rows LoadVector reads, kept for the model
// scope once LoadVector formed them from the stored equation table; empty outside a scope,
// before, or once the table is another.
std::span<const std::array<int32_t, 3>> KeptNodeEquations();
// Turns every prescribed DOF into a unit row and column holding its settlement, moving the
// cross terms to the right-hand side first.
void ApplyPrescribed(std::span<double> profile, std::span<double> rightHandSide);
// The two halves of ApplyPrescribed, which runs them in this order: the right-hand side from
// the assembled profile (every cross term, then the prescribed values), and the profile's
// prescribed rows and columns made unit rows. The second depends on the model alone.
void ApplyPrescribedToRhs(std::span<double> profile, std::span<double> rightHandSide);
void ApplyPrescribedToProfile(std::span<double> profile, int32_t rhsRows);
// The settlement of component (1 y, 2 z, 3 xx) of the node of the given code, 0 when absent.
void PrescribedValue(double& value, int32_t component, int32_t nodeCode);

} // namespace ruv
