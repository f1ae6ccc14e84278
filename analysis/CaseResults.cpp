// Results of one solved case. Block rows are written only where they lie inside their packet,
// and node rows named by a member or support are looked up with bounds, so a damaged table
// leaves rows at zero instead of reaching past a block.
#include "analysis/CaseResults.h"

#include "analysis/BarLoadKernels.h"
#include "analysis/CombinedLoads.h"
#include "analysis/EquationNumbering.h"
#include "analysis/FixedEndBar.h"
#include "analysis/FixedEndBarDisplacements.h"
#include "analysis/ResultBlocks.h"
#include "analysis/StationVectors.h"
#include "analysis/SupportMoments.h"
#include "model/ModelScope.h"
#include "model/ModelTables.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <optional>
#include <vector>

namespace ruv {

namespace {

constexpr int32_t NodeReactionsBlock = result::NodeReactions;
constexpr int32_t NodeDisplacementsBlock = result::NodeDisplacements;
constexpr int32_t SpringForcesBlock = result::SpringForces;
constexpr int32_t SpringDisplacementsBlock = result::SpringDisplacements;
constexpr int32_t MemberForcesBlock = result::MemberForces;
constexpr int32_t MemberDisplacementsBlock = result::MemberDisplacements;
constexpr int32_t MemberDeformationsBlock = result::MemberDeformations;

constexpr int32_t TripleValues = 3;
constexpr int32_t MemberForceValues = 3 * StationsPerBar;
constexpr int32_t MemberDisplacementValues = 3 * StationsPerBar;
constexpr int32_t MemberDeformationValues = 2 * StationsPerBar;

constexpr std::size_t Stations = static_cast<std::size_t>(StationsPerBar);

// A result block as the store holds it, read once for a loop over its rows.
class StoredBlock {
public:
    explicit StoredBlock(int32_t id) {
        int32_t attribute2 = 0;
        data_ = BoxPacketControl(size_, count_, id, attribute2);
    }
    // Row r (1-based) of rowValues doubles; empty when the packet does not hold it.
    std::span<double> row(int32_t r, int32_t rowValues) const {
        const auto rowBytes = static_cast<int64_t>(rowValues) * 8;
        if (!data_ || r < 1 || r > count_ || static_cast<int64_t>(r) * rowBytes > size_) {
            return {};
        }
        return {reinterpret_cast<double*>(data_ + (r - 1) * rowBytes),
                static_cast<std::size_t>(rowValues)};
    }

private:
    std::byte* data_ = nullptr;
    int32_t size_ = 0;
    int32_t count_ = 0;
};

std::span<double> blockRow(int32_t id, int32_t r, int32_t rowValues) {
    return StoredBlock(id).row(r, rowValues);
}

// Inline: every member of every case reads its two ends.
[[gnu::always_inline]] inline void nodeDisplacement(const StoredBlock& displacements,
                                                    std::array<double, 3>& displacement,
                                                    int32_t nodeRow) {
    displacement = {0.0, 0.0, 0.0};
    const std::span<double> row = displacements.row(nodeRow, TripleValues);
    if (!row.empty()) {
        // Three values: a call to copy them costs more than the copy.
        displacement = {row[0], row[1], row[2]};
    }
}

void memberEndDisplacements(const StoredBlock& displacements,
                            std::array<double, 6>& endDisplacements, int32_t startRow,
                            int32_t endRow) {
    std::array<double, 3> start{};
    std::array<double, 3> end{};
    nodeDisplacement(displacements, start, startRow);
    nodeDisplacement(displacements, end, endRow);
    endDisplacements = {start[0], start[1], start[2], end[0], end[1], end[2]};
}

std::span<double> wholeBlock(int32_t id) {
    int32_t size = 0, count = 0, attribute2 = 0;
    std::byte* data = BoxPacketControl(size, count, id, attribute2);
    if (!data || size < 8) {
        return {};
    }
    return {reinterpret_cast<double*>(data), static_cast<std::size_t>(size / 8)};
}

void copyTo(std::span<double> row, const double* values) {
    std::copy(values, values + row.size(), row.begin());
}

// A row of three values: a call to copy them costs more than the copy.
void copyTriple(std::span<double> row, const std::array<double, 3>& values) {
    row[0] = values[0];
    row[1] = values[1];
    row[2] = values[2];
}

// Whether three kept values have the bits of a node row of displacements, +0 where the block
// lacks the row (as nodeDisplacement reads it). The row is read in the block, not copied:
// a copy just written would be read back slowly.
bool sameDisplacement(const double* kept, std::span<const double> row) {
    uint64_t differ = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        differ |= std::bit_cast<uint64_t>(kept[i]) ^
                  (row.empty() ? uint64_t{0} : std::bit_cast<uint64_t>(row[i]));
    }
    return differ == 0;
}

// What the element loops of a case take from the model alone: a member's matrix and the node
// rows of its ends, an elastic support's matrix and the node row it sits on.
struct MemberElement {
    Matrix6 k{};
    int32_t error = 0;
    int32_t startRow = 0;
    int32_t endRow = 0;
    // K·u of the last end displacements u it was formed for: the member forces and the node
    // forces of a case form it of the same u.
    bool formed = false;
    std::array<double, 6> u{};
    std::array<double, 6> f{};
    // K·u of the end displacements in the block, read where they are kept.
    const std::array<double, 6>& forcesAt(const StoredBlock& displacements) {
        if (!formed || !sameDisplacement(u.data(), displacements.row(startRow, TripleValues)) ||
            !sameDisplacement(u.data() + 3, displacements.row(endRow, TripleValues))) {
            std::array<double, 6> ends;
            memberEndDisplacements(displacements, ends, startRow, endRow);
            MatVec6(k.data(), ends.data(), f.data());
            u = ends;
            formed = true;
        }
        return f;
    }
    static void fill(const PacketRows<MemberRecord>& members, MemberElement& e, int32_t m) {
        MatrixE2(members, e.k, m, e.error);
        if (const std::optional<MemberRecord> member = members.row(m)) {
            const auto nodes = PacketRows<NodeRecord>::Stored();
            e.startRow = nodes.findCode(member->nodeO);
            e.endRow = nodes.findCode(member->nodeX);
        }
    }
};

struct SpringElement {
    Matrix3 k{};
    int32_t error = 0;
    int32_t nodeRow = 0;
    // K·u of the last displacements u it was formed for, as for a member.
    bool formed = false;
    std::array<double, 3> u{};
    std::array<double, 3> f{};
    const std::array<double, 3>& forcesAt(const StoredBlock& displacements) {
        if (!formed || !sameDisplacement(u.data(), displacements.row(nodeRow, TripleValues))) {
            std::array<double, 3> at;
            nodeDisplacement(displacements, at, nodeRow);
            // Formed aside: a product that stops must leave what was kept as it was.
            std::array<double, 3> product;
            MatVec3(k.data(), at.data(), product.data());
            f = product;
            u = at;
            formed = true;
        }
        return f;
    }
    static void fill(const PacketRows<SpringRecord>& springs, SpringElement& e, int32_t s) {
        MatrixE0(springs, e.k, s, e.error);
        if (const std::optional<SpringRecord> spring = springs.row(s)) {
            e.nodeRow = FindNodeRow(spring->nodeCode);
        }
    }
};

template <class Element> struct KeptElement {
    bool kept = false;
    Element element;
};
template <class Element> ScopedModelValue<std::vector<KeptElement<Element>>> keptElements;

// The elements of rows 1..count for one loop, kept for the analysis inside a model scope (each
// formed when first asked, so that a stop comes where it always came), formed anew outside.
template <class Element, class Record> class Elements {
public:
    explicit Elements(const PacketRows<Record>& rows) : rows_(rows) {
        if (ModelScopeId() != 0) {
            kept_ = &keptElements<Element>.get([&rows] {
                return std::vector<KeptElement<Element>>(
                    static_cast<std::size_t>(std::max(rows.count(), 0)));
            });
        }
    }
    Element& of(int32_t row) {
        if (!kept_ || row < 1 || static_cast<std::size_t>(row) > kept_->size()) {
            scratch_ = Element{};
            Element::fill(rows_, scratch_, row);
            return scratch_;
        }
        KeptElement<Element>& entry = (*kept_)[static_cast<std::size_t>(row - 1)];
        if (!entry.kept) {
            Element::fill(rows_, entry.element, row);
            entry.kept = true;
        }
        return entry.element;
    }

private:
    const PacketRows<Record>& rows_;
    std::vector<KeptElement<Element>>* kept_ = nullptr;
    Element scratch_;
};

using MemberElements = Elements<MemberElement, MemberRecord>;
using SpringElements = Elements<SpringElement, SpringRecord>;

// The node DOFs whose value is 0 by the model: no restraint (free, not prescribed), no link
// to or from another node and no elastic support at the node. Such a DOF has no reaction, and
// where one member alone ends there under no node moment, that end's moment is 0; the solve
// leaves a residue of rounding there (a few 1e-11), which would print as "-0.00".
struct UnrestrainedDofs {
    std::vector<std::array<bool, 3>> free; // by node row - 1
    std::vector<int32_t> members;          // members ending at each node row
    bool at(int32_t nodeRow, int32_t d) const {
        return nodeRow >= 1 && static_cast<std::size_t>(nodeRow) <= free.size() &&
               free[static_cast<std::size_t>(nodeRow - 1)][static_cast<std::size_t>(d)];
    }
    // Whether the moment at a member end at nodeRow is 0 by the model in this case.
    bool endMomentZero(int32_t nodeRow) const {
        if (!at(nodeRow, 2) || members[static_cast<std::size_t>(nodeRow - 1)] != 1) {
            return false;
        }
        std::array<double, 3> load{};
        int32_t found = 0;
        NodeLoad(load, nodeRow, found);
        return found == 0 || load[2] == 0.0;
    }
};

UnrestrainedDofs unrestrainedDofs() {
    UnrestrainedDofs dofs;
    const auto nodes = PacketRows<NodeRecord>::Stored();
    const std::span<int32_t> table = StoredEquationTable();
    const auto rows = static_cast<int32_t>(std::min<std::size_t>(
        table.size() / dof::PerNode, static_cast<std::size_t>(std::max(nodes.count(), 0))));
    dofs.free.assign(static_cast<std::size_t>(rows), {true, true, true});
    dofs.members.assign(static_cast<std::size_t>(rows), 0);
    const auto clear = [&dofs, rows](int32_t row, int32_t d) {
        if (row >= 1 && row <= rows) {
            dofs.free[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(d)] = false;
        }
    };
    for (int32_t i = 1; i <= rows; ++i) {
        for (int32_t d = 0; d < 3; ++d) {
            const int32_t entry = table[static_cast<std::size_t>(dof::PerNode * (i - 1) + d)];
            if (entry <= 0) {
                clear(i, d);      // fixed, or linked to another node
                clear(-entry, d); // that node has a link to it
            }
        }
    }
    const auto restraints = PacketRows<NodeRestraint>::Stored();
    for (int32_t r = 1; r <= restraints.count(); ++r) {
        const NodeRestraint restraint = *restraints.row(r);
        const int32_t row = nodes.findCode(restraint.nodeCode);
        const int32_t codes[3] = {restraint.dofY, restraint.dofZ, restraint.dofXX};
        for (int32_t d = 0; d < 3; ++d) {
            if (codes[d] != NodeRestraint::Free) {
                clear(row, d);
            }
        }
    }
    // An elastic support holds the DOFs it has a stiffness for (one without its constants
    // row, all three).
    const auto springs = PacketRows<SpringRecord>::Stored();
    const auto constants = PacketRows<SpringConstants>::Stored();
    for (int32_t s = 1; s <= springs.count(); ++s) {
        const SpringRecord spring = *springs.row(s);
        const int32_t row = FindNodeRow(spring.nodeCode);
        const std::optional<SpringConstants> k =
            constants.row(constants.findCode(spring.linearCode));
        const double stiffness[3] = {k ? k->ky : 1.0, k ? k->kz : 1.0, k ? k->kxx : 1.0};
        for (int32_t d = 0; d < 3; ++d) {
            if (stiffness[d] != 0.0) {
                clear(row, d);
            }
        }
    }
    const auto members = PacketRows<MemberRecord>::Stored();
    for (int32_t m = 1; m <= members.count(); ++m) {
        const MemberRecord member = *members.row(m);
        for (const int32_t row : {nodes.findCode(member.nodeO), nodes.findCode(member.nodeX)}) {
            if (row >= 1 && row <= rows) {
                ++dofs.members[static_cast<std::size_t>(row - 1)];
            }
        }
    }
    return dofs;
}

// The model's unrestrained DOFs, kept for the analysis inside a model scope (derived once,
// not for every case), formed anew outside.
ScopedModelValue<UnrestrainedDofs> keptDofs;
const UnrestrainedDofs& modelDofs() {
    return keptDofs.get(unrestrainedDofs);
}

// Scratch arrays of the node values of a case, reused by the next case.
std::span<double> zeroedScratch(std::vector<double>& scratch, std::size_t count) {
    scratch.assign(count, 0.0);
    return scratch;
}

} // namespace

void StoreNodeDisplacements(std::span<const double> solution) {
    const std::span<int32_t> table = StoredEquationTable();
    const auto tableRows = static_cast<int32_t>(table.size() / dof::PerNode);
    const int32_t nodes = PacketRows<NodeRecord>::Stored().count();
    const StoredBlock displacements(NodeDisplacementsBlock);
    // The equations the case's load vector read, when kept.
    const std::span<const std::array<int32_t, 3>> kept = KeptNodeEquations();
    const bool keptRows = kept.size() == static_cast<std::size_t>(std::min(nodes, tableRows));
    for (int32_t i = 1; i <= std::min(nodes, tableRows); ++i) {
        const std::span<double> row = displacements.row(i, TripleValues);
        if (row.empty()) {
            continue;
        }
        std::array<int32_t, 3> equations{};
        if (keptRows) {
            equations = kept[static_cast<std::size_t>(i - 1)];
        } else {
            PrepMx(table, equations, i);
        }
        for (std::size_t d = 0; d < 3; ++d) {
            const int32_t e = equations[d];
            row[d] = e >= 1 && static_cast<std::size_t>(e) <= solution.size()
                         ? solution[static_cast<std::size_t>(e - 1)]
                         : 0.0;
        }
    }
}

void ElementForces() {
    SpringForces();
    MemberForces();
}

void ElementDisplacements() {
    SpringDisplacements();
    MemberDisplacements();
}

void SpringForces() {
    const auto springs = PacketRows<SpringRecord>::Stored();
    const StoredBlock forces(SpringForcesBlock);
    const StoredBlock nodeDisplacements(NodeDisplacementsBlock);
    SpringElements elements(springs);
    // Without support distortions SpringDistortionForces gives zeros for every support whose
    // matrix was formed (a support of another class stops in MatrixE0 first).
    const bool undistorted = NoCombinedSpringDistortions();
    for (int32_t s = 1; s <= springs.count(); ++s) {
        const std::span<double> row = forces.row(s, TripleValues);
        SpringElement& element = elements.of(s);
        std::array<double, 3> distortion{};
        if (!undistorted) {
            int32_t found = 0;
            SpringDistortionForces(springs, distortion, s, found);
        }
        std::array<double, 3> force = element.forcesAt(nodeDisplacements); // K·u
        for (std::size_t d = 0; d < 3; ++d) {
            force[d] += distortion[d];
        }
        if (!row.empty() && element.error == 0) {
            copyTriple(row, force);
        }
    }
}

void MemberForces() {
    const auto members = PacketRows<MemberRecord>::Stored();
    const StoredBlock forces(MemberForcesBlock);
    const StoredBlock nodeDisplacements(NodeDisplacementsBlock);
    MemberElements elements(members);
    // Filled anew for each member where no case data is kept: one for the loop, not one
    // cleared per member.
    MemberCase scratch;
    const UnrestrainedDofs& dofs = modelDofs();
    for (int32_t m = 1; m <= members.count(); ++m) {
        const std::span<double> row = forces.row(m, MemberForceValues);
        MemberElement& element = elements.of(m);
        const MemberCase& data = MemberCaseOf(members, m, "SollCarE2", scratch);
        if (row.empty() || element.error != 0 || !data.valid) {
            // Zeros, as every case starts with.
            std::fill(row.begin(), row.end(), 0.0);
            NoteMemberForceRowsSet(m);
            continue;
        }
        // Without loads or distortion the fixed-end forces are all +0: +0 + each end force,
        // which turns a -0 into +0 as the sum always did.
        const bool loaded = !data.loads.empty() || data.hasDistortion;
        std::array<double, MemberForceValues> fixedEnds; // set by SollCarE2 when loaded
        if (loaded) {
            SollCarE2(data.barCase(), fixedEnds.data());
        }
        const std::array<double, 6>& f = element.forcesAt(nodeDisplacements);
        AddEndForceValuesToStations(f.data(), loaded ? fixedEnds.data() : nullptr, row.data());
        if (dofs.endMomentZero(element.startRow)) {
            row[2 * Stations] = 0.0;
        }
        if (dofs.endMomentZero(element.endRow)) {
            row[3 * Stations - 1] = 0.0;
        }
        NoteMemberForceRowsSet(m);
    }
}

void SpringDisplacements() {
    const auto springs = PacketRows<SpringRecord>::Stored();
    const StoredBlock displacements(SpringDisplacementsBlock);
    const StoredBlock nodeDisplacements(NodeDisplacementsBlock);
    SpringElements elements(springs);
    for (int32_t s = 1; s <= springs.count(); ++s) {
        const std::span<double> row = displacements.row(s, TripleValues);
        std::array<double, 3> u{};
        nodeDisplacement(nodeDisplacements, u, elements.of(s).nodeRow);
        if (!row.empty()) {
            copyTriple(row, u);
        }
    }
}

namespace {

namespace sv = stationvectors;

// out[k] = values[k] / divisor, plus shift when Shifted, for k < n; whole vectors first.
template <class V, bool Shifted>
[[gnu::always_inline]] inline void quotientsOf(const double* values, double divisor, double shift,
                                               double* out, int32_t n) {
    int32_t k = 0;
    for (; k + sv::Lanes<V>::count <= n; k += sv::Lanes<V>::count) {
        V v;
        std::memcpy(&v, values + k, sizeof v);
        v = v / divisor;
        if constexpr (Shifted) {
            v = v + shift;
        }
        std::memcpy(out + k, &v, sizeof v);
    }
    for (; k < n; ++k) {
        out[k] = Shifted ? values[k] / divisor + shift : values[k] / divisor;
    }
}

#if defined(RUV_WIDE_VECTORS)
template <bool Shifted>
__attribute__((target("avx2"))) void quotientsWide(const double* values, double divisor,
                                                   double shift, double* out, int32_t n) {
    quotientsOf<sv::Double4, Shifted>(values, divisor, shift, out, n);
}
#endif

template <bool Shifted>
void quotientsOfAll(const double* values, double divisor, double shift, double* out, int32_t n) {
#if defined(RUV_WIDE_VECTORS)
    if (barkernel::WideVectors()) {
        quotientsWide<Shifted>(values, divisor, shift, out, n);
        return;
    }
#endif
    quotientsOf<sv::Double2, Shifted>(values, divisor, shift, out, n);
}

// out[k] = values[k] / divisor, then + shift when shifted: the division and the sum that
// dividing the row and adding the shift to it afterwards form.
void quotients(const double* values, double divisor, bool shifted, double shift, double* out,
               int32_t n) {
    if (shifted) {
        quotientsOfAll<true>(values, divisor, shift, out, n);
    } else {
        quotientsOfAll<false>(values, divisor, shift, out, n);
    }
}

// Whether every value has the bits of +0; four values at a time, which the compiler takes as
// vectors.
bool allPositiveZero(const double* values, std::size_t n) {
    std::array<uint64_t, 4> bits{};
    std::size_t k = 0;
    for (; k + 4 <= n; k += 4) {
        for (std::size_t lane = 0; lane < 4; ++lane) {
            bits[lane] |= std::bit_cast<uint64_t>(values[k + lane]);
        }
    }
    for (; k < n; ++k) {
        bits[0] |= std::bit_cast<uint64_t>(values[k]);
    }
    return (bits[0] | bits[1] | bits[2] | bits[3]) == 0;
}

// One row of stations set to value, two at a time. A fill with a zero the compiler knows
// becomes a string store, which costs more than the stores for one row: zeros are read from
// zeroRows, which it cannot know.
volatile double zeroRows = 0.0;
void fillRow(double* row, double value) {
    const sv::Double2 pair = {value, value};
    for (std::size_t k = 0; k + 2 <= Stations; k += 2) {
        std::memcpy(row + k, &pair, sizeof pair);
    }
    row[Stations - 1] = value;
}

// Where nothing else is, 0 + the imposed value, as adding it to a cleared row gives.
double imposedOnly(const MemberCase& data, double imposed) {
    return data.hasDistortion ? 0.0 + imposed : 0.0;
}

// The strain row from the axial forces: N / EA, + the imposed strain when distorted.
void strainRow(const MemberCase& data, double ea, const double* axialForces, double* strain) {
    quotients(axialForces, ea, data.hasDistortion, data.strain, strain, StationsPerBar);
}

// The curvature and strain rows of MemberStationRows; the curvature unless already formed.
void deformationRows(const MemberCase& data, double ej, double ea, std::span<const double> forces,
                     double* curvature, bool curvatureFormed) {
    double* strain = curvature + Stations;
    const bool distorted = data.hasDistortion;
    const double noCurvature = imposedOnly(data, data.curvature);
    const double noStrain = imposedOnly(data, data.strain);
    if (forces.size() < static_cast<std::size_t>(MemberForceValues)) {
        fillRow(curvature, noCurvature);
        fillRow(strain, noStrain);
        return;
    }
    if (!curvatureFormed) {
        quotients(forces.data() + 2 * Stations, ej, distorted, data.curvature, curvature,
                  StationsPerBar);
    }
    // A member without axial force (every value +0) has no strain: +0 / EA is +0.
    const bool axialFree =
        std::isfinite(ea) && ea > 0.0 && allPositiveZero(forces.data() + Stations, Stations);
    if (axialFree) {
        fillRow(strain, noStrain);
    } else {
        strainRow(data, ea, forces.data() + Stations, strain);
    }
}

} // namespace

void MemberStationRows(const MemberCase& data,
                       std::array<double, 3 * StationsPerBar>& displacementRow,
                       const std::array<double, 6>& endDisplacements,
                       std::array<double, 2 * StationsPerBar>& deformationRow,
                       std::span<const double> forces) {
    double* deflection = displacementRow.data();
    const double ej = data.props.elasticModulus * data.props.inertia;
    const double ea = data.props.elasticModulus * data.props.area;
    // The stations and shapes of the member's length, kept; else formed here.
    const BarStations* const bar = KeptBarStations(data.length, data.shear);
    const bool kept = bar != nullptr;
    std::array<double, Stations> ownStations; // every value written when used
    if (!kept) {
        StationAbscissae(ownStations, data.length, StationsPerBar);
    }
    const std::span<const double, Stations> stations(kept ? StationsOf(*bar) : ownStations.data(),
                                                     Stations);
    double* axial = deflection + Stations;
    double* rotation = axial + Stations;

    const bool loaded = !data.loads.empty();
    // Ends that do not move axially give u = +0, and so does a member without axial loads:
    // 0 + 0 unloaded, and ±0 / EA + 0 loaded unless EA is 0 or NaN.
    const double axialEnds[2] = {endDisplacements[1], endDisplacements[4]};
    const double L = stations[Stations - 1];
    const bool axialLoads =
        std::any_of(data.loads.begin(), data.loads.end(),
                    [](const MemberLoadItem& item) { return item.direction == LoadDirection::Z; });
    const bool still = kept && !axialLoads && axialEnds[0] == 0.0 && axialEnds[1] == 0.0 &&
                       std::isfinite(L) && L > 0.0 && (!loaded || (ea != 0.0 && !std::isnan(ea)));

    // The slope is minus the rotation about X.
    const double bendingEnds[4] = {endDisplacements[0], endDisplacements[3], -endDisplacements[2],
                                   -endDisplacements[5]};
    // With the station forces, the curvature is formed alongside; for a still member the axial
    // row and the strain of no axial force (+0 / EA is +0) too.
    const bool withForces = forces.size() >= static_cast<std::size_t>(MemberForceValues);
    const bool rowsAlongside = still && withForces && std::isfinite(ea) && ea > 0.0;
    CurvatureRow curvature;
    if (kept && withForces) {
        curvature = {forces.data() + 2 * Stations, deformationRow.data(), data.hasDistortion,
                     data.curvature};
    }
    if (rowsAlongside) {
        curvature.axialForces = forces.data() + Stations;
        curvature.axial = axial;
        curvature.strain = deformationRow.data() + Stations;
        curvature.strainValue = imposedOnly(data, data.strain);
    }
    // The strain of a still member whose axial forces are not all +0.
    const auto strainOfForces = [&](bool axialFree) {
        if (!axialFree) {
            strainRow(data, ea, forces.data() + Stations, deformationRow.data() + Stations);
        }
    };
    // Uniform loads over one stretch go into the rows in the pass of the end field.
    bool axialFree = true;
    if (rowsAlongside && loaded &&
        UniformLoadsIntoRows(data.loads.data(), static_cast<int32_t>(data.loads.size()),
                             bendingEnds, deflection, rotation, *bar, data.shear, ej, curvature,
                             axialFree)) {
        strainOfForces(axialFree);
        return;
    }
    if (loaded) {
        std::fill(deflection, deflection + MemberDisplacementValues, 0.0);
        LoadDisplacementsE2(data.loads.data(), static_cast<int32_t>(data.loads.size()), deflection,
                            axial, rotation, stations.data(), StationsPerBar, data.shear);
    }
    if (kept) {
        axialFree =
            EndBendingIntoRows(bendingEnds, deflection, rotation, *bar, ej, loaded, curvature);
        if (rowsAlongside) {
            strainOfForces(axialFree);
            return;
        }
    } else {
        if (loaded) {
            for (std::size_t k = 0; k < Stations; ++k) {
                deflection[k] /= ej;
                rotation[k] /= ej;
            }
        } else {
            std::fill(deflection, deflection + Stations, 0.0);
            std::fill(rotation, rotation + Stations, 0.0);
        }
        std::array<double, Stations> v;
        std::array<double, Stations> psi;
        EndBendingToStations(bendingEnds, v.data(), psi.data(), stations.data(), StationsPerBar,
                             data.shear);
        for (std::size_t k = 0; k < Stations; ++k) {
            deflection[k] += v[k];
            rotation[k] -= psi[k];
        }
    }

    if (still) {
        fillRow(axial, zeroRows);
    } else {
        if (loaded) {
            for (std::size_t k = 0; k < Stations; ++k) {
                axial[k] /= ea;
            }
        } else {
            std::fill(axial, axial + Stations, 0.0);
        }
        std::array<double, Stations> u;
        EndAxialToStations(axialEnds, u.data(), stations.data(), StationsPerBar);
        for (std::size_t k = 0; k < Stations; ++k) {
            axial[k] += u[k];
        }
    }
    deformationRows(data, ej, ea, forces, deformationRow.data(), kept && withForces);
}

void MemberDisplacements() {
    const auto members = PacketRows<MemberRecord>::Stored();
    const StoredBlock memberDisplacements(MemberDisplacementsBlock);
    const StoredBlock memberDeformations(MemberDeformationsBlock);
    const StoredBlock nodeDisplacements(NodeDisplacementsBlock);
    const StoredBlock memberForces(MemberForcesBlock);
    DirectMemberFold* const fold = DirectMemberFold::Open();
    // Filled whole by MemberCaseOf when it is used; one for all members keeps its load list.
    MemberCase scratch;
    for (int32_t m = 1; m <= members.count(); ++m) {
        if (members.row(m)->memberClass != MemberRecord::ClassLinear) {
            continue;
        }
        const std::span<double> displacements =
            memberDisplacements.row(m, MemberDisplacementValues);
        const std::span<double> deformations = memberDeformations.row(m, MemberDeformationValues);
        // Every value is set below.
        std::array<double, MemberDisplacementValues> displacementRow;
        std::array<double, MemberDeformationValues> deformationRow;
        const MemberCase& data = MemberCaseOf(members, m, "SollCarE2", scratch);
        if (data.valid) {
            // The node rows of its ends, as the member's data holds them.
            std::array<double, 6> u;
            memberEndDisplacements(nodeDisplacements, u, data.startRow, data.endRow);
            MemberStationRows(data, displacementRow, u, deformationRow,
                              memberForces.row(m, MemberForceValues));
        } else {
            displacementRow.fill(0.0);
            deformationRow.fill(0.0);
        }
        if (fold) {
            // Straight into the combination, where the case blocks would have had the row.
            if (!displacements.empty()) {
                fold->fold(MemberDisplacementsBlock, m, displacementRow.data(),
                           MemberDisplacementValues);
            }
            if (!deformations.empty()) {
                fold->fold(MemberDeformationsBlock, m, deformationRow.data(),
                           MemberDeformationValues);
            }
            continue;
        }
        if (!displacements.empty()) {
            copyTo(displacements, displacementRow.data());
        }
        if (!deformations.empty()) {
            copyTo(deformations, deformationRow.data());
        }
    }
}

void MemberStationDisplacements(const PacketRows<MemberRecord>& members,
                                std::span<double> displacementRow,
                                const std::array<double, 6>& endDisplacements,
                                std::span<double> deformationRow, int32_t memberRow) {
    std::fill(displacementRow.begin(), displacementRow.end(), 0.0);
    std::fill(deformationRow.begin(), deformationRow.end(), 0.0);
    MemberCase scratch;
    const MemberCase& data = MemberCaseOf(members, memberRow, "SollCarE2", scratch);
    if (!data.valid ||
        displacementRow.size() < static_cast<std::size_t>(MemberDisplacementValues) ||
        deformationRow.size() < static_cast<std::size_t>(MemberDeformationValues)) {
        return;
    }
    std::array<double, MemberDisplacementValues> displacements;
    std::array<double, MemberDeformationValues> deformations;
    MemberStationRows(data, displacements, endDisplacements, deformations,
                      blockRow(MemberForcesBlock, memberRow, MemberForceValues));
    std::copy(displacements.begin(), displacements.end(), displacementRow.begin());
    std::copy(deformations.begin(), deformations.end(), deformationRow.begin());
}

void NodeReactions() {
    const int32_t nodes = PacketRows<NodeRecord>::Stored().count();
    BoxPacketAlloc(nodes * TripleValues * 8, nodes, NodeReactionsBlock, 0);
    const auto valueCount = static_cast<std::size_t>(nodes * TripleValues);
    static thread_local std::vector<double> valueScratch, ownScratch;
    static thread_local std::vector<SupportReductionEnds> reductionScratch;
    const std::span<double> own = zeroedScratch(ownScratch, valueCount);
    NodeLoadTerms(own);
    NodeElementForces(own);

    // Gather the value of a shared equation on the node that owns it.
    const std::span<int32_t> table = StoredEquationTable();
    const auto tableRows = static_cast<int32_t>(table.size() / dof::PerNode);
    const std::span<double> values = zeroedScratch(valueScratch, valueCount);
    for (int32_t i = 1; i <= nodes; ++i) {
        const auto at = static_cast<std::size_t>(TripleValues * (i - 1));
        if (i > tableRows) {
            for (std::size_t d = 0; d < 3; ++d) {
                values[at + d] = own[at + d];
            }
        } else if (table[at] >= 0 && table[at + 1] >= 0 && table[at + 2] >= 0) {
            // No DOF of the node is linked: it is its own master node.
            for (std::size_t d = 0; d < 3; ++d) {
                values[at + d] += own[at + d];
            }
        } else {
            const std::array<double, 3> triple = {own[at], own[at + 1], own[at + 2]};
            AddToMasterNodes(table, values, triple, i);
        }
    }

    // A DOF without restraint, link or spring takes no reaction: its sum is 0 but for rounding.
    const UnrestrainedDofs& dofs = modelDofs();
    for (int32_t i = 1; i <= nodes; ++i) {
        for (int32_t d = 0; d < 3; ++d) {
            if (dofs.at(i, d)) {
                values[static_cast<std::size_t>(TripleValues * (i - 1) + d)] = 0.0;
            }
        }
    }

    // The reactions follow the support-moment reduction of the member end forces; member j
    // joins node rows j and j + 1 in the beam.
    const int32_t members = PacketRows<MemberRecord>::Stored().count();
    reductionScratch.assign(static_cast<std::size_t>(std::max(std::min(members, nodes - 1), 0)),
                            SupportReductionEnds{});
    SupportMomentReductionEndsOfMembers(reductionScratch);
    for (int32_t j = 1; j <= members && j + 1 <= nodes; ++j) {
        const SupportReductionEnds& r = reductionScratch[static_cast<std::size_t>(j - 1)];
        const auto start = static_cast<std::size_t>(TripleValues * (j - 1));
        const auto end = start + TripleValues;
        values[start] += r.deltaV;
        values[start + 2] += r.deltaMs;
        values[end] -= r.deltaV;
        values[end + 2] -= r.deltaMe;
    }

    const std::span<double> block = wholeBlock(NodeReactionsBlock);
    // A reaction of 0 is +0: its negation would print as "-0.00".
    for (std::size_t v = 0; v < std::min(block.size(), values.size()); ++v) {
        block[v] = values[v] == 0.0 ? 0.0 : -values[v];
    }
}

void NodeElementForces(std::span<double> nodeValues) {
    const auto rowsIn = static_cast<int32_t>(nodeValues.size() / TripleValues);
    const auto add = [&](int32_t nodeRow, const double* forces) {
        if (nodeRow < 1 || nodeRow > rowsIn) {
            return;
        }
        for (int32_t d = 0; d < 3; ++d) {
            nodeValues[static_cast<std::size_t>(TripleValues * (nodeRow - 1) + d)] += forces[d];
        }
    };
    const StoredBlock nodeDisplacements(NodeDisplacementsBlock);
    const auto springs = PacketRows<SpringRecord>::Stored();
    SpringElements springElements(springs);
    for (int32_t s = 1; s <= springs.count(); ++s) {
        SpringElement& element = springElements.of(s);
        if (element.error != 0) {
            continue;
        }
        add(element.nodeRow, element.forcesAt(nodeDisplacements).data()); // K·u
    }
    const auto members = PacketRows<MemberRecord>::Stored();
    MemberElements memberElements(members);
    for (int32_t m = 1; m <= members.count(); ++m) {
        MemberElement& element = memberElements.of(m);
        if (element.error != 0) {
            continue;
        }
        // MulMatrix6(element.k, u) of the end displacements u
        const std::array<double, 6>& forces = element.forcesAt(nodeDisplacements);
        add(element.startRow, forces.data());
        add(element.endRow, forces.data() + 3);
    }
}

void NodeDisplacement(std::array<double, 3>& displacement, int32_t nodeRow) {
    nodeDisplacement(StoredBlock(NodeDisplacementsBlock), displacement, nodeRow);
}

void MemberEndDisplacements(std::array<double, 6>& displacements, int32_t startRow,
                            int32_t endRow) {
    memberEndDisplacements(StoredBlock(NodeDisplacementsBlock), displacements, startRow, endRow);
}

void MulMatrix6(const Matrix6& matrix, const double* vector, double* product) {
    MatVec6(matrix.data(), vector, product);
}

bool CaseResultsFinite() {
    DirectMemberFold* fold = DirectMemberFold::Open();
    if (fold && !fold->finite()) {
        return false;
    }
    // The case folded into its combination in the same pass that judges it: after a case
    // that is not finite the run stops and shows no combination.
    bool finite = true;
    if (fold && fold->foldCaseBlocks(finite)) {
        return finite;
    }
    for (const ResultBlock& kind : ResultBlocks) {
        if (DirectMemberFold::Takes(kind)) {
            continue;
        }
        const std::span<double> values = wholeBlock(kind.base);
        if (!barkernel::AllFinite(values.data(), static_cast<int32_t>(values.size()))) {
            return false;
        }
    }
    return true;
}

} // namespace ruv
