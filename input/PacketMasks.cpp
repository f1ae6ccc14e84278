// Masks over the rows of a packet.
#include "input/PacketMasks.h"

#include "core/DialogServices.h"
#include "core/PacketStore.h"
#include "input/InputProtocol.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace ruv {

// Carries the rows of one packet into a mask and back. The caller sets RowCount from the count
// given here; RunPacketMask then allocates the buffer, lets PacketToMaskRows fill it, shows the
// mask and on OK has MaskRowsToPacket replace the packet. The count is the claimed one, limited to
// the rows the bytes begin: 50 bytes in rows of 20 begin (50 + 19) / 20 = 3 rows, so a claim of 5
// gives 3 and a negative claim gives 0.
int32_t PacketMaskRowCount(const PacketMaskRows& rows) {
    int32_t size = 0, attribute1 = 0, attribute2 = 0;
    if (!BoxPacketControl(size, attribute1, rows.packet, attribute2) || rows.packetRowBytes <= 0) {
        return 0;
    }
    const int64_t begun =
        (int64_t{std::max(size, 0)} + rows.packetRowBytes - 1) / rows.packetRowBytes;
    return static_cast<int32_t>(std::clamp<int64_t>(attribute1, 0, begun));
}

void PacketToMaskRows(InputDescriptor& d, const PacketMaskRows& rows) {
    int32_t size = 0, attribute1 = 0, attribute2 = 0;
    const std::byte* data = BoxPacketControl(size, attribute1, rows.packet, attribute2);
    const int32_t maskRowBytes = d[inputword::RowSize];
    std::vector<std::byte> packetRow(static_cast<std::size_t>(rows.packetRowBytes));
    for (int32_t r = 1; r <= d[inputword::RowCount]; ++r) {
        std::byte* maskRow = RowAddress(d, r);
        if (!maskRow) {
            return;
        }
        // Cleared for each row, or a row cut short would keep bytes of the row before it.
        std::fill(packetRow.begin(), packetRow.end(), std::byte{0});
        const int64_t start = int64_t{r - 1} * rows.packetRowBytes;
        if (data && start < size) {
            // Row 3 of 20 bytes in a packet of 50 starts at 40 and gets the 10 bytes left.
            const auto held =
                static_cast<std::size_t>(std::min<int64_t>(rows.packetRowBytes, size - start));
            std::memcpy(packetRow.data(), data + start, held);
        }
        std::memset(maskRow, 0, static_cast<std::size_t>(maskRowBytes));
        if (rows.toMask) {
            rows.toMask(packetRow.data(), maskRow);
        } else {
            std::memcpy(maskRow, packetRow.data(),
                        static_cast<std::size_t>(std::min(maskRowBytes, rows.packetRowBytes)));
        }
    }
}

void MaskRowsToPacket(const InputDescriptor& d, const PacketMaskRows& rows, int32_t attribute2) {
    const int32_t count = std::max(d[inputword::RowCount], 0);
    // The bytes start as zeros, so a mask row without an address still counts and is stored as a
    // zero row.
    std::vector<std::byte> bytes(static_cast<std::size_t>(count) *
                                 static_cast<std::size_t>(rows.packetRowBytes));
    const int32_t maskRowBytes = d[inputword::RowSize];
    for (int32_t r = 1; r <= count; ++r) {
        const std::byte* maskRow = RowAddress(d, r);
        std::byte* packetRow = bytes.data() + static_cast<std::size_t>(r - 1) *
                                                  static_cast<std::size_t>(rows.packetRowBytes);
        if (!maskRow) {
            continue;
        }
        if (rows.toPacket) {
            rows.toPacket(maskRow, packetRow);
        } else {
            std::memcpy(packetRow, maskRow,
                        static_cast<std::size_t>(std::min(maskRowBytes, rows.packetRowBytes)));
        }
    }
    BoxPacketPut(bytes.data(), static_cast<int32_t>(bytes.size()), count, rows.packet, attribute2);
}

int32_t RunPacketMask(InputDescriptor& d, const PacketMaskRows& rows, const char* routine) {
    // No copy routine is given here; PacketToMaskRows fills the rows next.
    AllocatePageRows(d, nullptr);
    PacketToMaskRows(d, rows);
    const int32_t result = ShowPage(d, true, dialogflag::Simple);
    if (result == dialogresult::Ok) {
        // Read again only for attribute 2, which the rewritten packet is to keep; attribute 1
        // becomes the row count.
        int32_t size = 0, attribute1 = 0, attribute2 = 0;
        BoxPacketControl(size, attribute1, rows.packet, attribute2);
        MaskRowsToPacket(d, rows, attribute2);
    }
    // Freed before the result is judged, so a stop on an unknown result leaves no rows allocated.
    FreePageRows(d);
    if (result != dialogresult::Ok && result != dialogresult::Cancel) {
        FatalStop(routine);
    }
    return result == dialogresult::Ok ? 1 : 0;
}

} // namespace ruv
