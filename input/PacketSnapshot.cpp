// Exact copies of packets for Annulla.
#include "input/PacketSnapshot.h"

#include "core/PacketStore.h"

#include <algorithm>

namespace ruv {

// Copies a packet's bytes and attributes by value, so that RestorePacketSnapshot can put them back
// after the packet was rewritten or deleted.
PacketSnapshot TakePacketSnapshot(int32_t id) {
    PacketSnapshot snapshot;
    int32_t size = 0;
    const std::byte* data = BoxPacketControl(size, snapshot.attribute1, id, snapshot.attribute2);
    if (data) {
        snapshot.present = true;
        snapshot.bytes.assign(data, data + std::max(size, 0));
    }
    return snapshot;
}

void RestorePacketSnapshot(const PacketSnapshot& snapshot, int32_t id) {
    // The flag decides, not the bytes: a packet that was present but empty is put back empty, not
    // deleted.
    if (snapshot.present) {
        BoxPacketPut(snapshot.bytes.data(), static_cast<int32_t>(snapshot.bytes.size()),
                     snapshot.attribute1, id, snapshot.attribute2);
        return;
    }
    int32_t size = 0, attribute1 = 0, attribute2 = 0;
    if (BoxPacketControl(size, attribute1, id, attribute2)) {
        BoxPacketDelete(id);
    }
}

} // namespace ruv
