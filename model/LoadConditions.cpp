// Association coefficients. Stored rows hold one double per load condition and then their
// description; only rows that lie wholly inside the packet are read.
#include "model/LoadConditions.h"

#include "core/PacketRows.h"
#include "core/PacketStore.h"
#include "core/Regions.h"
#include "core/records/LoadRecords.h"
#include "model/LoadModel.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace ruv {

namespace {

// The coefficient of the uniform-loads mode by method: 1.0 for allowable stresses, the given
// partial coefficient for limit states, 0 for any other method.
double uniformCoefficient(double partial) {
    switch (Document().block.CalcMethod) {
    case 1:
        return 1.0;
    case 2:
        return partial;
    default:
        return 0.0;
    }
}

// The stored rows of an association packet (of the size the load conditions give them) and
// their count, bounded as every packet's rows are.
struct AssociationRows {
    const std::byte* data = nullptr;
    int32_t conditions = 0;
    int32_t rowSize = 0;
    int32_t count = 0;
};

AssociationRows associationRows(int32_t packet) {
    AssociationRows rows;
    GetNumDCCS(rows.conditions);
    rows.conditions = std::clamp(rows.conditions, 0, MaxLoadConditions);
    rows.rowSize = association::RowSize(rows.conditions);
    int32_t size = 0, claimed = 0, attribute2 = 0;
    rows.data = BoxPacketControl(size, claimed, packet, attribute2);
    rows.count = rows.data ? PacketRowCount(size, claimed, rows.rowSize) : 0;
    return rows;
}

// Copies at most maxRows stored rows into rows (8 values apart); returns the rows copied.
int32_t copyRows(int32_t packet, double* rows, int32_t maxRows) {
    const AssociationRows stored = associationRows(packet);
    const int32_t count = std::min(stored.count, maxRows);
    for (int32_t r = 0; r < count; ++r) {
        std::memcpy(rows + static_cast<std::ptrdiff_t>(r) * AssociationCoefficients,
                    stored.data + static_cast<std::ptrdiff_t>(r) * stored.rowSize,
                    static_cast<std::size_t>(stored.conditions) * sizeof(double));
    }
    return count;
}

} // namespace

void GetNumCACP(int32_t& count) {
    count = Document().block.UniformLoads != 0
                ? 1
                : associationRows(association::PermanentPacket).count;
}

void GetNumCACV(int32_t& count) {
    count =
        Document().block.UniformLoads != 0 ? 1 : associationRows(association::VariablePacket).count;
}

void GetCoefCACP(double* row, int32_t& count) {
    std::fill(row, row + AssociationCoefficients, 0.0);
    const DocumentBlock& settings = Document().block;
    if (settings.UniformLoads != 0) {
        row[0] = uniformCoefficient(settings.PartialCoefficients[0]);
        count = 1;
        return;
    }
    copyRows(association::PermanentPacket, row, 1);
    GetNumCACP(count);
}

void GetCoefCACV(double* rows, int32_t& count) {
    std::fill(rows, rows + MaxVariableAssociations * AssociationCoefficients, 0.0);
    const DocumentBlock& settings = Document().block;
    if (settings.UniformLoads != 0) {
        rows[1] = uniformCoefficient(settings.PartialCoefficients[3]);
        count = 1;
        return;
    }
    count = copyRows(association::VariablePacket, rows, MaxVariableAssociations);
}

} // namespace ruv
