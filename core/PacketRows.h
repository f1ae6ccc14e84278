// Bounded read access to the rows of a table packet: only rows that lie wholly inside the
// packet's bytes are ever read, whatever row count its attribute claims.
#pragma once

#include "core/PacketStore.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

namespace ruv {

// Rows are packed and may lie unaligned, so each is copied out whole; a row number outside
// the packet gives nothing, so a code read from a damaged table never leads a read past the end.
template <class Row> class PacketRows {
public:
    PacketRows() = default;
    // count is the row count the table claims; only the rows that lie wholly inside the size
    // bytes of data are ever read.
    PacketRows(const std::byte* data, int32_t size, int32_t count) : data_(data) {
        const int32_t fit = data && size > 0 ? size / static_cast<int32_t>(sizeof(Row)) : 0;
        count_ = count < 0 ? 0 : (count < fit ? count : fit);
    }

    // The packet Row::Packet of the store, or the packet id of a family of such rows (no rows
    // when it is absent).
    static PacketRows Stored() { return Stored(Row::Packet); }
    static PacketRows Stored(int32_t id) {
        int32_t size = 0, attribute1 = 0, attribute2 = 0;
        const std::byte* data = BoxPacketControl(size, attribute1, id, attribute2);
        return PacketRows(data, size, attribute1);
    }

    int32_t count() const { return count_; }

    // Row r, 1-based.
    std::optional<Row> row(int32_t r) const {
        if (r < 1 || r > count_) {
            return std::nullopt;
        }
        Row value;
        std::memcpy(&value, data_ + static_cast<std::size_t>(r - 1) * sizeof(Row), sizeof(Row));
        return value;
    }

    // The first row whose code (first word) is code, 0 when none has it.
    int32_t findCode(int32_t code) const {
        for (int32_t r = 1; r <= count_; ++r) {
            int32_t first = 0;
            std::memcpy(&first, data_ + static_cast<std::size_t>(r - 1) * sizeof(Row),
                        sizeof first);
            if (first == code) {
                return r;
            }
        }
        return 0;
    }

private:
    const std::byte* data_ = nullptr;
    int32_t count_ = 0;
};

} // namespace ruv
