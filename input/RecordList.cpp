// Rebuilding a record list from its grid rows.
#include "input/RecordList.h"

#include "core/DialogServices.h"
#include "core/PacketStore.h"
#include "model/JobLists.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace ruv::recordlist {

// Rebuilds a stored list in the order of its grid rows, whose last four bytes name the record each
// came from. Rows numbered 3, 1, 0 give records 3 and 1 and a zeroed one, and are renumbered 1, 2,
// 3; a record no row names drops out, and one named twice is doubled.
void ReorderRows(std::byte* rows, int32_t rowCount, int32_t rowSize, int32_t packetId,
                 int32_t recordSize, int32_t maxRecords, const char* routine) {
    if (rowSize < 4 || rowCount < 0 || (rowCount > 0 && rows == nullptr)) {
        FatalStop(routine);
    }
    int32_t size = 0;
    int32_t attribute1 = 0;
    int32_t attribute2 = 0;
    const std::byte* old = BoxPacketControl(size, attribute1, packetId, attribute2);
    const int32_t oldCount =
        old ? std::min(PacketRowCount(size, attribute1, recordSize), maxRecords) : 0;
    const int32_t count = std::min(rowCount, maxRecords);
    const auto bytes = static_cast<std::size_t>(recordSize);
    std::vector<std::byte> list(static_cast<std::size_t>(count) * bytes);
    for (int32_t i = 1; i <= count; ++i) {
        std::byte* number = rows + static_cast<std::size_t>(i) * rowSize - 4;
        int32_t from = 0;
        std::memcpy(&from, number, 4);
        // The old number is read first, since the new place overwrites it.
        std::memcpy(number, &i, 4);
        if (from >= 1 && from <= oldCount) {
            std::memcpy(list.data() + static_cast<std::size_t>(i - 1) * bytes,
                        old + static_cast<std::size_t>(from - 1) * bytes, bytes);
        }
    }
    // Stored only after the loop, which still reads the old records from the packet.
    BoxPacketPut(list.data(), static_cast<int32_t>(list.size()), count, packetId, 0);
}

} // namespace ruv::recordlist
