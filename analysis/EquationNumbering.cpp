// Equation numbering, profile heights and addresses, and the link rules of the node DOFs.
// Every code and equation read from a table is checked against the table it indexes, so a
// damaged model never reads or writes outside a packet.
#include "analysis/EquationNumbering.h"

#include "core/DialogServices.h"
#include "core/PacketStore.h"
#include "core/records/ModelRecords.h"
#include "model/DataStops.h"
#include "model/ModelTables.h"

#include <algorithm>
#include <climits>
#include <cstddef>

namespace ruv {

namespace {

// The profile array is one memory block whose size in bytes is an int32.
constexpr int64_t MaxProfileTerms = INT32_MAX / static_cast<int64_t>(sizeof(double));

// Integer division drops an incomplete last triple, so entryIndex stays inside the span for every
// row from 1 to the result: 8 entries give 2 rows.
int32_t nodeRowsOf(std::span<const int32_t> equationTable) {
    return static_cast<int32_t>(equationTable.size() / dof::PerNode);
}

// Turns the 1-based row and component into a 0-based position: row 3, component 2 gives 2·3 + 1 =
// 7. Nothing is checked here, so callers bound the row first.
std::size_t entryIndex(int32_t nodeRow, int32_t component) {
    return static_cast<std::size_t>(nodeRow - 1) * dof::PerNode +
           static_cast<std::size_t>(component - 1);
}

// The node row a link entry names; 0 (no row) for a value that cannot be one.
int32_t linkedRow(int32_t entry) {
    // INT32_MIN is excluded because its negation does not fit in an int32.
    return entry < 0 && entry != INT32_MIN ? -entry : 0;
}

// The order follows dof::Y to dof::XX, so element d - 1 is the code of DOF d.
std::array<int32_t, 3> restraintCodes(const NodeRestraint& restraint) {
    return {restraint.dofY, restraint.dofZ, restraint.dofXX};
}

// Row of the node code in 2101 when it also lies inside the equation table, else 0.
int32_t tableNodeRow(const PacketRows<NodeRecord>& nodes, int32_t code, int32_t tableRows) {
    const int32_t row = nodes.findCode(code);
    return row >= 1 && row <= tableRows ? row : 0;
}

// Raises the heights so that every equation of one element reaches the largest of them.
// Equations outside 1..neq cannot come from the numbering and are left out, which keeps every
// row inside the matrix.
void raiseHeights(const std::vector<int32_t>& equations, std::span<int32_t> rowHeights) {
    // Entry 0 of the heights belongs to no equation, hence the minus 1; with an empty span neq is
    // -1 and no equation passes the tests.
    const int32_t neq = static_cast<int32_t>(rowHeights.size()) - 1;
    int32_t largest = 0;
    for (int32_t e : equations) {
        if (e >= 1 && e <= neq) {
            largest = std::max(largest, e);
        }
    }
    // Row e runs from its diagonal to column largest. For equations 2, 5, 0 and 7 the largest is 7
    // and rows 2, 5 and 7 need heights 6, 3 and 1; the 0 of a fixed DOF is skipped.
    for (int32_t e : equations) {
        if (e >= 1 && e <= neq) {
            int32_t& height = rowHeights[static_cast<std::size_t>(e)];
            height = std::max(height, largest - e + 1);
        }
    }
}

// PrepMx follows the links, so a linked DOF contributes the equation of its master. The triple is
// appended, so the caller clears the list before each element.
void appendNodeEquations(std::span<const int32_t> equationTable, int32_t nodeRow,
                         std::vector<int32_t>& equations) {
    std::array<int32_t, 3> nodeEquations{};
    PrepMx(equationTable, nodeEquations, nodeRow);
    equations.insert(equations.end(), nodeEquations.begin(), nodeEquations.end());
}

} // namespace

std::span<int32_t> StoredEquationTable() {
    int32_t size = 0, attribute1 = 0, attribute2 = 0;
    std::byte* data = BoxPacketControl(size, attribute1, EquationTablePacket, attribute2);
    if (!data || size <= 0 || attribute1 <= 0) {
        return {};
    }
    // The smaller of the declared rows and the whole rows that fit: 40 bytes with attribute 5 give
    // 3 rows, 9 entries.
    const int32_t rows = std::min(attribute1, size / EquationTableRowBytes);
    return {reinterpret_cast<int32_t*>(data), static_cast<std::size_t>(rows) * dof::PerNode};
}

std::span<int32_t> StoredProfileAddresses() {
    int32_t size = 0, attribute1 = 0, attribute2 = 0;
    std::byte* data = BoxPacketControl(size, attribute1, ProfileAddressesPacket, attribute2);
    if (!data || size <= 0 || attribute1 < 0) {
        return {};
    }
    // Formed in 64 bits, since adding 1 to the largest int32 attribute would overflow.
    const int64_t wanted = static_cast<int64_t>(attribute1) + 1;
    const int64_t fit = size / static_cast<int32_t>(sizeof(int32_t));
    return {reinterpret_cast<int32_t*>(data), static_cast<std::size_t>(std::min(wanted, fit))};
}

// Works in two passes over the same slots: the restraint codes go in first, then are replaced by
// equation numbers. A node without a restraint row keeps the 0 of the fill and so counts as free;
// when two rows name one node, the later one overwrites all three entries.
void NumberEquations(std::span<int32_t> equationTable, int32_t& equationCount) {
    std::fill(equationTable.begin(), equationTable.end(), 0);
    const int32_t tableRows = nodeRowsOf(equationTable);
    const auto nodes = PacketRows<NodeRecord>::Stored();
    const auto restraints = PacketRows<NodeRestraint>::Stored();

    for (int32_t r = 1; r <= restraints.count(); ++r) {
        const NodeRestraint restraint = *restraints.row(r);
        const int32_t n = tableNodeRow(nodes, restraint.nodeCode, tableRows);
        if (n == 0) {
            continue;
        }
        const std::array<int32_t, 3> codes = restraintCodes(restraint);
        for (int32_t d = dof::Y; d <= dof::XX; ++d) {
            const int32_t code = codes[static_cast<std::size_t>(d - 1)];
            const int32_t linkCode = linkedRow(code);
            // A link names a node code, while the table holds a node row: -40 becomes -7 when node
            // 40 is in row 7. The row is not compared with the table size here; PrepMx and
            // MasterNodeRow do that when they follow the link.
            equationTable[entryIndex(n, d)] =
                code >= 0 ? code : (linkCode > 0 ? -nodes.findCode(linkCode) : 0);
        }
    }

    int32_t k = 0;
    // Each entry is read as a code once and then overwritten, so a new number is never taken for a
    // code. Negative entries match neither branch and stay links: free, fixed, free, linked, free
    // becomes 1, 0, 2, the link, 3.
    for (int32_t& entry : equationTable) {
        if (entry == NodeRestraint::Free || entry == NodeRestraint::Prescribed) {
            entry = ++k;
        } else if (entry > 0) {
            entry = 0;
        }
    }
    equationCount = k;
}

// The codes are read again from the restraints because the numbering has overwritten them in the
// table. This has to run after NumberEquations and before FormProfileAddresses, which would
// otherwise list a prescribed DOF that no element touches among the zero-height rows.
void MarkPrescribedRows(std::span<const int32_t> equationTable, std::span<int32_t> rowHeights) {
    const int32_t tableRows = nodeRowsOf(equationTable);
    const int32_t neq = static_cast<int32_t>(rowHeights.size()) - 1;
    const auto nodes = PacketRows<NodeRecord>::Stored();
    const auto restraints = PacketRows<NodeRestraint>::Stored();
    for (int32_t r = 1; r <= restraints.count(); ++r) {
        const NodeRestraint restraint = *restraints.row(r);
        const int32_t n = tableNodeRow(nodes, restraint.nodeCode, tableRows);
        if (n == 0) {
            continue;
        }
        const std::array<int32_t, 3> codes = restraintCodes(restraint);
        for (int32_t d = dof::Y; d <= dof::XX; ++d) {
            if (codes[static_cast<std::size_t>(d - 1)] != NodeRestraint::Prescribed) {
                continue;
            }
            const int32_t e = equationTable[entryIndex(n, d)];
            if (e >= 1 && e <= neq) {
                int32_t& height = rowHeights[static_cast<std::size_t>(e)];
                height = std::max(height, 1);
            }
        }
    }
}

// Heights are only ever raised, so what the array holds on entry acts as a floor and the order
// relative to MarkPrescribedRows does not matter.
void ProfileHeights(std::span<const int32_t> equationTable, std::span<int32_t> rowHeights) {
    const int32_t tableRows = nodeRowsOf(equationTable);
    const auto nodes = PacketRows<NodeRecord>::Stored();
    std::vector<int32_t> equations;

    const auto springs = PacketRows<SpringRecord>::Stored();
    for (int32_t s = 1; s <= springs.count(); ++s) {
        const int32_t n = tableNodeRow(nodes, springs.row(s)->nodeCode, tableRows);
        if (n == 0) {
            continue;
        }
        equations.clear();
        appendNodeEquations(equationTable, n, equations);
        raiseHeights(equations, rowHeights);
    }

    const auto members = PacketRows<MemberRecord>::Stored();
    for (int32_t m = 1; m <= members.count(); ++m) {
        const MemberRecord member = *members.row(m);
        const int32_t start = tableNodeRow(nodes, member.nodeO, tableRows);
        const int32_t end = tableNodeRow(nodes, member.nodeX, tableRows);
        if (start == 0 || end == 0) {
            continue;
        }
        // Both ends go into one list so that the rows of one end reach the columns of the other:
        // ends with equations 1 to 3 and 4 to 6 need heights 6, 5, 4, 3, 2, 1.
        equations.clear();
        appendNodeEquations(equationTable, start, equations);
        appendNodeEquations(equationTable, end, equations);
        raiseHeights(equations, rowHeights);
    }
}

// Meaningful only while the entries are still heights, that is before FormProfileAddresses turns
// them into sums.
int32_t ProfileBandWidth(std::span<const int32_t> rowHeights) {
    int32_t width = 0;
    for (std::size_t m = 1; m < rowHeights.size(); ++m) {
        width = std::max(width, rowHeights[m]);
    }
    return width;
}

// Heights 3, 1, 0, 2 of rows 1 to 4 become 3, 2, 1, 2 and then the addresses 3, 5, 6, 8, with row
// 3 reported as zero-height.
bool FormProfileAddresses(std::span<int32_t> rowHeights, std::vector<int32_t>& zeroHeightRows) {
    zeroHeightRows.clear();
    if (rowHeights.empty()) {
        return true;
    }
    rowHeights[0] = 0;
    int64_t terms = 0;
    for (std::size_t m = 1; m < rowHeights.size(); ++m) {
        // Tested before the next step, which can raise a zero height and hide the untouched row.
        if (rowHeights[m] == 0) {
            zeroHeightRows.push_back(static_cast<int32_t>(m));
        }
        // A row above of height h ends h - 1 columns past its own diagonal, so this row needs h -
        // 1 to end at the same column. Elimination can fill it that far.
        rowHeights[m] = std::max(rowHeights[m], rowHeights[m - 1] - 1);
        terms += rowHeights[m];
    }
    // The 64-bit total is checked before the running sums are formed, so these cannot overflow
    // their int32 entries.
    if (terms > MaxProfileTerms) {
        return false;
    }
    for (std::size_t m = 1; m < rowHeights.size(); ++m) {
        rowHeights[m] += rowHeights[m - 1];
    }
    return true;
}

// Linked entries are negative, so a search for a number of 1 or more finds the DOF that owns the
// equation and not those linked to it. Index 7 gives row 3, component 2. The outputs are left
// unchanged on false.
bool EquationOwner(std::span<const int32_t> equationTable, int32_t equation, int32_t& nodeRow,
                   int32_t& component) {
    for (std::size_t i = 0; i < equationTable.size(); ++i) {
        if (equationTable[i] == equation) {
            nodeRow = static_cast<int32_t>(i / dof::PerNode) + 1;
            component = static_cast<int32_t>(i % dof::PerNode) + 1;
            return true;
        }
    }
    return false;
}

void PrepMx(std::span<const int32_t> equationTable, std::array<int32_t, 3>& equations,
            int32_t nodeRow) {
    const int32_t tableRows = nodeRowsOf(equationTable);
    if (nodeRow < 1 || nodeRow > tableRows) {
        // The reads that follow rely on DataStop not returning.
        DataStop("PrepMx", datastop::ElementRefused);
    }
    for (int32_t d = dof::Y; d <= dof::XX; ++d) {
        int32_t e = equationTable[entryIndex(nodeRow, d)];
        for (int32_t hop = 0; e < 0; ++hop) {
            const int32_t target = linkedRow(e);
            // Hops 0 and 1 are followed; an entry still negative at hop 2 stops, which also ends a
            // chain that loops back on itself.
            if (hop == 2 || target < 1 || target > tableRows) {
                DataStop("PrepMx", datastop::ElementRefused);
            }
            e = equationTable[entryIndex(target, d)];
        }
        equations[static_cast<std::size_t>(d - 1)] = e;
    }
}

// Follows the same chain as PrepMx but returns the row where it ends instead of the equation. A
// fixed DOF has entry 0 and is its own master.
int32_t MasterNodeRow(std::span<const int32_t> equationTable, int32_t nodeRow, int32_t component) {
    const int32_t tableRows = nodeRowsOf(equationTable);
    const auto valid = [tableRows](int32_t row) { return row >= 1 && row <= tableRows; };
    if (!valid(nodeRow) || component < dof::Y || component > dof::XX) {
        DataStop("SectionC-2", datastop::ElementRefused);
    }
    const int32_t entry = equationTable[entryIndex(nodeRow, component)];
    if (entry >= 0) {
        return nodeRow;
    }
    const int32_t first = linkedRow(entry);
    if (!valid(first)) {
        DataStop("SectionC-2", datastop::ElementRefused);
    }
    const int32_t firstEntry = equationTable[entryIndex(first, component)];
    if (firstEntry >= 0) {
        return first;
    }
    const int32_t second = linkedRow(firstEntry);
    if (!valid(second)) {
        DataStop("SectionC-2", datastop::ElementRefused);
    }
    if (equationTable[entryIndex(second, component)] < 0) {
        DataStop("SectionC-1", datastop::ElementRefused);
    }
    return second;
}

// Each component is resolved alone, so the three values may land on different nodes. They are
// added to what nodeValues holds, and a stop at a later component leaves the earlier ones added.
void AddToMasterNodes(std::span<const int32_t> equationTable, std::span<double> nodeValues,
                      const std::array<double, 3>& values, int32_t nodeRow) {
    for (int32_t d = dof::Y; d <= dof::XX; ++d) {
        const int32_t master = MasterNodeRow(equationTable, nodeRow, d);
        const std::size_t index = entryIndex(master, d);
        // The table bounds the master row, but nodeValues has its own size and may be shorter.
        if (index >= nodeValues.size()) {
            DataStop("SectionC-2", datastop::ElementRefused);
        }
        nodeValues[index] += values[static_cast<std::size_t>(d - 1)];
    }
}

} // namespace ruv
