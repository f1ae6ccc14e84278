// Bar and stirrup lists and packet attributes, read without ever passing the packet's end.
#include "model/JobLists.h"

#include "core/PacketStore.h"

#include <algorithm>
#include <cstring>

namespace ruv {

namespace {

// Gives the bar and stirrup lists as typed records, in place or copied into a caller's buffer.
// Both ways pass through listInPlace, which fetches the packet, has PacketRowCount work out the
// rows from its size, row attribute and record size, and caps them at MaxRecords. The remaining
// functions return row views, an uncapped count or a bare attribute.
template <typename Record> Record* listInPlace(int32_t packetId, int32_t& count) {
    int32_t size = 0;
    int32_t attribute1 = 0;
    int32_t attribute2 = 0;
    std::byte* data = BoxPacketControl(size, attribute1, packetId, attribute2);
    count = data ? std::min(Record::MaxRecords,
                            PacketRowCount(size, attribute1, static_cast<int32_t>(sizeof(Record))))
                 : 0;
    return data ? reinterpret_cast<Record*>(data) : nullptr;
}

template <typename Record>
void copyList(int32_t packetId, std::span<Record> buffer, int32_t& count) {
    int32_t rows = 0;
    const Record* data = listInPlace<Record>(packetId, rows);
    // A buffer shorter than the list gets only the first rows, and count tells how many.
    count = std::min(rows, static_cast<int32_t>(buffer.size()));
    if (data && count > 0) {
        std::memcpy(buffer.data(), data, static_cast<std::size_t>(count) * sizeof(Record));
    }
}

} // namespace

void GetArmList(std::span<RebarRecord> buffer, int32_t& count) {
    copyList(RebarRecord::Packet, buffer, count);
}

RebarRecord* GetArmListPtr(int32_t& count) {
    return listInPlace<RebarRecord>(RebarRecord::Packet, count);
}

void GetStaList(std::span<StirrupRecord> buffer, int32_t& count) {
    copyList(StirrupRecord::Packet, buffer, count);
}

StirrupRecord* GetStaListPtr(int32_t& count) {
    return listInPlace<StirrupRecord>(StirrupRecord::Packet, count);
}

PacketRows<RebarRecord> StoredArmRows() {
    return PacketRows<RebarRecord>::Stored().limitedTo(RebarRecord::MaxRecords);
}

PacketRows<StirrupRecord> StoredStaRows() {
    return PacketRows<StirrupRecord>::Stored().limitedTo(StirrupRecord::MaxRecords);
}

int32_t StoredListCount(int32_t packetId, int32_t rowBytes) {
    int32_t size = 0, attribute1 = 0, attribute2 = 0;
    // MaxRecords is left out on purpose of the check: a list of 130 whole records answers 130,
    // while the list readers stop at their limit.
    return BoxPacketControl(size, attribute1, packetId, attribute2)
               ? PacketRowCount(size, attribute1, rowBytes)
               : 0;
}

void GetPacketCount(int32_t& count, int32_t packetId) {
    int32_t size = 0;
    int32_t attribute2 = 0;
    // The attribute goes straight into count, without being compared with the packet's size.
    BoxPacketControl(size, count, packetId, attribute2);
}

void GetPacketExtra(int32_t& value, int32_t packetId) {
    int32_t size = 0;
    int32_t attribute1 = 0;
    BoxPacketControl(size, attribute1, packetId, value);
}

} // namespace ruv
