// The loads of a case combined as they were before the load conditions were kept for an
// analysis: the five tables built from the store's condition tables and put into the store.
// The kept path is tested against it.
#pragma once

#include "analysis/CombinedLoads.h"
#include "model/DataStops.h"
#include "model/LoadModel.h"
#include "model/ModelTables.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <optional>
#include <vector>

namespace ruv::test::reference {

// The job's load conditions, never more than the coefficients a case carries.
inline int32_t conditionCount() {
    // The count bounds the loops that index coefficients and table arrays with k - 1, so it has to
    // stay within MaxLoadConditions; a negative count becomes 0 and the loops over conditions do
    // not run.
    int32_t count = 0;
    GetNumDCCS(count);
    return std::clamp(count, 0, MaxLoadConditions);
}

template <class Row> void putRows(const std::vector<Row>& rows, int32_t id) {
    // Empty rows are put as well, with a null pointer and zero sizes, so a case without rows of
    // this kind still writes the id that an earlier case may have filled.
    BoxPacketPut(rows.empty() ? nullptr : rows.data(),
                 static_cast<int32_t>(rows.size() * sizeof(Row)), static_cast<int32_t>(rows.size()),
                 id, 0);
}

// Node-keyed triples (settlements, node loads, support distortions): for every owner in table
// order, the sum over the conditions of c(k) times its rows; one row per owner that has any.
// Which owners' rows a case keeps: all, none, or those of one code.
struct Selection {
    enum class Kind { All, None, Code };
    // The default keeps everything, which is what an empty initialiser means in selectionOf. The
    // code counts only for Kind::Code: the 0 that goes with None does not match a row whose code
    // is 0.
    Kind kind = Kind::All;
    int32_t code = 0;
    bool keeps(int32_t c) const { return kind == Kind::All || (kind == Kind::Code && c == code); }
};

// Row must hold a 4-byte code followed at byte 4 by three doubles, and Owner must begin with its
// code, because both are read as raw bytes. The number of conditions must already be at most
// MaxLoadConditions, since it is not clamped here.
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
        // The tables of zero coefficients stay empty, and the summing loop skips the same
        // conditions. A coefficient of -0.0 compares equal to zero and is skipped too, while NaN
        // compares unequal and is carried into the sums.
        if (c[static_cast<std::size_t>(k - 1)] != 0.0) {
            tables[static_cast<std::size_t>(k - 1)] = PacketRows<Row>::Stored(base + k);
        }
    }
    // The output follows the owner table, not the condition tables. Rows whose code belongs to no
    // owner are thereby dropped, and two owners with one code both get a row with the full sums.
    for (int32_t i = 1; i <= owners.count(); ++i) {
        const Owner owner = *owners.row(i);
        int32_t code = 0;
        std::memcpy(&code, &owner, sizeof code); // the first word of every model row
        if (!keep.keeps(code)) {
            continue;
        }
        // Starting from +0.0 loses the sign of a zero: a value of -0.0 times 1.5 is -0.0, and
        // added to +0.0 it gives +0.0.
        double sums[3] = {0.0, 0.0, 0.0};
        bool marked = false;
        // Conditions are added in ascending order and rows in table order. The order matters
        // because floating-point sums round differently when it changes, and the results are
        // compared bit for bit.
        for (int32_t k = 1; k <= conditions; ++k) {
            const double coefficient = c[static_cast<std::size_t>(k - 1)];
            if (coefficient == 0.0) {
                continue;
            }
            const PacketRows<Row>& rows = tables[static_cast<std::size_t>(k - 1)];
            for (int32_t r = 1; r <= rows.count(); ++r) {
                const Row row = *rows.row(r);
                double values[3];
                // The bytes are copied out because a double at offset 4 need not be aligned for a
                // direct read.
                std::memcpy(values, reinterpret_cast<const std::byte*>(&row) + 4, sizeof values);
                int32_t rowCode = 0;
                std::memcpy(&rowCode, &row, sizeof rowCode);
                if (rowCode != code) {
                    continue;
                }
                for (int32_t v = 0; v < 3; ++v) {
                    sums[v] += coefficient * values[v];
                }
                // The mark records that a row was found, not that the sum is nonzero: loads of 500
                // and -500 with coefficients 1.0 still leave a row of zero.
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
    // Rows count from 1. A selector beyond the last row yields no value here, and selectionOf then
    // keeps nothing.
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
            // The row number is turned into a code, so other rows with that code are kept as well:
            // if rows 2 and 4 share a code, selectors 2 and 4 select the same rows.
            return {Selection::Kind::Code, *code};
        }
    }
    return {Selection::Kind::None, 0};
}

// Writes two tables, the loads first (self-weight rows, then the scaled rows of the conditions)
// and then the distortions, and returns whether either has a row. Rows whose values are zero count
// as well.
inline bool combineMemberLoads(const LoadCoefficients& coefficients, int32_t conditions,
                               const Selection& keep) {
    conditions = std::clamp(conditions, 0, MaxLoadConditions);
    const auto members = PacketRows<MemberRecord>::Stored();
    // The class of all members is tested before the selection is looked at, so a case that keeps
    // no member still reaches this stop.
    for (int32_t m = 1; m <= members.count(); ++m) {
        if (members.row(m)->memberClass != MemberRecord::ClassLinear) {
            DataStop("*", datastop::ElementRefused);
        }
    }

    // The ratios of the conditions are summed before any member is visited, using the first row of
    // each table. With coefficients 1.0 and 1.5 and ratios (1.0, 0.0) and (0.0, 0.1), ay is 1.0
    // and az is 0.15.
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
    // The lengths are indexed by member row, m - 1, and not by code. They are left empty when no
    // member is kept, and the loop condition below then prevents any access.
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
        // Area times specific weight is the load per unit length: an area of 0.01 and a weight of
        // 25000 give 250, which ay and az then scale for the two directions.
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
        // A zero product adds no row, so weightless members and directions without acceleration
        // leave the table as it is. NaN differs from zero and does add one.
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
    // The binary search below needs sorted codes; repeated codes do no harm to it.
    std::sort(memberCodes.begin(), memberCodes.end());
    // Unlike the triples, load rows are copied one by one and not summed. The loop runs over the
    // loads, so a load whose code two members share appears once, whereas self-weight was added
    // for both member rows.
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
            // Only the intensities are scaled; positions, direction and type stay as they were.
            // The product is stored directly, so -0.0 times 1.2 remains -0.0.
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
    // Distortions are summed per member row, so members sharing a code each get a row with the
    // same totals. A strain of 2e-5 under a coefficient of 1.5 contributes 3e-5.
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

inline void CombineLoads(const LoadCoefficients& coefficients, int32_t nodeSelector,
                         int32_t memberSelector, int32_t& nonEmpty) {
    nonEmpty = 0;
    const int32_t conditions = conditionCount();
    const auto nodes = PacketRows<NodeRecord>::Stored();
    const auto springs = PacketRows<SpringRecord>::Stored();

    // One selector serves nodes and springs but is resolved in each table separately: selector 3
    // takes the code of the third node row and that of the third spring row, which may differ.
    const Selection nodesKept = selectionOf<NodeRecord>(nodeSelector);
    const Selection springsKept = selectionOf<SpringRecord>(nodeSelector);
    bool any = false;
    const auto put = [&any](const auto& rows, int32_t id) {
        // The put comes before the emptiness test and does not depend on it, so all three node
        // tables are written whatever the earlier ones held.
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
    // The call stands first in its own condition because it also writes the member tables; placed
    // after any in a short-circuit expression, it would be skipped once a node table had rows.
    if (combineMemberLoads(coefficients, conditions, selectionOf<MemberRecord>(memberSelector))) {
        any = true;
    }
    nonEmpty = any ? 1 : 0;
}

} // namespace ruv::test::reference
