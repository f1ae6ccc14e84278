// Combined loads of one case, the load vector and the prescribed displacements. Every code and
// row count comes from a packet, so rows are read through the bounded reader and an equation
// or node row outside its table is left out rather than followed.
//
// Inside a model scope the load conditions are read from the store once, and the combined
// tables of a case stay in memory, where every reader of this file takes them: only the
// analysis reads them. Outside a scope they go through the store as they always did.
#include "analysis/CombinedLoads.h"

#include "analysis/EquationNumbering.h"
#include "analysis/FixedEndBar.h"
#include "core/DialogServices.h"
#include "model/DataStops.h"
#include "model/LoadModel.h"
#include "model/ModelScope.h"
#include "model/ModelTables.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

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

// The code (first word) of a row.
template <class Row> int32_t codeOf(const Row& row) {
    int32_t code = 0;
    std::memcpy(&code, &row, sizeof code);
    return code;
}

// The first row of the code, as PacketRows::findCode finds it; nullptr when none has it.
template <class Row> const Row* findRow(std::span<const Row> rows, int32_t code) {
    for (const Row& row : rows) {
        if (codeOf(row) == code) {
            return &row;
        }
    }
    return nullptr;
}

// The five families of load rows: of one load condition (base + k) or combined.
struct LoadTables {
    std::vector<NodeSettlementRow> settlements;
    std::vector<NodeLoadRow> nodeLoads;
    std::vector<SpringDistortionRow> springDistortions;
    std::vector<MemberLoadRow> memberLoads;
    std::vector<MemberDistortionRow> memberDistortions;
};

struct ConditionTables : LoadTables {
    std::optional<AccelerationRatioRow> ratios; // the first row, the only one read
    // (member code, position) of every member-load row, sorted: the rows of one member in
    // their order.
    std::vector<std::pair<int32_t, std::size_t>> memberLoadsByCode;
    // Per member row, the entries [first, second) of memberLoadsByCode that have its code.
    std::vector<std::pair<std::size_t, std::size_t>> memberLoadRanges;
    // Per member-load row, whether its code is a member's.
    std::vector<bool> loadNamesMember;
};

// The self-weight of a member: none without a section and a length (the assembly refuses it).
struct MemberWeight {
    bool usable = false;
    double w = 0.0; // area times specific weight
    double length = 0.0;
};

// What combining reads: the load conditions and the model's codes.
struct LoadSources {
    int32_t conditions = 0;
    std::array<ConditionTables, MaxLoadConditions> tables{};
    std::vector<int32_t> nodeCodes;   // of node rows 1..n
    std::vector<int32_t> springCodes; // of elastic-support rows
    std::vector<MemberRecord> members;
    std::vector<int32_t> memberCodes; // in row order
    std::vector<int32_t> sortedMemberCodes;
    std::vector<MemberWeight> weights; // per member row
    // Per member row, the rows (0-based, ascending) that have its code.
    std::vector<std::vector<std::size_t>> rowsOfCode;
    bool allLinear = true;
    bool allSpringsLinear = true; // no elastic support stops the case
};

template <class Record> std::vector<int32_t> codesOfTable() {
    const auto rows = PacketRows<Record>::Stored();
    std::vector<int32_t> codes;
    codes.reserve(static_cast<std::size_t>(rows.count()));
    for (int32_t r = 1; r <= rows.count(); ++r) {
        codes.push_back(codeOf(*rows.row(r)));
    }
    return codes;
}

LoadSources readSources() {
    LoadSources s;
    s.conditions = conditionCount();
    for (int32_t k = 1; k <= MaxLoadConditions; ++k) {
        ConditionTables& t = s.tables[static_cast<std::size_t>(k - 1)];
        t.settlements =
            PacketRows<NodeSettlementRow>::Stored(NodeSettlementRow::PacketBase + k).copied();
        t.nodeLoads = PacketRows<NodeLoadRow>::Stored(NodeLoadRow::PacketBase + k).copied();
        t.springDistortions =
            PacketRows<SpringDistortionRow>::Stored(SpringDistortionRow::PacketBase + k).copied();
        t.memberLoads = PacketRows<MemberLoadRow>::Stored(MemberLoadRow::PacketBase + k).copied();
        t.memberDistortions =
            PacketRows<MemberDistortionRow>::Stored(MemberDistortionRow::PacketBase + k).copied();
        t.ratios =
            PacketRows<AccelerationRatioRow>::Stored(AccelerationRatioRow::PacketBase + k).row(1);
        for (std::size_t r = 0; r < t.memberLoads.size(); ++r) {
            t.memberLoadsByCode.emplace_back(t.memberLoads[r].memberCode, r);
        }
        std::sort(t.memberLoadsByCode.begin(), t.memberLoadsByCode.end());
    }
    s.nodeCodes = codesOfTable<NodeRecord>();
    s.springCodes = codesOfTable<SpringRecord>();
    const auto springs = PacketRows<SpringRecord>::Stored();
    for (int32_t r = 1; r <= springs.count(); ++r) {
        s.allSpringsLinear =
            s.allSpringsLinear && springs.row(r)->springClass == SpringRecord::ClassLinear;
    }
    s.members = PacketRows<MemberRecord>::Stored(MemberRecord::Packet).copied();
    const auto props = PacketRows<MemberProps>::Stored();
    const std::vector<MemberLength> lengths = MemberLengths();
    for (std::size_t m = 0; m < s.members.size(); ++m) {
        const MemberRecord& member = s.members[m];
        s.allLinear = s.allLinear && member.memberClass == MemberRecord::ClassLinear;
        s.memberCodes.push_back(member.code);
        MemberWeight weight;
        const std::optional<MemberProps> p = props.row(props.findCode(member.linearCode));
        if (p && lengths[m].flag == 0) {
            weight = {true, p->area * p->specificWeight, lengths[m].length};
        }
        s.weights.push_back(weight);
    }
    s.sortedMemberCodes = s.memberCodes;
    std::sort(s.sortedMemberCodes.begin(), s.sortedMemberCodes.end());
    for (const int32_t code : s.memberCodes) {
        std::vector<std::size_t>& rows = s.rowsOfCode.emplace_back();
        for (std::size_t m = 0; m < s.memberCodes.size(); ++m) {
            if (s.memberCodes[m] == code) {
                rows.push_back(m);
            }
        }
    }
    const auto byCode = [](const std::pair<int32_t, std::size_t>& entry, int32_t code) {
        return entry.first < code;
    };
    for (ConditionTables& t : s.tables) {
        const auto begin = t.memberLoadsByCode.begin();
        for (const int32_t code : s.memberCodes) {
            const auto first = std::lower_bound(begin, t.memberLoadsByCode.end(), code, byCode);
            auto last = first;
            while (last != t.memberLoadsByCode.end() && last->first == code) {
                ++last;
            }
            t.memberLoadRanges.emplace_back(static_cast<std::size_t>(first - begin),
                                            static_cast<std::size_t>(last - begin));
        }
        for (const MemberLoadRow& row : t.memberLoads) {
            t.loadNamesMember.push_back(std::binary_search(
                s.sortedMemberCodes.begin(), s.sortedMemberCodes.end(), row.memberCode));
        }
    }
    return s;
}

ScopedModelValue<LoadSources> keptSources;

// Read once per model scope, afresh outside one.
const LoadSources& sources() {
    return keptSources.get(readSources);
}

// The combined tables of the case; scope is the model scope that combined them, 0 when the
// store holds them.
struct CombinedTables : LoadTables {
    uint64_t scope = 0;
    // The member codes of the rows of memberLoads and memberDistortions, sorted.
    std::vector<int32_t> memberCodesWithRows;
    // The member rows (1-based, ascending) of those codes.
    std::vector<int32_t> memberRowsWithRows;
};
CombinedTables combinedNow;

bool combinedInMemory() {
    return combinedNow.scope != 0 && combinedNow.scope == ModelScopeId();
}

// The rows of one combined table: the kept ones, or a copy of the store's.
template <class Row> class Combined {
public:
    Combined(int32_t id, const std::vector<Row>& kept) {
        if (combinedInMemory()) {
            kept_ = &kept;
        } else {
            owned_ = PacketRows<Row>::Stored(id).copied();
        }
    }
    std::span<const Row> rows() const {
        return kept_ ? std::span<const Row>(*kept_) : std::span<const Row>(owned_);
    }

private:
    const std::vector<Row>* kept_ = nullptr;
    std::vector<Row> owned_;
};

// Which owners' rows a case keeps: all, none, or those of one code.
struct Selection {
    enum class Kind { All, None, Code };
    Kind kind = Kind::All;
    int32_t code = 0;
    std::size_t row = 0; // with Code, the 0-based owner row whose code it is
    bool keeps(int32_t c) const { return kind == Kind::All || (kind == Kind::Code && c == code); }
};

// The rows a selector keeps: all, none, or those of the code of row n of the owning table.
// Combining only those gives the rows, in their order, that selecting them afterwards would.
Selection selectionOf(const std::vector<int32_t>& ownerCodes, int32_t selector) {
    if (selector == combined::AllRows) {
        return {};
    }
    if (selector >= 1 && static_cast<std::size_t>(selector) <= ownerCodes.size()) {
        const auto row = static_cast<std::size_t>(selector - 1);
        return {Selection::Kind::Code, ownerCodes[row], row};
    }
    return {Selection::Kind::None, 0};
}

// Node-keyed triples (settlements, node loads, support distortions): for every owner in table
// order, the sum over the conditions of c(k) times its rows; one row per owner that has any.
template <class Row>
void combineTriples(std::vector<Row>& out, const std::vector<int32_t>& ownerCodes,
                    const LoadSources& s, std::vector<Row> LoadTables::*family,
                    const LoadCoefficients& c, int32_t conditions, const Selection& keep) {
    out.clear();
    if (keep.kind == Selection::Kind::None) {
        return;
    }
    for (const int32_t code : ownerCodes) {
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
            for (const Row& row : s.tables[static_cast<std::size_t>(k - 1)].*family) {
                if (codeOf(row) != code) {
                    continue;
                }
                double values[3];
                std::memcpy(values, reinterpret_cast<const std::byte*>(&row) + 4, sizeof values);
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
}

// 18321 (self-weight rows first, then the scaled input rows) and 18421 into the kept tables;
// true when either holds a row.
bool combineMemberLoads(const LoadSources& s, const LoadCoefficients& coefficients,
                        int32_t conditions, const Selection& keep) {
    conditions = std::clamp(conditions, 0, MaxLoadConditions);
    if (!s.allLinear) {
        DataStop("*", datastop::ElementRefused);
    }

    double ay = 0.0;
    double az = 0.0;
    for (int32_t k = 1; k <= conditions; ++k) {
        const ConditionTables& t = s.tables[static_cast<std::size_t>(k - 1)];
        if (t.ratios) {
            const double c = coefficients[static_cast<std::size_t>(k - 1)];
            ay += c * t.ratios->ratioY;
            az += c * t.ratios->ratioZ;
        }
    }

    // The member rows (0-based, ascending) whose code the selection keeps.
    const auto forKeptMembers = [&s, &keep](auto visit) {
        if (keep.kind == Selection::Kind::All) {
            for (std::size_t m = 0; m < s.members.size(); ++m) {
                visit(m);
            }
        } else if (keep.kind == Selection::Kind::Code) {
            for (const std::size_t m : s.rowsOfCode[keep.row]) {
                visit(m);
            }
        }
    };

    std::vector<MemberLoadRow>& loads = combinedNow.memberLoads;
    loads.clear();
    forKeptMembers([&](std::size_t m) {
        const int32_t code = s.members[m].code;
        if (!s.weights[m].usable) {
            return;
        }
        const double w = s.weights[m].w;
        const double length = s.weights[m].length;
        const auto selfWeight = [&](uint8_t direction, double q) {
            MemberLoadRow row{};
            row.memberCode = code;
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
    });
    // Loads of codes that are no member are left out (a kept code is one, being taken from
    // the member table).
    // Scaled where it is kept, reading the condition's row: a copy just made would be read
    // back slowly.
    const auto scaled = [&](const MemberLoadRow& row, double c) {
        loads.push_back(row);
        MemberLoadRow& out = loads.back();
        out.q1 = row.q1 * c;
        out.q2 = row.q2 * c;
    };
    for (int32_t k = 1; k <= conditions && keep.kind != Selection::Kind::None; ++k) {
        const double c = coefficients[static_cast<std::size_t>(k - 1)];
        if (c == 0.0) {
            continue;
        }
        const ConditionTables& t = s.tables[static_cast<std::size_t>(k - 1)];
        if (keep.kind == Selection::Kind::Code) {
            // The rows of the one member, in their order.
            const auto [first, last] = t.memberLoadRanges[keep.row];
            for (std::size_t at = first; at < last; ++at) {
                scaled(t.memberLoads[t.memberLoadsByCode[at].second], c);
            }
            continue;
        }
        for (std::size_t r = 0; r < t.memberLoads.size(); ++r) {
            if (t.loadNamesMember[r]) {
                scaled(t.memberLoads[r], c);
            }
        }
    }

    std::vector<MemberDistortionRow>& distortions = combinedNow.memberDistortions;
    distortions.clear();
    forKeptMembers([&](std::size_t m) {
        const int32_t code = s.members[m].code;
        double strain = 0.0;
        double curvature = 0.0;
        bool marked = false;
        for (int32_t k = 1; k <= conditions; ++k) {
            const double c = coefficients[static_cast<std::size_t>(k - 1)];
            if (c == 0.0) {
                continue;
            }
            for (const MemberDistortionRow& row :
                 s.tables[static_cast<std::size_t>(k - 1)].memberDistortions) {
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
    });
    std::vector<int32_t>& codes = combinedNow.memberCodesWithRows;
    codes.clear();
    for (const MemberLoadRow& row : loads) {
        codes.push_back(row.memberCode);
    }
    for (const MemberDistortionRow& row : distortions) {
        codes.push_back(row.memberCode);
    }
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    // Every kept row names a kept member: the kept members whose codes have rows.
    std::vector<int32_t>& rows = combinedNow.memberRowsWithRows;
    rows.clear();
    forKeptMembers([&](std::size_t m) {
        if (std::binary_search(codes.begin(), codes.end(), s.memberCodes[m])) {
            rows.push_back(static_cast<int32_t>(m + 1));
        }
    });
    return !loads.empty() || !distortions.empty();
}

// Inside a model scope, the first combination of the scope takes the tables out of the store,
// where they would stand for another case.
void keepCombinedInMemory() {
    const uint64_t scope = ModelScopeId();
    if (scope == 0 || combinedNow.scope == scope) {
        return;
    }
    for (const int32_t id :
         {combined::Settlements, combined::NodeLoads, combined::SpringDistortions,
          combined::MemberLoads, combined::MemberDistortions}) {
        if (BoxPacketFind(TheStore(), id) != 0) {
            BoxPacketDelete(id);
        }
    }
    combinedNow.scope = scope;
}

void putMemberTables() {
    if (!combinedInMemory()) {
        putRows(combinedNow.memberLoads, combined::MemberLoads);
        putRows(combinedNow.memberDistortions, combined::MemberDistortions);
    }
}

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

// A prescribed DOF: its equation, component and node.
struct PrescribedDof {
    int32_t equation = 0;
    int32_t component = 0;
    int32_t nodeCode = 0;
};

// The prescribed DOFs of the restraint table, in order.
std::vector<PrescribedDof> prescribedDofs() {
    std::vector<PrescribedDof> dofs;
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
            dofs.push_back({equation, component, restraint.nodeCode});
        }
    }
    return dofs;
}

ScopedModelValue<std::vector<PrescribedDof>> keptPrescribedDofs;

// Each prescribed DOF, in order, with its equation and settlement.
template <class Visit> void forEachPrescribed(Visit visit) {
    for (const PrescribedDof& prescribed : keptPrescribedDofs.get(prescribedDofs)) {
        double value = 0.0;
        PrescribedValue(value, prescribed.component, prescribed.nodeCode);
        visit(prescribed.equation, value);
    }
}

} // namespace

void CombineLoads(const LoadCoefficients& coefficients, int32_t nodeSelector,
                  int32_t memberSelector, int32_t& nonEmpty) {
    nonEmpty = 0;
    keepCombinedInMemory();
    const LoadSources& s = sources();
    const int32_t conditions = s.conditions;
    const Selection nodesKept = selectionOf(s.nodeCodes, nodeSelector);
    const Selection springsKept = selectionOf(s.springCodes, nodeSelector);
    const bool inMemory = combinedInMemory();
    bool any = false;
    const auto put = [&any, inMemory](const auto& rows, int32_t id) {
        if (!inMemory) {
            putRows(rows, id);
        }
        any = any || !rows.empty();
    };
    combineTriples(combinedNow.settlements, s.nodeCodes, s, &LoadTables::settlements, coefficients,
                   conditions, nodesKept);
    put(combinedNow.settlements, combined::Settlements);
    combineTriples(combinedNow.nodeLoads, s.nodeCodes, s, &LoadTables::nodeLoads, coefficients,
                   conditions, nodesKept);
    put(combinedNow.nodeLoads, combined::NodeLoads);
    combineTriples(combinedNow.springDistortions, s.springCodes, s, &LoadTables::springDistortions,
                   coefficients, conditions, springsKept);
    put(combinedNow.springDistortions, combined::SpringDistortions);
    const bool members =
        combineMemberLoads(s, coefficients, conditions, selectionOf(s.memberCodes, memberSelector));
    putMemberTables();
    nonEmpty = any || members ? 1 : 0;
}

namespace {

// The codes (first words) of the rows of the condition tables of a family whose coefficient
// is not 0, sorted.
template <class Row>
std::vector<int32_t> codesWithRows(const LoadSources& s, std::vector<Row> LoadTables::*family,
                                   const LoadCoefficients& c) {
    std::vector<int32_t> codes;
    for (int32_t k = 1; k <= s.conditions; ++k) {
        if (c[static_cast<std::size_t>(k - 1)] == 0.0) {
            continue;
        }
        for (const Row& row : s.tables[static_cast<std::size_t>(k - 1)].*family) {
            codes.push_back(codeOf(row));
        }
    }
    std::sort(codes.begin(), codes.end());
    return codes;
}

bool rowCodeIn(const std::vector<int32_t>& codes, const std::vector<int32_t>& ownerCodes,
               int32_t r) {
    return r >= 1 && static_cast<std::size_t>(r) <= ownerCodes.size() &&
           std::binary_search(codes.begin(), codes.end(),
                              ownerCodes[static_cast<std::size_t>(r - 1)]);
}

} // namespace

std::vector<bool> NodeCasesWithLoads(const LoadCoefficients& coefficients) {
    const LoadSources& s = sources();
    std::vector<int32_t> nodeCodes = codesWithRows(s, &LoadTables::settlements, coefficients);
    const std::vector<int32_t> loadCodes = codesWithRows(s, &LoadTables::nodeLoads, coefficients);
    nodeCodes.insert(nodeCodes.end(), loadCodes.begin(), loadCodes.end());
    std::sort(nodeCodes.begin(), nodeCodes.end());
    const std::vector<int32_t> springCodes =
        codesWithRows(s, &LoadTables::springDistortions, coefficients);
    const auto nodes = static_cast<int32_t>(s.nodeCodes.size());
    std::vector<bool> loaded(static_cast<std::size_t>(nodes));
    for (int32_t k = 1; k <= nodes; ++k) {
        loaded[static_cast<std::size_t>(k - 1)] =
            rowCodeIn(nodeCodes, s.nodeCodes, k) || rowCodeIn(springCodes, s.springCodes, k);
    }
    return loaded;
}

void CombineMemberLoads(const LoadCoefficients& coefficients, int32_t conditions) {
    combineMemberLoads(sources(), coefficients, conditions, Selection{});
    putMemberTables();
}

void CarichiCombinatiQQE2(std::vector<MemberLoadItem>& list, int32_t& count,
                          const PacketRows<MemberRecord>& members, int32_t memberRow) {
    list.clear();
    count = 0;
    const std::optional<MemberRecord> member = members.row(memberRow);
    if (!member) {
        return;
    }
    const Combined<MemberLoadRow> rows(combined::MemberLoads, combinedNow.memberLoads);
    for (const MemberLoadRow& row : rows.rows()) {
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

// Member data and node terms of the case that filled them.
struct CaseMemberData::Pool {
    // What a look-up of member row m + 1 answers, apart from the case's own data: the
    // look-ups of a case read few cache lines.
    struct Found {
        uint64_t generation = 0;
        const MemberCase* data = nullptr; // the kept model data, or the case's own
    };
    std::vector<Found> found;
    std::vector<MemberCase> own; // per member row, the case's own data when it needs any
    std::vector<double> nodeTerms;
    uint64_t nodeTermsGeneration = 0;
};

namespace {
// The case being solved, while a CaseMemberData scope is open.
CaseMemberData* openCase = nullptr;
// One pool per nesting depth, so that an inner case never overwrites what an outer one kept.
std::vector<std::unique_ptr<CaseMemberData::Pool>> pools;
uint64_t lastGeneration = 0;

void nodeLoadTerms(std::span<double> restraintForces);
void fillMemberCase(MemberCase& data, const PacketRows<MemberRecord>& members, int32_t memberRow,
                    const char* routine);
const MemberCase* modelOnlyCase(const PacketRows<MemberRecord>& members, int32_t memberRow);
} // namespace

CaseMemberData::CaseMemberData()
    : previous_(openCase), depth_(openCase ? openCase->depth_ + 1 : 0),
      generation_(++lastGeneration) {
    while (pools.size() <= depth_) {
        pools.push_back(std::make_unique<Pool>());
    }
    pool_ = pools[depth_].get();
    openCase = this;
}

CaseMemberData::~CaseMemberData() {
    openCase = previous_;
}

const MemberCase& MemberCaseOf(const PacketRows<MemberRecord>& members, int32_t memberRow,
                               const char* routine, MemberCase& scratch) {
    if (!openCase || memberRow < 1) {
        fillMemberCase(scratch, members, memberRow, routine);
        return scratch;
    }
    CaseMemberData::Pool& pool = openCase->pool();
    const auto m = static_cast<std::size_t>(memberRow - 1);
    if (pool.found.size() <= m) {
        // The case's own data moves: what pointed at it is formed again.
        const auto rows = static_cast<std::size_t>(std::max(memberRow, members.count()));
        pool.found.assign(rows, CaseMemberData::Pool::Found{});
        pool.own.resize(rows);
    }
    CaseMemberData::Pool::Found& found = pool.found[m];
    if (found.generation != openCase->generation()) {
        // Most members of a case carry nothing of it: their data is the model's, kept for the
        // run.
        const MemberCase* data = modelOnlyCase(members, memberRow);
        if (!data) {
            fillMemberCase(pool.own[m], members, memberRow, routine);
            data = &pool.own[m];
        }
        found = {openCase->generation(), data};
    }
    return *found.data;
}

namespace {

// What a member's case data takes from the model alone: the same for every case of an
// analysis. usable is false when the member, its property row or its length is missing.
struct MemberModel {
    bool present = false;
    bool linear = false;
    bool usable = false;
    int32_t code = 0;
    MemberCase data; // without loads and distortion; valid when usable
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
    data.valid = true;
    return model;
}

ScopedModelValue<std::vector<MemberModel>> keptMemberModels;

// The member's model part, kept for the analysis inside a model scope.
const MemberModel& memberModel(const PacketRows<MemberRecord>& members, int32_t memberRow) {
    if (ModelScopeId() == 0 || memberRow < 1 || memberRow > members.count()) {
        static MemberModel derived;
        derived = memberModelOf(members, memberRow);
        return derived;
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

// Whether a row of the combined member tables may name the code: always for the store's
// tables, which are not read here.
bool namedByCombined(int32_t code) {
    const std::vector<int32_t>& named = combinedNow.memberCodesWithRows;
    return !combinedInMemory() || std::binary_search(named.begin(), named.end(), code);
}

// The kept model data of a member that the kept combined tables do not name (or that is
// unusable): what fillMemberCase would copy into a case, without the copy. nullptr when the
// case's own data is needed, or when nothing is kept.
const MemberCase* modelOnlyCase(const PacketRows<MemberRecord>& members, int32_t memberRow) {
    if (ModelScopeId() == 0 || memberRow < 1 || memberRow > members.count() ||
        !combinedInMemory()) {
        return nullptr;
    }
    const MemberModel& model = memberModel(members, memberRow);
    if (!model.present || !model.linear || (model.usable && namedByCombined(model.code))) {
        return nullptr;
    }
    return &model.data;
}

// The member's data of the case into data, whose load list keeps its storage.
void fillMemberCase(MemberCase& data, const PacketRows<MemberRecord>& members, int32_t memberRow,
                    const char* routine) {
    const MemberModel& model = memberModel(members, memberRow);
    std::vector<MemberLoadItem> loads = std::move(data.loads);
    loads.clear();
    if (!model.present) {
        data = MemberCase{};
        data.loads = std::move(loads);
        return;
    }
    if (!model.linear) {
        DataStop(routine, datastop::ElementRefused);
    }
    data = model.data; // its load list is empty, valid when usable
    data.loads = std::move(loads);
    if (!model.usable) {
        return;
    }
    // A member that no row of the kept tables names has neither loads nor distortion (the
    // scope's member table is the one whose codes the kept model holds).
    if (!namedByCombined(model.code)) {
        return;
    }
    int32_t count = 0;
    CarichiCombinatiQQE2(data.loads, count, members, memberRow);
    const Combined<MemberDistortionRow> distortions(combined::MemberDistortions,
                                                    combinedNow.memberDistortions);
    if (const MemberDistortionRow* d = findRow(distortions.rows(), model.code)) {
        data.hasDistortion = true;
        data.strain = d->axialStrain;
        data.curvature = d->curvature;
    }
    data.valid = true;
}

// The code of node row r, kept for the scope; nothing outside the table.
std::optional<int32_t> nodeCodeOfRow(int32_t r) {
    if (ModelScopeId() == 0) {
        const std::optional<NodeRecord> node = PacketRows<NodeRecord>::Stored().row(r);
        return node ? std::optional<int32_t>(node->code) : std::nullopt;
    }
    const std::vector<int32_t>& codes = sources().nodeCodes;
    if (r < 1 || static_cast<std::size_t>(r) > codes.size()) {
        return std::nullopt;
    }
    return codes[static_cast<std::size_t>(r - 1)];
}

} // namespace

void NodeLoad(std::array<double, 3>& force, int32_t nodeRow, int32_t& found) {
    force = {0.0, 0.0, 0.0};
    found = 0;
    const std::optional<int32_t> code = nodeCodeOfRow(nodeRow);
    if (!code) {
        return;
    }
    const Combined<NodeLoadRow> loads(combined::NodeLoads, combinedNow.nodeLoads);
    if (const NodeLoadRow* load = findRow(loads.rows(), *code)) {
        force = {-load->fy, -load->fz, -load->mxx};
        found = 1;
    }
}

bool NoCombinedSpringDistortions() {
    const Combined<SpringDistortionRow> distortions(combined::SpringDistortions,
                                                    combinedNow.springDistortions);
    return distortions.rows().empty();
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
    const Combined<SpringDistortionRow> distortions(combined::SpringDistortions,
                                                    combinedNow.springDistortions);
    const SpringDistortionRow* d = findRow(distortions.rows(), spring->code);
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

namespace {
// NodeLoadTerms, told whether every value is +0 already.
void caseNodeLoadTerms(std::span<double> restraintForces, bool plusZeros);
} // namespace

void NodeLoadTerms(std::span<double> restraintForces) {
    // +0 is the one double whose bits are all zero.
    const auto allPlusZero = [](std::span<const double> values) {
        uint64_t bits = 0;
        for (const double v : values) {
            bits |= std::bit_cast<uint64_t>(v);
        }
        return bits == 0;
    };
    caseNodeLoadTerms(restraintForces, openCase && allPlusZero(restraintForces));
}

namespace {
void caseNodeLoadTerms(std::span<double> restraintForces, bool plusZeros) {
    // Within a case the terms are formed once; both callers start from zeros (+0 bits, so
    // that a copy is what adding them again would give).
    if (openCase && plusZeros) {
        CaseMemberData::Pool& pool = openCase->pool();
        if (pool.nodeTermsGeneration == openCase->generation() &&
            pool.nodeTerms.size() == restraintForces.size()) {
            std::copy(pool.nodeTerms.begin(), pool.nodeTerms.end(), restraintForces.begin());
            return;
        }
        nodeLoadTerms(restraintForces);
        pool.nodeTerms.assign(restraintForces.begin(), restraintForces.end());
        pool.nodeTermsGeneration = openCase->generation();
        return;
    }
    nodeLoadTerms(restraintForces);
}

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
    // With the combined tables kept, the rows that find nothing in them are passed over: they
    // add nothing, and (with every element linear) stop nothing.
    const bool kept = combinedInMemory();
    const LoadSources* const s = kept ? &sources() : nullptr;
    const auto nodes = PacketRows<NodeRecord>::Stored();
    for (int32_t i = 1; i <= nodes.count() && !(kept && combinedNow.nodeLoads.empty()); ++i) {
        std::array<double, 3> force{};
        int32_t found = 0;
        NodeLoad(force, i, found);
        if (found) {
            add(i, force.data());
        }
    }
    const auto springs = PacketRows<SpringRecord>::Stored();
    const bool noSpringTerms = kept && s->allSpringsLinear && combinedNow.springDistortions.empty();
    for (int32_t r = 1; r <= springs.count() && !noSpringTerms; ++r) {
        std::array<double, 3> force{};
        int32_t found = 0;
        SpringDistortionForces(springs, force, r, found);
        if (found) {
            add(FindNodeRow(springs.row(r)->nodeCode), force.data());
        }
    }
    const auto members = PacketRows<MemberRecord>::Stored();
    const auto addMember = [&](int32_t m) {
        std::array<double, 6> forces{};
        int32_t found = 0;
        MemberFixedEndForces(members, forces, m, found);
        if (found) {
            const MemberRecord member = *members.row(m);
            add(FindNodeRow(member.nodeO), forces.data());
            add(FindNodeRow(member.nodeX), forces.data() + 3);
        }
    };
    // The members whose codes no kept row names add nothing (and stop nothing, being linear).
    if (kept && s->allLinear &&
        s->memberCodes.size() == static_cast<std::size_t>(members.count())) {
        for (const int32_t m : combinedNow.memberRowsWithRows) {
            addMember(m);
        }
        return;
    }
    for (int32_t m = 1; m <= members.count(); ++m) {
        addMember(m);
    }
}
} // namespace

namespace {

// The equations of node rows 1..n of one equation table.
struct NodeEquations {
    const int32_t* table = nullptr;
    std::size_t tableSize = 0;
    std::vector<std::array<int32_t, 3>> rows;
    bool of(std::span<const int32_t> equationTable) const {
        return table != nullptr && table == equationTable.data() &&
               tableSize == equationTable.size();
    }
};
ScopedModelValue<NodeEquations> keptNodeEquations;

NodeEquations* nodeEquationsOfScope() {
    return ModelScopeId() != 0 ? &keptNodeEquations.get([] { return NodeEquations(); }) : nullptr;
}

} // namespace

std::span<const std::array<int32_t, 3>> KeptNodeEquations() {
    const NodeEquations* kept = nodeEquationsOfScope();
    if (!kept || !kept->of(StoredEquationTable())) {
        return {};
    }
    return kept->rows;
}

bool LoadVector(std::span<double> rightHandSide) {
    std::fill(rightHandSide.begin(), rightHandSide.end(), 0.0);
    const std::span<int32_t> table = StoredEquationTable();
    const auto tableRows = static_cast<int32_t>(table.size() / dof::PerNode);
    const int32_t nodeRows = std::min(PacketRows<NodeRecord>::Stored().count(), tableRows);
    // The storage is kept from case to case.
    static std::vector<double> restraintForces;
    restraintForces.assign(static_cast<std::size_t>(dof::PerNode * nodeRows), 0.0);
    caseNodeLoadTerms(restraintForces, true);
    // In a scope every case reads the same equations: formed once, where the first case
    // formed them (a table that stops, stops there as it did).
    NodeEquations* const kept = nodeEquationsOfScope();
    if (kept && (!kept->of(table) || kept->rows.size() != static_cast<std::size_t>(nodeRows))) {
        kept->table = nullptr;
        kept->rows.resize(static_cast<std::size_t>(nodeRows));
        for (int32_t i = 1; i <= nodeRows; ++i) {
            PrepMx(table, kept->rows[static_cast<std::size_t>(i - 1)], i);
        }
        kept->table = table.data();
        kept->tableSize = table.size();
    }
    for (int32_t i = 1; i <= nodeRows; ++i) {
        std::array<int32_t, 3> equations{};
        if (kept) {
            equations = kept->rows[static_cast<std::size_t>(i - 1)];
        } else {
            PrepMx(table, equations, i);
        }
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
    const Combined<NodeSettlementRow> settlements(combined::Settlements, combinedNow.settlements);
    const NodeSettlementRow* row = findRow(settlements.rows(), nodeCode);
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
