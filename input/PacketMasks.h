// The road of a tabular mask over the rows of one packet: the rows copied into the mask's
// buffer within the bytes the packet holds, the mask run with OK and Annulla, and the rows
// put back on OK. Shared by the load tables and the model tables.
#pragma once

#include "model/InputDescriptor.h"

#include <cstddef>
#include <cstdint>

namespace ruv {

// How the rows of a packet map onto the rows of a mask. Without converters the mask row is
// the packet row, byte for byte (the rest of a longer mask row zero).
struct PacketMaskRows {
    int32_t packet = 0;
    int32_t packetRowBytes = 0;
    void (*toMask)(const std::byte* packetRow, std::byte* maskRow) = nullptr;
    void (*toPacket)(const std::byte* maskRow, std::byte* packetRow) = nullptr;
};

// The rows a packet claims (attribute 1), but never more than its bytes begin; 0 when absent.
int32_t PacketMaskRowCount(const PacketMaskRows& rows);
// Fills the RowCount rows of the descriptor's buffer from the packet: a row the packet's
// bytes do not wholly hold is read as far as they go, zeros after.
void PacketToMaskRows(InputDescriptor& descriptor, const PacketMaskRows& rows);
// Puts the mask's rows as the packet (RowCount rows, attribute 1 = RowCount).
void MaskRowsToPacket(const InputDescriptor& descriptor, const PacketMaskRows& rows,
                      int32_t attribute2);
// Allocates and fills the rows of a built descriptor, runs the mask with OK and Annulla and
// on OK puts the rows back. Answers 1 after OK, 0 after Annulla (nothing changed); another
// result stops with routine. The rows are freed either way.
int32_t RunPacketMask(InputDescriptor& descriptor, const PacketMaskRows& rows, const char* routine);

} // namespace ruv
