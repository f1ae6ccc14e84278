// Small accessors of the store used throughout the reinforced-concrete code: the bar list,
// the stirrup list and the two attributes of a packet. Row counts are always those that the
// packet's bytes really hold.
#pragma once

#include "core/PacketRows.h"
#include "core/records/RebarRecord.h"
#include "core/records/StirrupRecord.h"

#include <cstdint>
#include <span>

namespace ruv {

// Every reader of the bar and the stirrup list takes at most MaxRecords records of it, the
// limit that the list check and the document reader enforce as well.

// Copies the bar list (packet 5011) into the buffer, at most as many rows as it has room for
// (callers give it RebarRecord::MaxRecords); count = rows copied, 0 when the packet is absent.
void GetArmList(std::span<RebarRecord> buffer, int32_t& count);
// The bar list in place, valid until the store next changes; nullptr and 0 when absent.
RebarRecord* GetArmListPtr(int32_t& count);

// The same for the stirrup list (packet 5021).
void GetStaList(std::span<StirrupRecord> buffer, int32_t& count);
StirrupRecord* GetStaListPtr(int32_t& count);

// The two lists as rows, at most MaxRecords of them.
PacketRows<RebarRecord> StoredArmRows();
PacketRows<StirrupRecord> StoredStaRows();

// The records that the list of packetId really holds (records of rowBytes), beyond the limit
// too: the list check refuses a list above it.
int32_t StoredListCount(int32_t packetId, int32_t rowBytes);

// Attribute 1 (the row count) and attribute 2 of a packet; 0 when it is absent.
void GetPacketCount(int32_t& count, int32_t packetId);
void GetPacketExtra(int32_t& value, int32_t packetId);

} // namespace ruv
