// The packet store: every table of the job is a block of bytes under a numeric id, kept in
// one program-wide list for the life of the document. The addresses and row counts of the
// packets the analysis reads most are cached in the document region.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ruv {

#pragma pack(push, 1)
// One entry of the store. data holds the id of the packet's block (see Allocate), never an
// address.
struct BoxPacket {
    int32_t data;
    int32_t size; // bytes of the packet, 0 allowed
    int32_t id;
    int32_t attribute1; // by convention the row count of a table packet
    int32_t attribute2; // a further word for the packet's owner
};
#pragma pack(pop)
static_assert(sizeof(BoxPacket) == 20);
static_assert(offsetof(BoxPacket, data) == 0);
static_assert(offsetof(BoxPacket, size) == 4);
static_assert(offsetof(BoxPacket, id) == 8);
static_assert(offsetof(BoxPacket, attribute1) == 12);
static_assert(offsetof(BoxPacket, attribute2) == 16);

// Entries lie contiguously, in order of insertion, in the block named by entries.
struct BoxPacketList {
    int32_t entries = 0;   // block id of the entry array, 0 when none
    int32_t allocated = 0; // bytes requested for the entry array
    int32_t count = 0;
    int32_t reserved[5] = {};
};

// The program's store, used by every operation that takes a packet id.
BoxPacketList& TheStore();

// Whether the id belongs to the set of packet ids, and whether such a packet goes into the
// document file.
bool IsLegalPacketId(int32_t id);
bool IsPersistedPacketId(int32_t id);

// Id level; an illegal id stops the program with "BoxPacketControl".
// The packet's address, or nullptr with size and both attributes 0 when absent.
std::byte* BoxPacketControl(int32_t& size, int32_t& attribute1, int32_t id, int32_t& attribute2);
// Stores a copy of size bytes of data under id, replacing any packet of that id (the new
// one goes to the end). data may lie in the packet being replaced.
void BoxPacketPut(const void* data, int32_t size, int32_t attribute1, int32_t id,
                  int32_t attribute2);
// Replaces any packet of id with a zero-filled one of size bytes and returns its address.
std::byte* BoxPacketAlloc(int32_t size, int32_t attribute1, int32_t id, int32_t attribute2);
// The packet must exist ("BoxPacketAccess" otherwise).
void BoxPacketDelete(int32_t id);
// mode 1: copies the entry of id out (all zero when absent); mode 2: writes entry over the
// entry of id in place, which renames a packet when entry.id differs. Mode 2 leaves the cache.
void BoxPacketEntry(BoxPacket& entry, int32_t id, int32_t mode);
void BoxPacketIsPersisted(int32_t id, int32_t& flag);
// Deletes every packet whose size and attribute 2 are both 0.
void BoxPacketPurge();
// Re-reads the cached words of id; other ids are left alone.
void BoxPacketRefresh(int32_t id);

// List level. Positions are 1-based.
int32_t BoxPacketFind(const BoxPacketList& list, int32_t id); // 0 when absent
// mode 4: appends entry at position count + 1 with a new block holding a copy of entry.size
// bytes of data; mode 5: deletes the entry at position and frees its block; other modes do
// nothing. A wrong position stops the program with "BoxPacketAccess".
void BoxPacketAccess(BoxPacketList& list, int32_t position, const BoxPacket& entry,
                     const void* data, int32_t mode);
// Starts an empty list with an entry array of 64 bytes (room for 3 entries).
void BoxPacketListInit(BoxPacketList& list);
// Frees every packet block and the entry array; the list is left empty.
void BoxPacketListFree(BoxPacketList& list);

} // namespace ruv
