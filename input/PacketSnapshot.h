// The exact copy of a packet that a page road keeps for Annulla: its bytes and attributes, or
// its absence, so that a cancelled command leaves the job as it was, byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ruv {

struct PacketSnapshot {
    bool present = false;
    std::vector<std::byte> bytes;
    int32_t attribute1 = 0;
    int32_t attribute2 = 0;
};

PacketSnapshot TakePacketSnapshot(int32_t id);
// Puts the packet back as it was; a packet that was absent is deleted when it exists now.
void RestorePacketSnapshot(const PacketSnapshot& snapshot, int32_t id);

} // namespace ruv
