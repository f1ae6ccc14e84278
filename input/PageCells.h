// Typed reads and writes of the cells of a page's row buffer. A cell that does not lie inside
// the row and its block reads as zero and takes no write, so a copy routine never reaches
// past the buffer whatever the descriptor says.
#pragma once

#include "model/InputDescriptor.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace ruv {

template <class Value> Value CellValue(const InputDescriptor& d, int32_t item, int32_t row = 1) {
    Value value{};
    const std::byte* cell = CellAddress(d, row, item);
    if (cell && ItemWord(d, inputword::ItemSizes, item) >= static_cast<int32_t>(sizeof value)) {
        std::memcpy(&value, cell, sizeof value);
    }
    return value;
}

template <class Value>
void SetCellValue(InputDescriptor& d, int32_t item, Value value, int32_t row = 1) {
    std::byte* cell = CellAddress(d, row, item);
    if (cell && ItemWord(d, inputword::ItemSizes, item) >= static_cast<int32_t>(sizeof value)) {
        std::memcpy(cell, &value, sizeof value);
    }
}

inline double CellReal(const InputDescriptor& d, int32_t item, int32_t row = 1) {
    return CellValue<double>(d, item, row);
}
inline int32_t CellInt(const InputDescriptor& d, int32_t item, int32_t row = 1) {
    return CellValue<int32_t>(d, item, row);
}

// The bytes of a whole cell (a text): at most bytes are copied, the rest of the target or of
// the cell is zeroed.
inline void CellBytesOut(const InputDescriptor& d, int32_t item, void* target, int32_t bytes,
                         int32_t row = 1) {
    std::memset(target, 0, static_cast<std::size_t>(std::max(bytes, 0)));
    const std::byte* cell = CellAddress(d, row, item);
    if (cell) {
        const int32_t size = std::min(ItemWord(d, inputword::ItemSizes, item), bytes);
        std::memcpy(target, cell, static_cast<std::size_t>(std::max(size, 0)));
    }
}
inline void CellBytesIn(InputDescriptor& d, int32_t item, const void* source, int32_t bytes,
                        int32_t row = 1) {
    std::byte* cell = CellAddress(d, row, item);
    if (cell) {
        const int32_t size = ItemWord(d, inputword::ItemSizes, item);
        std::memset(cell, 0, static_cast<std::size_t>(std::max(size, 0)));
        std::memcpy(cell, source, static_cast<std::size_t>(std::clamp(bytes, 0, size)));
    }
}

// Words of a one-row page whose items are 4-byte words one after the other.
inline bool CellFlag(const InputDescriptor& d, int32_t item) {
    return CellInt(d, item) != 0;
}

} // namespace ruv
