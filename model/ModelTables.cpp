// Model-table look-ups. Rows are copied out of the packets rather than addressed in place,
// and every row index is checked against the rows the packet holds.
#include "model/ModelTables.h"

#include "core/DialogServices.h"
#include "core/PacketStore.h"
#include "core/records/ModelRecords.h"
#include "model/DataStops.h"
#include "model/ModelScope.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace ruv {

namespace {

template <typename Row> bool readRow(int32_t row, Row& out) {
    const std::optional<Row> value = PacketRows<Row>::Stored().row(row);
    if (value) {
        out = *value;
    }
    return value.has_value();
}

// The two nodes of member row n as the generator makes them: node rows n and n + 1.
void memberEnds(int32_t memberRow, NodeRecord& start, NodeRecord& end, const char* routine) {
    if (memberRow < 1 || !readRow(memberRow, start) || !readRow(memberRow + 1, end)) {
        DataStop(routine, datastop::ModelMismatch);
    }
}

} // namespace

namespace {

// The first row of every code of the node table: by code - base where the codes are dense
// (as the model generator makes them), else by a search of the sorted (code, row) pairs.
struct NodeRowIndex {
    int64_t base = 0;
    std::vector<int32_t> dense;                      // 0: no such code
    std::vector<std::pair<int32_t, int32_t>> byCode; // when not dense

    int32_t find(int32_t code) const {
        if (!dense.empty() || byCode.empty()) {
            const int64_t at = int64_t{code} - base;
            return at >= 0 && at < static_cast<int64_t>(dense.size())
                       ? dense[static_cast<std::size_t>(at)]
                       : 0;
        }
        const auto at = std::lower_bound(byCode.begin(), byCode.end(), code,
                                         [](const auto& row, int32_t c) { return row.first < c; });
        return at != byCode.end() && at->first == code ? at->second : 0;
    }
};

NodeRowIndex nodeRowIndex() {
    const auto nodes = PacketRows<NodeRecord>::Stored();
    NodeRowIndex index;
    std::vector<std::pair<int32_t, int32_t>>& rows = index.byCode;
    rows.reserve(static_cast<std::size_t>(nodes.count()));
    for (int32_t r = 1; r <= nodes.count(); ++r) {
        rows.emplace_back(nodes.row(r)->code, r);
    }
    std::sort(rows.begin(), rows.end());
    const auto sameCode = [](const auto& a, const auto& b) { return a.first == b.first; };
    rows.erase(std::unique(rows.begin(), rows.end(), sameCode), rows.end());
    if (rows.empty()) {
        return index;
    }
    const int64_t span = int64_t{rows.back().first} - rows.front().first + 1;
    if (span <= 4 * static_cast<int64_t>(rows.size()) + 64) {
        index.base = rows.front().first;
        index.dense.assign(static_cast<std::size_t>(span), 0);
        for (const auto& [code, row] : rows) {
            index.dense[static_cast<std::size_t>(code - index.base)] = row;
        }
        rows.clear();
    }
    return index;
}

ScopedModelValue<NodeRowIndex> keptNodeRows;

} // namespace

int32_t FindNodeRow(int32_t code) {
    if (ModelScopeId() == 0) {
        return PacketRows<NodeRecord>::Stored().findCode(code);
    }
    // Every case looks up the same codes: the table is searched once per scope.
    return keptNodeRows.get(nodeRowIndex).find(code);
}
int32_t FindRow2103(int32_t code) {
    return PacketRows<NodeRestraint>::Stored().findCode(code);
}
int32_t FindRow2201(int32_t code) {
    return PacketRows<SpringRecord>::Stored().findCode(code);
}
int32_t FindRow2202(int32_t code) {
    return PacketRows<SpringConstants>::Stored().findCode(code);
}
int32_t FindRow2221(int32_t code) {
    return PacketRows<MemberRecord>::Stored().findCode(code);
}
int32_t FindRow2222(int32_t code) {
    return PacketRows<MemberProps>::Stored().findCode(code);
}

void GetStationZ(double& z, int32_t memberRow, int32_t station) {
    if (station < 1 || station > StationCount) {
        FatalStop("GetStationZ");
    }
    NodeRecord start;
    NodeRecord end;
    memberEnds(memberRow, start, end, "GetStationZ");
    const double zo = start.z;
    const double zx = end.z;
    if (station == 1) {
        z = zo + StationEndShift;
    } else if (station == StationCount) {
        z = zx - StationEndShift;
    } else {
        z = zo + (station - 1) * (zx - zo) / (StationCount - 1);
    }
}

namespace {

// The length of member between the first nodes of its two codes in nodes, as GetAstaLength.
void memberLength(const std::optional<MemberRecord>& member, const PacketRows<NodeRecord>& nodes,
                  double& length, int32_t& flag) {
    flag = 0;
    if (!member) {
        flag = 1;
        return;
    }
    const std::optional<NodeRecord> start = nodes.row(nodes.findCode(member->nodeO));
    const std::optional<NodeRecord> end =
        start ? nodes.row(nodes.findCode(member->nodeX)) : std::nullopt;
    if (!end) {
        flag = 1;
        return;
    }
    const double dy = end->y - start->y;
    const double dz = end->z - start->z;
    length = std::sqrt(dy * dy + dz * dz);
    // A length that is no number cannot place a load either.
    if (length == 0.0 || !std::isfinite(length)) {
        flag = 1;
    }
}

} // namespace

namespace {

std::vector<MemberLength> derivedLengths() {
    const auto members = PacketRows<MemberRecord>::Stored();
    const auto nodes = PacketRows<NodeRecord>::Stored();
    std::vector<MemberLength> lengths(static_cast<std::size_t>(members.count()));
    for (int32_t m = 1; m <= members.count(); ++m) {
        MemberLength& l = lengths[static_cast<std::size_t>(m - 1)];
        memberLength(members.row(m), nodes, l.length, l.flag);
    }
    return lengths;
}

ScopedModelValue<std::vector<MemberLength>> keptLengths;

} // namespace

void GetAstaLength(double& length, int32_t memberRow, int32_t& flag) {
    if (ModelScopeId() != 0) {
        const std::vector<MemberLength>& lengths = keptLengths.get(derivedLengths);
        // Only usable lengths are taken; the rest keep the plain derivation's outputs.
        if (memberRow >= 1 && static_cast<std::size_t>(memberRow) <= lengths.size() &&
            lengths[static_cast<std::size_t>(memberRow - 1)].flag == 0) {
            length = lengths[static_cast<std::size_t>(memberRow - 1)].length;
            flag = 0;
            return;
        }
    }
    memberLength(PacketRows<MemberRecord>::Stored().row(memberRow),
                 PacketRows<NodeRecord>::Stored(), length, flag);
}

std::vector<MemberLength> MemberLengths() {
    if (ModelScopeId() != 0) {
        return keptLengths.get(derivedLengths);
    }
    return derivedLengths();
}

void StationAbscissae(std::span<double> abscissae, double length, int32_t count) {
    if (count < 1) {
        return;
    }
    if (static_cast<std::size_t>(count) > abscissae.size()) {
        FatalStop("StationAbscissae");
    }
    // The members of a job have few lengths, met again by every case: the 81 stations of the
    // lengths met last are kept.
    struct Kept {
        double length = 0.0;
        std::array<double, StationCount> stations{};
    };
    static std::array<Kept, 32> kept{};
    static std::size_t used = 0;
    static std::size_t next = 0;
    if (count == StationCount) {
        for (std::size_t k = 0; k < used; ++k) {
            if (std::memcmp(&kept[k].length, &length, sizeof length) == 0) {
                std::copy(kept[k].stations.begin(), kept[k].stations.end(), abscissae.begin());
                return;
            }
        }
    }
    abscissae[0] = 0.0;
    if (count == 1) {
        return;
    }
    const double step = length / (count - 1);
    for (int32_t i = 2; i < count; ++i) {
        abscissae[static_cast<std::size_t>(i - 1)] = (i - 1) * step;
    }
    abscissae[static_cast<std::size_t>(count - 1)] = length;
    if (count == StationCount) {
        Kept& entry = kept[next];
        next = (next + 1) % kept.size();
        used = std::max(used, next == 0 ? kept.size() : next);
        entry.length = length;
        std::copy(abscissae.begin(), abscissae.begin() + StationCount, entry.stations.begin());
    }
}

void ClampStationZ(double& z, int32_t memberRow, double distance) {
    NodeRecord start;
    NodeRecord end;
    memberEnds(memberRow, start, end, "ClampStationZ");
    const double dy = end.y - start.y;
    const double dz = end.z - start.z;
    const double length = std::sqrt(dy * dy + dz * dz);
    double a = distance > 0.0 ? distance : StationEndShift;
    if (a >= length) {
        a = length - StationEndShift;
    }
    z = start.z + a;
}

void GetPAM(RebarDesignParams& params) {
    std::memset(&params, 0, sizeof params);
    int32_t size = 0;
    int32_t attribute1 = 0;
    int32_t attribute2 = 0;
    const std::byte* data =
        BoxPacketControl(size, attribute1, RebarDesignParams::Packet, attribute2);
    if (data && size > 0) {
        std::memcpy(&params, data,
                    std::min<std::size_t>(static_cast<std::size_t>(size), sizeof params));
    }
}

} // namespace ruv
