// Bounded read access to the rows of a table packet: only rows that lie wholly inside the
// packet's bytes are ever read, whatever row count its attribute claims.
#pragma once

#include "core/PacketStore.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace ruv {

// The one rule for the rows of a packet: those its attribute claims, at most those that lie
// wholly inside its size bytes, never below 0.
inline int32_t PacketRowCount(int32_t size, int32_t claimed, int32_t rowBytes) {
    if (size <= 0 || claimed <= 0 || rowBytes <= 0) {
        return 0;
    }
    return claimed < size / rowBytes ? claimed : size / rowBytes;
}

// Rows are packed and may lie unaligned, so each is copied out whole; a row number outside
// the packet gives nothing, so a code read from a damaged table never leads a read past the end.
template <class Row> class PacketRows {
public:
    PacketRows() = default;
    // count is the row count the table claims; only the rows that lie wholly inside the size
    // bytes of data are ever read.
    PacketRows(const std::byte* data, int32_t size, int32_t count)
        : data_(data),
          count_(data ? PacketRowCount(size, count, static_cast<int32_t>(sizeof(Row))) : 0) {}

    // The packet Row::Packet of the store, or the packet id of a family of such rows (no rows
    // when it is absent).
    static PacketRows Stored() { return Stored(Row::Packet); }
    static PacketRows Stored(int32_t id) {
        int32_t size = 0, attribute1 = 0, attribute2 = 0;
        const std::byte* data = BoxPacketControl(size, attribute1, id, attribute2);
        return PacketRows(data, size, attribute1);
    }

    int32_t count() const { return count_; }

    // The first most rows at most, for a list whose readers hold no more.
    PacketRows limitedTo(int32_t most) const {
        PacketRows rows = *this;
        rows.count_ = most < 0 ? 0 : (most < count_ ? most : count_);
        return rows;
    }

    // A copy of every row.
    std::vector<Row> copied() const { return paddedCopy(count_); }

    // A copy of count rows for a page that edits a table of the length it shows: the rows the
    // packet holds, value-initialised rows after them.
    std::vector<Row> paddedCopy(int32_t count) const {
        std::vector<Row> rows(static_cast<std::size_t>(count > 0 ? count : 0));
        const int32_t copied = count < count_ ? count : count_;
        if (copied > 0) {
            std::memcpy(static_cast<void*>(rows.data()), data_,
                        static_cast<std::size_t>(copied) * sizeof(Row));
        }
        return rows;
    }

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
