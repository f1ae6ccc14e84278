// Combined loads of one case, the load vector and the prescribed displacements. Every code and
// row count comes from a packet, so rows are read through the bounded reader and an equation
// or node row outside its table is left out rather than followed.
#include "analysis/CombinedLoads.h"

#include "analysis/DataStops.h"
#include "analysis/EquationNumbering.h"
#include "analysis/FixedEndBar.h"
#include "analysis/ModelScope.h"
#include "analysis/ModelTables.h"
#include "core/DialogServices.h"
#include "input/LoadModel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <optional>

namespace ruv {

namespace {

// The job's load conditions, never more than the coefficients a case carries.
int32_t conditionCount() {
    int32_t count = 0;
    GetNumDCCS(count);
    return std::clamp(count, 0, MaxLoadConditions);
}

template <class Row> void putRows(const std::vector<Row>& rows, int32_t id) {
    BoxPacketPut(rows.empty() ? nullptr : rows.data(),
                 static_cast<int32_t>(rows.size() * sizeof(Row)), static_cast<int32_t>(rows.size()),
                 id, 0);
}

// Node-keyed triples (settlements, node loads, support distortions): for every owner in table
// order, the sum over the conditions of c(k) times its rows; one row per owner that has any.
// Which owners' rows a case keeps: all, none, or those of one code.
struct Selection {
    enum class Kind { All, None, Code };
    Kind kind = Kind::All;
    int32_t code = 0;
    bool keeps(int32_t c) const { return kind == Kind::All || (kind == Kind::Code && c == code); }
};

template <class Row, class Owner>
std::vector<Row> combineTriples(const PacketRows<Owner>& owners, int32_t base,
                                const LoadCoefficients& c, int32_t conditions,
                                const Selection& keep) {
    std::vector<Row> out;
    if (keep.kind == Selection::Kind::None) {
        return out;
    }
    // The condition tables are read once for all owners.
    std::array<PacketRows<Row>, MaxLoadConditions> tables{};
    for (int32_t k = 1; k <= conditions; ++k) {
        if (c[static_cast<std::size_t>(k - 1)] != 0.0) {
            tables[static_cast<std::size_t>(k - 1)] = PacketRows<Row>::Stored(base + k);
        }
    }
    for (int32_t i = 1; i <= owners.count(); ++i) {
        const Owner owner = *owners.row(i);
        int32_t code = 0;
        std::memcpy(&code, &owner, sizeof code); // the first word of every model row
        if (!keep.keeps(code)) {
            continue;
        }
        double sums[3] = {0.0, 0.0, 0.0};
        bool marked = false;
        for (int32_t k = 1; k <= conditions; ++k) {
            const double coefficient = c[static_cast<std::size_t>(k - 1)];
            if (coefficient == 0.0) {
                continue;
            }
            const PacketRows<Row>& rows = tables[static_cast<std::size_t>(k - 1)];
            for (int32_t r = 1; r <= rows.count(); ++r) {
                const Row row = *rows.row(r);
                double values[3];
                std::memcpy(values, reinterpret_cast<const std::byte*>(&row) + 4, sizeof values);
                int32_t rowCode = 0;
                std::memcpy(&rowCode, &row, sizeof rowCode);
                if (rowCode != code) {
                    continue;
                }
                for (int32_t v = 0; v < 3; ++v) {
                    sums[v] += coefficient * values[v];
                }
                marked = true;
            }
        }
        if (marked) {
            Row row{};
            std::memcpy(&row, &code, sizeof code);
            std::memcpy(reinterpret_cast<std::byte*>(&row) + 4, sums, sizeof sums);
            out.push_back(row);
        }
    }
    return out;
}

// The code (first word) of row r of a model table, or nothing outside it.
template <class Owner> std::optional<int32_t> codeOfRow(int32_t r) {
    const auto rows = PacketRows<Owner>::Stored();
    const std::optional<Owner> row = rows.row(r);
    if (!row) {
        return std::nullopt;
    }
    int32_t code = 0;
    std::memcpy(&code, &*row, sizeof code);
    return code;
}

// The rows a selector keeps: all, none, or those of the code of row n of the owning table.
// Combining only those gives the rows, in their order, that selecting them afterwards would.
template <class Owner> Selection selectionOf(int32_t selector) {
    if (selector == combined::AllRows) {
        return {};
    }
    if (selector >= 1) {
        if (const std::optional<int32_t> code = codeOfRow<Owner>(selector)) {
            return {Selection::Kind::Code, *code};
        }
    }
    return {Selection::Kind::None, 0};
}

bool combineMemberLoads(const LoadCoefficients& coefficients, int32_t conditions,
                        const Selection& keep);

bool isFinite(std::span<const double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// The profile array with its addresses: row m stores columns m..last(m).
struct Profile {
    std::span<const int32_t> addresses;
    std::span<double> terms;
    int32_t neq = 0;

    int32_t last(int32_t m) const { return m + addresses[m] - addresses[m - 1] - 1; }
    // Whether row r stores column c (c >= r) inside the array.
    bool stores(int32_t r, int32_t c) const {
        return r >= 1 && r <= neq && c >= r && c <= last(r) &&
               static_cast<std::size_t>(addresses[r - 1] + (c - r)) < terms.size();
    }
    double& at(int32_t r, int32_t c) const {
        return terms[static_cast<std::size_t>(addresses[r - 1] + (c - r))];
    }
    int32_t bandWidth() const {
        int32_t width = 0;
        for (int32_t m = 1; m <= neq; ++m) {
            width = std::max(width, addresses[m] - addresses[m - 1]);
        }
        return width;
    }
};

// The profile addresses of the store as far as they are a non-decreasing table of neq rows.
Profile storedProfile(std::span<double> terms) {
    Profile profile;
    const std::span<int32_t> addresses = StoredProfileAddresses();
    if (addresses.empty()) {
        return profile;
    }
    int32_t size = 0, count = 0, attribute2 = 0;
    BoxPacketControl(size, count, ProfileAddressesPacket, attribute2);
    profile.neq = std::clamp(count, 0, static_cast<int32_t>(addresses.size()) - 1);
    profile.addresses = addresses;
    profile.terms = terms;
    return profile;
}

// Each prescribed DOF of the restraint table, in order, with its equation and settlement.
template <class Visit> void forEachPrescribed(Visit visit) {
    const auto restraints = PacketRows<NodeRestraint>::Stored();
    const std::span<int32_t> table = StoredEquationTable();
    const auto tableRows = static_cast<int32_t>(table.size() / dof::PerNode);
    for (int32_t r = 1; r <= restraints.count(); ++r) {
        const NodeRestraint restraint = *restraints.row(r);
        const int32_t node = FindNodeRow(restraint.nodeCode);
        if (node < 1 || node > tableRows) {
            continue;
        }
        const int32_t codes[3] = {restraint.dofY, restraint.dofZ, restraint.dofXX};
        for (int32_t component = 1; component <= 3; ++component) {
            if (codes[component - 1] != NodeRestraint::Prescribed) {
                continue;
            }
            const int32_t equation =
                table[static_cast<std::size_t>(dof::PerNode * (node - 1) + component - 1)];
            double value = 0.0;
            PrescribedValue(value, component, restraint.nodeCode);
            visit(equation, value);
        }
    }
}

} // namespace

void CombineLoads(const LoadCoefficients& coefficients, int32_t nodeSelector,
                  int32_t memberSelector, int32_t& nonEmpty) {
    nonEmpty = 0;
    const int32_t conditions = conditionCount();
    const auto nodes = PacketRows<NodeRecord>::Stored();
    const auto springs = PacketRows<SpringRecord>::Stored();

    const Selection nodesKept = selectionOf<NodeRecord>(nodeSelector);
    const Selection springsKept = selectionOf<SpringRecord>(nodeSelector);
    bool any = false;
    const auto put = [&any](const auto& rows, int32_t id) {
        putRows(rows, id);
        any = any || !rows.empty();
    };
    put(combineTriples<NodeSettlementRow>(nodes, NodeSettlementRow::PacketBase, coefficients,
                                          conditions, nodesKept),
        combined::Settlements);
    put(combineTriples<NodeLoadRow>(nodes, NodeLoadRow::PacketBase, coefficients, conditions,
                                    nodesKept),
        combined::NodeLoads);
    put(combineTriples<SpringDistortionRow>(springs, SpringDistortionRow::PacketBase, coefficients,
                                            conditions, springsKept),
        combined::SpringDistortions);
    if (combineMemberLoads(coefficients, conditions, selectionOf<MemberRecord>(memberSelector))) {
        any = true;
    }
    nonEmpty = any ? 1 : 0;
}

namespace {

// The codes (first words) of the rows of the condition tables base + k whose coefficient is
// not 0.
template <class Row>
std::vector<int32_t> codesWithRows(int32_t base, const LoadCoefficients& c, int32_t conditions) {
    std::vector<int32_t> codes;
    for (int32_t k = 1; k <= conditions; ++k) {
        if (c[static_cast<std::size_t>(k - 1)] == 0.0) {
            continue;
        }
        const auto rows = PacketRows<Row>::Stored(base + k);
        for (int32_t r = 1; r <= rows.count(); ++r) {
            const Row row = *rows.row(r);
            int32_t code = 0;
            std::memcpy(&code, &row, sizeof code);
            codes.push_back(code);
        }
    }
    std::sort(codes.begin(), codes.end());
    return codes;
}

template <class Owner> bool rowCodeIn(const std::vector<int32_t>& codes, int32_t r) {
    const std::optional<int32_t> code = codeOfRow<Owner>(r);
    return code && std::binary_search(codes.begin(), codes.end(), *code);
}

} // namespace

std::vector<bool> NodeCasesWithLoads(const LoadCoefficients& coefficients) {
    const int32_t conditions = conditionCount();
    std::vector<int32_t> nodeCodes =
        codesWithRows<NodeSettlementRow>(NodeSettlementRow::PacketBase, coefficients, conditions);
    const std::vector<int32_t> loadCodes =
        codesWithRows<NodeLoadRow>(NodeLoadRow::PacketBase, coefficients, conditions);
    nodeCodes.insert(nodeCodes.end(), loadCodes.begin(), loadCodes.end());
    std::sort(nodeCodes.begin(), nodeCodes.end());
    const std::vector<int32_t> springCodes = codesWithRows<SpringDistortionRow>(
        SpringDistortionRow::PacketBase, coefficients, conditions);
    const int32_t nodes = PacketRows<NodeRecord>::Stored().count();
    std::vector<bool> loaded(static_cast<std::size_t>(std::max(nodes, 0)));
    for (int32_t k = 1; k <= nodes; ++k) {
        loaded[static_cast<std::size_t>(k - 1)] =
            rowCodeIn<NodeRecord>(nodeCodes, k) || rowCodeIn<SpringRecord>(springCodes, k);
    }
    return loaded;
}

void CombineMemberLoads(const LoadCoefficients& coefficients, int32_t conditions) {
    combineMemberLoads(coefficients, conditions, Selection{});
}

namespace {

bool combineMemberLoads(const LoadCoefficients& coefficients, int32_t conditions,
                        const Selection& keep) {
    conditions = std::clamp(conditions, 0, MaxLoadConditions);
    const auto members = PacketRows<MemberRecord>::Stored();
    for (int32_t m = 1; m <= members.count(); ++m) {
        if (members.row(m)->memberClass != MemberRecord::ClassLinear) {
            DataStop("*", datastop::ElementRefused);
        }
    }

    double ay = 0.0;
    double az = 0.0;
    for (int32_t k = 1; k <= conditions; ++k) {
        const auto ratios =
            PacketRows<AccelerationRatioRow>::Stored(AccelerationRatioRow::PacketBase + k);
        if (const std::optional<AccelerationRatioRow> first = ratios.row(1)) {
            const double c = coefficients[static_cast<std::size_t>(k - 1)];
            ay += c * first->ratioY;
            az += c * first->ratioZ;
        }
    }

    std::vector<MemberLoadRow> loads;
    const auto props = PacketRows<MemberProps>::Stored();
    const std::vector<MemberLength> lengths =
        keep.kind == Selection::Kind::None ? std::vector<MemberLength>{} : MemberLengths();
    for (int32_t m = 1; m <= members.count() && keep.kind != Selection::Kind::None; ++m) {
        const MemberRecord member = *members.row(m);
        if (!keep.keeps(member.code)) {
            continue;
        }
        const std::optional<MemberProps> p = props.row(props.findCode(member.linearCode));
        const double length = lengths[static_cast<std::size_t>(m - 1)].length;
        const int32_t flag = lengths[static_cast<std::size_t>(m - 1)].flag;
        if (!p || flag != 0) {
            continue; // no weight without a section and a length; the assembly refuses it
        }
        const double w = p->area * p->specificWeight;
        const auto selfWeight = [&](uint8_t direction, double q) {
            MemberLoadRow row{};
            row.memberCode = member.code;
            row.reference = MemberLoadRow::ReferenceRelative;
            row.direction = direction;
            row.type = MemberLoadRow::TypeUniform;
            row.mode = MemberLoadRow::ModeWholeMember;
            row.z1 = 0.0;
            row.z2 = length;
            row.q1 = q;
            row.q2 = q;
            loads.push_back(row);
        };
        if (ay * w != 0.0) {
            selfWeight(MemberLoadRow::DirectionY, ay * w);
        }
        if (az * w != 0.0) {
            selfWeight(MemberLoadRow::DirectionZ, az * w);
        }
    }
    // Loads of codes that are no member are left out.
    std::vector<int32_t> memberCodes;
    for (int32_t m = 1; m <= members.count(); ++m) {
        memberCodes.push_back(members.row(m)->code);
    }
    std::sort(memberCodes.begin(), memberCodes.end());
    for (int32_t k = 1; k <= conditions && keep.kind != Selection::Kind::None; ++k) {
        const double c = coefficients[static_cast<std::size_t>(k - 1)];
        if (c == 0.0) {
            continue;
        }
        const auto rows = PacketRows<MemberLoadRow>::Stored(MemberLoadRow::PacketBase + k);
        loads.reserve(loads.size() + static_cast<std::size_t>(rows.count()));
        for (int32_t r = 1; r <= rows.count(); ++r) {
            MemberLoadRow row = *rows.row(r);
            const int32_t code = row.memberCode;
            if (!keep.keeps(code) ||
                !std::binary_search(memberCodes.begin(), memberCodes.end(), code)) {
                continue;
            }
            row.q1 = row.q1 * c;
            row.q2 = row.q2 * c;
            loads.push_back(row);
        }
    }
    putRows(loads, combined::MemberLoads);

    std::vector<MemberDistortionRow> distortions;
    std::array<PacketRows<MemberDistortionRow>, MaxLoadConditions> distortionTables{};
    for (int32_t k = 1; k <= conditions; ++k) {
        if (coefficients[static_cast<std::size_t>(k - 1)] != 0.0) {
            distortionTables[static_cast<std::size_t>(k - 1)] =
                PacketRows<MemberDistortionRow>::Stored(MemberDistortionRow::PacketBase + k);
        }
    }
    for (int32_t m = 1; m <= members.count(); ++m) {
        const int32_t code = members.row(m)->code;
        if (!keep.keeps(code)) {
            continue;
        }
        double strain = 0.0;
        double curvature = 0.0;
        bool marked = false;
        for (int32_t k = 1; k <= conditions; ++k) {
            const double c = coefficients[static_cast<std::size_t>(k - 1)];
            if (c == 0.0) {
                continue;
            }
            const PacketRows<MemberDistortionRow>& rows =
                distortionTables[static_cast<std::size_t>(k - 1)];
            for (int32_t r = 1; r <= rows.count(); ++r) {
                const MemberDistortionRow row = *rows.row(r);
                if (row.memberCode == code) {
                    strain += c * row.axialStrain;
                    curvature += c * row.curvature;
                    marked = true;
                }
            }
        }
        if (marked) {
            distortions.push_back(MemberDistortionRow{code, strain, curvature});
        }
    }
    putRows(distortions, combined::MemberDistortions);
    return !loads.empty() || !distortions.empty();
}

} // namespace

void CarichiCombinatiQQE2(std::vector<MemberLoadItem>& list, int32_t& count,
                          const PacketRows<MemberRecord>& members, int32_t memberRow) {
    list.clear();
    count = 0;
    const std::optional<MemberRecord> member = members.row(memberRow);
    if (!member) {
        return;
    }
    const auto rows = PacketRows<MemberLoadRow>::Stored(combined::MemberLoads);
    for (int32_t r = 1; r <= rows.count(); ++r) {
        const MemberLoadRow row = *rows.row(r);
        if (row.memberCode == member->code) {
            list.push_back(CombinedRowToItem(row.reference, row.direction, row.type, row.z1, row.z2,
                                             row.q1, row.q2));
        }
    }
    count = static_cast<int32_t>(list.size());
}

BarLoadCase MemberCase::barCase() const {
    BarLoadCase bar;
    bar.memberClass = MemberRecord::ClassLinear;
    bar.length = length;
    bar.A = props.area;
    bar.J = props.inertia;
    bar.shearFactor = props.shearFactor;
    bar.E = props.elasticModulus;
    bar.G = props.shearModulus;
    bar.loads = loads.data();
    bar.loadCount = static_cast<int32_t>(loads.size());
    bar.hasDistortion = hasDistortion;
    bar.strain = strain;
    bar.curvature = curvature;
    return bar;
}

namespace {
// The case being solved, while a CaseMemberData scope is open.
CaseMemberData* openCase = nullptr;
void nodeLoadTerms(std::span<double> restraintForces);

MemberCase memberCaseOf(const PacketRows<MemberRecord>& members, int32_t memberRow,
                        const char* routine);
} // namespace

CaseMemberData::CaseMemberData() : previous_(openCase) {
    openCase = this;
}

CaseMemberData::~CaseMemberData() {
    openCase = previous_;
}

std::optional<MemberCase>& CaseMemberData::member(int32_t row) {
    const auto at = static_cast<std::size_t>(row - 1);
    if (members_.size() <= at) {
        members_.resize(at + 1);
    }
    return members_[at];
}

const MemberCase& MemberCaseOf(const PacketRows<MemberRecord>& members, int32_t memberRow,
                               const char* routine, MemberCase& scratch) {
    if (!openCase || memberRow < 1) {
        scratch = memberCaseOf(members, memberRow, routine);
        return scratch;
    }
    std::optional<MemberCase>& cached = openCase->member(memberRow);
    if (!cached) {
        cached = memberCaseOf(members, memberRow, routine);
    }
    return *cached;
}

namespace {

// What a member's case data takes from the model alone: the same for every case of an
// analysis. usable is false when the member, its property row or its length is missing.
struct MemberModel {
    bool present = false;
    bool linear = false;
    bool usable = false;
    int32_t code = 0;
    MemberCase data; // without loads and distortion
};

MemberModel memberModelOf(const PacketRows<MemberRecord>& members, int32_t memberRow) {
    MemberModel model;
    const std::optional<MemberRecord> member = members.row(memberRow);
    if (!member) {
        return model;
    }
    model.present = true;
    model.code = member->code;
    model.linear = member->memberClass == MemberRecord::ClassLinear;
    if (!model.linear) {
        return model;
    }
    MemberCase& data = model.data;
    const auto props = PacketRows<MemberProps>::Stored();
    const std::optional<MemberProps> p = props.row(props.findCode(member->linearCode));
    int32_t flag = 0;
    GetAstaLength(data.length, memberRow, flag);
    if (!p || flag != 0) {
        return model;
    }
    data.props = *p;
    data.shear = MemberShearParameter(*p, data.length);
    const auto nodes = PacketRows<NodeRecord>::Stored();
    data.startRow = nodes.findCode(member->nodeO);
    data.endRow = nodes.findCode(member->nodeX);
    model.usable = true;
    return model;
}

ScopedModelValue<std::vector<MemberModel>> keptMemberModels;

// The member's model part, kept for the analysis inside a model scope.
MemberModel memberModel(const PacketRows<MemberRecord>& members, int32_t memberRow) {
    if (ModelScopeId() == 0 || memberRow < 1 || memberRow > members.count()) {
        return memberModelOf(members, memberRow);
    }
    const std::vector<MemberModel>& kept = keptMemberModels.get([&members] {
        std::vector<MemberModel> models;
        for (int32_t m = 1; m <= members.count(); ++m) {
            models.push_back(memberModelOf(members, m));
        }
        return models;
    });
    return kept[static_cast<std::size_t>(memberRow - 1)];
}

MemberCase memberCaseOf(const PacketRows<MemberRecord>& members, int32_t memberRow,
                        const char* routine) {
    const MemberModel model = memberModel(members, memberRow);
    if (!model.present) {
        return {};
    }
    if (!model.linear) {
        DataStop(routine, datastop::ElementRefused);
    }
    MemberCase data = model.data;
    if (!model.usable) {
        return data;
    }
    int32_t count = 0;
    CarichiCombinatiQQE2(data.loads, count, members, memberRow);
    const auto distortions = PacketRows<MemberDistortionRow>::Stored(combined::MemberDistortions);
    if (const std::optional<MemberDistortionRow> d =
            distortions.row(distortions.findCode(model.code))) {
        data.hasDistortion = true;
        data.strain = d->axialStrain;
        data.curvature = d->curvature;
    }
    data.valid = true;
    return data;
}
} // namespace

void NodeLoad(std::array<double, 3>& force, int32_t nodeRow, int32_t& found) {
    force = {0.0, 0.0, 0.0};
    found = 0;
    const std::optional<NodeRecord> node = PacketRows<NodeRecord>::Stored().row(nodeRow);
    if (!node) {
        return;
    }
    const auto loads = PacketRows<NodeLoadRow>::Stored(combined::NodeLoads);
    if (const std::optional<NodeLoadRow> load = loads.row(loads.findCode(node->code))) {
        force = {-load->fy, -load->fz, -load->mxx};
        found = 1;
    }
}

void SpringDistortionForces(const PacketRows<SpringRecord>& springs, std::array<double, 3>& force,
                            int32_t supportRow, int32_t& found) {
    force = {0.0, 0.0, 0.0};
    found = 0;
    const std::optional<SpringRecord> spring = springs.row(supportRow);
    if (!spring) {
        return;
    }
    if (spring->springClass != SpringRecord::ClassLinear) {
        DataStop("*", datastop::ElementRefused);
    }
    const auto distortions = PacketRows<SpringDistortionRow>::Stored(combined::SpringDistortions);
    const std::optional<SpringDistortionRow> d =
        distortions.row(distortions.findCode(spring->code));
    if (!d) {
        return;
    }
    SpringDistortionCase support;
    const auto constants = PacketRows<SpringConstants>::Stored();
    if (const std::optional<SpringConstants> k =
            constants.row(constants.findCode(spring->linearCode))) {
        support.KY = k->ky;
        support.KZ = k->kz;
        support.KXX = k->kxx;
    }
    support.hasDistortion = true;
    support.dY = d->dy;
    support.dZ = d->dz;
    support.dXX = d->dxx;
    SpringDistortionForce(support, force.data());
    found = 1;
}

void MemberFixedEndForces(const PacketRows<MemberRecord>& members, std::array<double, 6>& forces,
                          int32_t memberRow, int32_t& found) {
    forces.fill(0.0);
    found = 0;
    MemberCase scratch;
    const MemberCase& data = MemberCaseOf(members, memberRow, "*", scratch);
    if (!data.valid) {
        return;
    }
    if (!data.loads.empty()) {
        found = 1;
        double n0 = 0.0, nl = 0.0, v0 = 0.0, wl = 0.0, m0 = 0.0, ml = 0.0;
        FixedEndForcesE2(data.loads.data(), static_cast<int32_t>(data.loads.size()), n0, nl, v0, wl,
                         m0, ml, data.length, data.shear);
        forces[0] -= v0;
        forces[1] -= n0;
        forces[2] -= m0;
        forces[3] -= wl;
        forces[4] += nl;
        forces[5] += ml;
    }
    if (data.hasDistortion) {
        found = 1;
        const double axial = data.props.elasticModulus * data.props.area * data.strain;
        const double bending = data.props.elasticModulus * data.props.inertia * data.curvature;
        forces[1] += axial;
        forces[4] -= axial;
        forces[2] += bending;
        forces[5] -= bending;
    }
}

void NodeLoadTerms(std::span<double> restraintForces) {
    // Within a case the terms are formed once; both callers start from zeros (+0 bits, so
    // that a copy is what adding them again would give).
    const bool fromZeros =
        openCase && std::all_of(restraintForces.begin(), restraintForces.end(),
                                [](double v) { return v == 0.0 && !std::signbit(v); });
    if (fromZeros) {
        std::optional<std::vector<double>>& kept = openCase->nodeTerms();
        if (kept && kept->size() == restraintForces.size()) {
            std::copy(kept->begin(), kept->end(), restraintForces.begin());
            return;
        }
        nodeLoadTerms(restraintForces);
        kept.emplace(restraintForces.begin(), restraintForces.end());
        return;
    }
    nodeLoadTerms(restraintForces);
}

namespace {
void nodeLoadTerms(std::span<double> restraintForces) {
    const auto rowsIn = static_cast<int32_t>(restraintForces.size() / dof::PerNode);
    const auto add = [&](int32_t nodeRow, const double* values) {
        if (nodeRow < 1 || nodeRow > rowsIn) {
            return;
        }
        for (int32_t d = 0; d < 3; ++d) {
            restraintForces[static_cast<std::size_t>(dof::PerNode * (nodeRow - 1) + d)] +=
                values[d];
        }
    };
    const auto nodes = PacketRows<NodeRecord>::Stored();
    for (int32_t i = 1; i <= nodes.count(); ++i) {
        std::array<double, 3> force{};
        int32_t found = 0;
        NodeLoad(force, i, found);
        if (found) {
            add(i, force.data());
        }
    }
    const auto springs = PacketRows<SpringRecord>::Stored();
    for (int32_t s = 1; s <= springs.count(); ++s) {
        std::array<double, 3> force{};
        int32_t found = 0;
        SpringDistortionForces(springs, force, s, found);
        if (found) {
            add(FindNodeRow(springs.row(s)->nodeCode), force.data());
        }
    }
    const auto members = PacketRows<MemberRecord>::Stored();
    for (int32_t m = 1; m <= members.count(); ++m) {
        std::array<double, 6> forces{};
        int32_t found = 0;
        MemberFixedEndForces(members, forces, m, found);
        if (found) {
            const MemberRecord member = *members.row(m);
            add(FindNodeRow(member.nodeO), forces.data());
            add(FindNodeRow(member.nodeX), forces.data() + 3);
        }
    }
}
} // namespace

bool LoadVector(std::span<double> rightHandSide) {
    std::fill(rightHandSide.begin(), rightHandSide.end(), 0.0);
    const std::span<int32_t> table = StoredEquationTable();
    const auto tableRows = static_cast<int32_t>(table.size() / dof::PerNode);
    const int32_t nodeRows = std::min(PacketRows<NodeRecord>::Stored().count(), tableRows);
    std::vector<double> restraintForces(static_cast<std::size_t>(dof::PerNode * nodeRows), 0.0);
    NodeLoadTerms(restraintForces);
    for (int32_t i = 1; i <= nodeRows; ++i) {
        std::array<int32_t, 3> equations{};
        PrepMx(table, equations, i);
        for (int32_t d = 0; d < 3; ++d) {
            const int32_t e = equations[static_cast<std::size_t>(d)];
            if (e >= 1 && static_cast<std::size_t>(e) <= rightHandSide.size()) {
                rightHandSide[static_cast<std::size_t>(e - 1)] +=
                    restraintForces[static_cast<std::size_t>(dof::PerNode * (i - 1) + d)];
            }
        }
    }
    return isFinite(rightHandSide);
}

void ApplyPrescribed(std::span<double> profile, std::span<double> rightHandSide) {
    ApplyPrescribedToRhs(profile, rightHandSide);
    ApplyPrescribedToProfile(profile, static_cast<int32_t>(rightHandSide.size()));
}

void ApplyPrescribedToRhs(std::span<double> profile, std::span<double> rightHandSide) {
    const Profile k = storedProfile(profile);
    const int32_t band = k.bandWidth();
    const auto rhsRows = static_cast<int32_t>(rightHandSide.size());
    const auto b = [&](int32_t e) -> double& {
        return rightHandSide[static_cast<std::size_t>(e - 1)];
    };
    const auto usable = [&](int32_t q) {
        return q >= 1 && q <= k.neq && q <= rhsRows && k.stores(q, q);
    };
    // Every cross term moves to the right-hand side before any column is cleared.
    forEachPrescribed([&](int32_t q, double v) {
        if (!usable(q)) {
            return;
        }
        for (int32_t r = std::max(1, q - band); r <= q; ++r) {
            if (k.stores(r, q) && r <= rhsRows) {
                b(r) += v * k.at(r, q);
            }
        }
        for (int32_t c = q + 1; k.stores(q, c); ++c) {
            if (c <= rhsRows) {
                b(c) += v * k.at(q, c);
            }
        }
    });
    forEachPrescribed([&](int32_t q, double v) {
        if (usable(q)) {
            b(q) = -v;
        }
    });
}

void ApplyPrescribedToProfile(std::span<double> profile, int32_t rhsRows) {
    const Profile k = storedProfile(profile);
    const int32_t band = k.bandWidth();
    const auto usable = [&](int32_t q) {
        return q >= 1 && q <= k.neq && q <= rhsRows && k.stores(q, q);
    };
    forEachPrescribed([&](int32_t q, double) {
        if (!usable(q)) {
            return;
        }
        for (int32_t r = std::max(1, q - band); r < q; ++r) {
            if (k.stores(r, q)) {
                k.at(r, q) = 0.0;
            }
        }
        k.at(q, q) = 1.0;
        for (int32_t c = q + 1; k.stores(q, c); ++c) {
            k.at(q, c) = 0.0;
        }
    });
}

void PrescribedValue(double& value, int32_t component, int32_t nodeCode) {
    value = 0.0;
    const auto settlements = PacketRows<NodeSettlementRow>::Stored(combined::Settlements);
    const std::optional<NodeSettlementRow> row = settlements.row(settlements.findCode(nodeCode));
    if (!row) {
        return;
    }
    switch (component) {
    case dof::Y:
        value = row->sy;
        break;
    case dof::Z:
        value = row->sz;
        break;
    case dof::XX:
        value = row->sxx;
        break;
    default:
        break;
    }
}

} // namespace ruv
