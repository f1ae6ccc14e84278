// Association coefficients. Stored rows hold one double per load condition and then their
// description; only rows that lie wholly inside the packet are read.
#include "model/LoadConditions.h"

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

int32_t claimedRows(int32_t packet) {
    int32_t size = 0, rows = 0, attribute2 = 0;
    BoxPacketControl(size, rows, packet, attribute2);
    return std::max(rows, 0);
}

// Copies at most maxRows stored rows into rows (8 values apart); returns the rows copied.
int32_t copyRows(int32_t packet, double* rows, int32_t maxRows) {
    int32_t conditions = 0;
    GetNumDCCS(conditions);
    conditions = std::clamp(conditions, 0, MaxLoadConditions);
    int32_t size = 0, claimed = 0, attribute2 = 0;
    const std::byte* data = BoxPacketControl(size, claimed, packet, attribute2);
    if (!data) {
        return 0;
    }
    const int32_t rowSize = association::RowSize(conditions);
    const int32_t count = std::clamp(std::min(claimed, size / rowSize), 0, maxRows);
    for (int32_t r = 0; r < count; ++r) {
        std::memcpy(rows + static_cast<std::ptrdiff_t>(r) * AssociationCoefficients,
                    data + static_cast<std::ptrdiff_t>(r) * rowSize,
                    static_cast<std::size_t>(conditions) * sizeof(double));
    }
    return count;
}

} // namespace

void GetNumCACP(int32_t& count) {
    count = Document().block.UniformLoads != 0 ? 1 : claimedRows(association::PermanentPacket);
}

void GetNumCACV(int32_t& count) {
    count = Document().block.UniformLoads != 0 ? 1 : claimedRows(association::VariablePacket);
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
