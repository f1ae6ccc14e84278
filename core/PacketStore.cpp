// The packet store: one contiguous array of 20-byte entries in a memory block, searched
// linearly, each entry owning the block of its packet.
#include "core/PacketStore.h"

#include "core/DialogServices.h"
#include "core/FileMemory.h"
#include "core/Regions.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace ruv {

namespace {

constexpr int32_t EntryBytes = static_cast<int32_t>(sizeof(BoxPacket));
constexpr int32_t InitialEntryBytes = 64;
constexpr int32_t GrowthEntries = 11;

struct IdRange {
    int32_t first;
    int32_t last;
    bool persisted;
};

// The families of a thousand ids (one per load condition, or per result block) accept any
// id of their block.
constexpr IdRange PacketIds[] = {
    {1001, 1003, true},
    {2101, 2101, true},
    {2103, 2103, true},
    {2201, 2202, true},
    {2221, 2222, true},
    {2301000, 2302999, true},
    {2321000, 2321999, true},
    {2401000, 2402999, true},
    {2421000, 2421999, true},
    {4111, 4111, true},
    {4130, 4131, true},
    {5001, 5001, true},
    {5011, 5011, true},
    {5021, 5021, true},
    {5031, 5031, true},
    {5201, 5202, true},
    {6001, 6001, true},
    {8001, 8002, false},
    {8801, 8804, false},
    {9001000, 9002999, false},
    {10001000, 10002999, false},
    {10201000, 10202999, false},
    {10204000, 10204999, false},
    {18302, 18302, false},
    {18321, 18321, false},
    {18401, 18402, false},
    {18421, 18421, false},
    {21003, 21004, false},
    {1000000000, 1000000999, false},
};

const IdRange* findRange(int32_t id) {
    for (const IdRange& range : PacketIds) {
        if (id >= range.first && id <= range.last) {
            return &range;
        }
    }
    return nullptr;
}

// Slot of an id in a table of 2^bits slots (Fibonacci hashing).
uint32_t slotOf(int32_t id, uint32_t bits) {
    return (static_cast<uint32_t>(id) * 2654435769u) >> (32u - bits);
}

// Whether an id is legal never changes, so the legal ids met are remembered for good.
void checkId(int32_t id) {
    constexpr uint32_t Bits = 8;
    static int32_t legal[1u << Bits] = {};
    static bool used[1u << Bits] = {};
    const uint32_t slot = slotOf(id, Bits);
    if (used[slot] && legal[slot] == id) {
        return;
    }
    if (!findRange(id)) {
        FatalStop("BoxPacketControl");
    }
    used[slot] = true;
    legal[slot] = id;
}

// The analysis reads the same few packets millions of times while it keeps replacing some of
// them, so for each id read the table keeps how many entries have it and copies of the first
// and the last of them, mended by the appends and deletions of the store. An entry is known by
// its block, which no other live entry owns. Any other change of an entry array (counted by
// changeCount) forgets everything. The store, the change count and the words that tell whether
// the copies are current share a cache line, which every look-up reads.
struct alignas(64) FoundPositions {
    static constexpr uint32_t Bits = 10;
    static constexpr uint32_t Slots = 1u << Bits;
    // Past this many ids the table is emptied rather than let its probes grow long.
    static constexpr int32_t MaxIds = static_cast<int32_t>(Slots / 2);

    // A copy of an entry with the address of its block, which stays while the entry lives.
    struct Known {
        BoxPacket entry{};
        std::byte* address = nullptr;
    };
    // Id 0 is no packet's: a slot of id 0 is free.
    struct Found {
        int32_t id = 0;
        int32_t entries = 0; // how many entries have the id
        bool firstKnown = true;
        bool lastKnown = true;
        Known first{};
        Known last{};
    };
    // What a look-up of the slot's id answers, kept apart from the rest of its record so that
    // the ids read most take few cache lines. known is 0 while the first entry must be
    // searched for; address is nullptr when no entry has the id.
    struct alignas(32) Answer {
        int32_t id = 0;
        int32_t known = 0;
        int32_t size = 0;
        int32_t attribute1 = 0;
        int32_t attribute2 = 0;
        std::byte* address = nullptr;
    };

    BoxPacketList store;
    uint64_t changeCount = 0;
    const BoxPacketList* list = nullptr;
    int32_t entries = 0;
    int32_t count = -1;
    uint64_t changes = 0;
    int32_t ids = 0;
    Found found[Slots] = {};
    Answer answers[Slots] = {};
    uint32_t usedSlots[MaxIds] = {};

    // Whether the copies describe list as it is now.
    bool current(const BoxPacketList& of) const {
        return list == &of && entries == of.entries && count == of.count && changes == changeCount;
    }
    void follow(const BoxPacketList& of) {
        list = &of;
        entries = of.entries;
        count = of.count;
        changes = changeCount;
    }
    void clear(const BoxPacketList& of) {
        for (int32_t i = 0; i < ids; ++i) {
            found[usedSlots[i]] = Found{};
            answers[usedSlots[i]] = Answer{};
        }
        ids = 0;
        follow(of);
    }
    // The slot of id (not 0), or the free slot where it would go.
    uint32_t slot(int32_t id) const {
        uint32_t s = slotOf(id, Bits);
        while (answers[s].id != 0 && answers[s].id != id) {
            s = (s + 1) & (Slots - 1);
        }
        return s;
    }
    // The record of id, nullptr when the id has not been read.
    Found* of(int32_t id) {
        if (id == 0) {
            return nullptr;
        }
        Found& f = found[slot(id)];
        return f.id == id ? &f : nullptr;
    }
    const Found* of(int32_t id) const { return const_cast<FoundPositions*>(this)->of(id); }
    const Found& remember(const Found& f) {
        uint32_t s = slot(f.id);
        if (found[s].id == 0) {
            if (ids >= MaxIds) {
                clear(*list);
                s = slot(f.id);
            }
            usedSlots[ids++] = s;
        }
        found[s] = f;
        answer(found[s]);
        return found[s];
    }
    // Brings the answer of f's slot up to date.
    void answer(const Found& f) {
        Answer& a = answers[&f - found];
        const bool present = f.entries > 0;
        a.id = f.id;
        a.known = f.firstKnown ? 1 : 0;
        a.size = present ? f.first.entry.size : 0;
        a.attribute1 = present ? f.first.entry.attribute1 : 0;
        a.attribute2 = present ? f.first.entry.attribute2 : 0;
        a.address = present ? f.first.address : nullptr;
    }
    void appended(const Known& known) {
        Found* f = of(known.entry.id);
        if (!f) {
            return;
        }
        if (f->entries == 0) {
            f->first = known;
            f->firstKnown = true;
        }
        f->last = known;
        f->lastKnown = true;
        ++f->entries;
        answer(*f);
    }
    void deleted(const BoxPacket& entry) {
        Found* f = of(entry.id);
        if (!f) {
            return;
        }
        const bool wasFirst = f->firstKnown && f->entries > 0 && f->first.entry.data == entry.data;
        const bool wasLast = f->lastKnown && f->entries > 0 && f->last.entry.data == entry.data;
        --f->entries;
        if (f->entries <= 0) {
            *f = Found{entry.id};
        } else if (f->entries == 1) {
            // Of two entries one is left: the other end.
            if (wasFirst) {
                f->first = f->last;
                f->firstKnown = f->lastKnown;
            } else if (wasLast) {
                f->last = f->first;
                f->lastKnown = f->firstKnown;
            } else {
                f->firstKnown = f->lastKnown = false;
            }
        } else {
            f->firstKnown = f->firstKnown && !wasFirst;
            f->lastKnown = f->lastKnown && !wasLast;
        }
        answer(*f);
    }
    // How many entries have id, -1 when the id has not been read.
    int32_t entriesOf(int32_t id) const {
        const Found* f = of(id);
        return f ? f->entries : -1;
    }
};

FoundPositions& foundPositions() {
    static FoundPositions found;
    return found;
}

uint64_t& changeCount() {
    return foundPositions().changeCount;
}

std::byte* entryAddress(const BoxPacketList& list, int32_t position) {
    return BlockAddress(list.entries) + static_cast<std::size_t>(position - 1) * EntryBytes;
}

BoxPacket readEntry(const BoxPacketList& list, int32_t position) {
    BoxPacket entry;
    std::memcpy(&entry, entryAddress(list, position), sizeof entry);
    return entry;
}

void storeEntry(BoxPacketList& list, int32_t position, const BoxPacket& entry) {
    std::memcpy(entryAddress(list, position), &entry, sizeof entry);
}

// Writing over an entry may change which entry comes first for two ids: every position is
// forgotten.
void writeEntry(BoxPacketList& list, int32_t position, const BoxPacket& entry) {
    ++changeCount();
    storeEntry(list, position, entry);
}

// Appends the entry, growing the array by 11 entries when the next one would not fit.
void appendEntry(BoxPacketList& list, const FoundPositions::Known& known) {
    FoundPositions& found = foundPositions();
    const bool mend = found.current(list);
    ++changeCount();
    if (list.allocated < EntryBytes * list.count + EntryBytes) {
        const int32_t grownBytes = EntryBytes * (list.count + GrowthEntries);
        int32_t grown = 0;
        Allocate(grown, grownBytes);
        if (list.entries != 0) {
            std::memcpy(BlockAddress(grown), BlockAddress(list.entries),
                        static_cast<std::size_t>(list.count) * EntryBytes);
            Deallocate(list.entries);
        }
        list.entries = grown;
        list.allocated = grownBytes;
    }
    storeEntry(list, list.count + 1, known.entry);
    ++list.count;
    if (mend) {
        found.appended(known);
        found.follow(list);
    }
}

// Appends a packet in a new block holding size bytes of data, or zeros when data is null;
// the block's address.
std::byte* appendPacket(BoxPacketList& list, const void* data, int32_t size, int32_t id,
                        int32_t attribute1, int32_t attribute2) {
    int32_t block = 0;
    Allocate(block, size);
    std::byte* address = BlockAddress(block);
    if (data && size > 0) {
        std::memcpy(address, data, static_cast<std::size_t>(size));
    }
    appendEntry(list, {BoxPacket{block, size, id, attribute1, attribute2}, address});
    return address;
}

// Replaces the packet at position old by one appended with size bytes of data (zeros when
// data is null), as appendPacket and deleteAt would, but in the old packet's block when that
// has the bytes a new block would have: the same bytes, without a free and a zero-filled
// allocation. data may lie in the old packet. With appendFirst the entry array grows as an
// append before the deletion would grow it. nullptr when the block cannot be taken over.
std::byte* replaceInBlock(BoxPacketList& list, int32_t old, const void* data, int32_t size,
                          int32_t id, int32_t attribute1, int32_t attribute2, bool appendFirst) {
    if (appendFirst && list.allocated < EntryBytes * list.count + EntryBytes) {
        return nullptr;
    }
    const BoxPacket gone = readEntry(list, old);
    const int32_t blockBytes = BlockSize(gone.data);
    if (blockBytes != AllocationBytes(size)) {
        return nullptr;
    }
    std::byte* address = BlockAddress(gone.data);
    const int32_t copied = data ? size : 0;
    if (copied > 0) {
        std::memmove(address, data, static_cast<std::size_t>(copied));
    }
    std::memset(address + copied, 0, static_cast<std::size_t>(blockBytes - copied));
    FoundPositions& found = foundPositions();
    const bool mend = found.current(list);
    ++changeCount();
    const int32_t behind = list.count - old;
    if (behind > 0) {
        std::memmove(entryAddress(list, old), entryAddress(list, old + 1),
                     static_cast<std::size_t>(behind) * EntryBytes);
    }
    const BoxPacket entry{gone.data, size, id, attribute1, attribute2};
    storeEntry(list, list.count, entry);
    if (mend) {
        found.deleted(gone);
        found.appended({entry, address});
        found.follow(list);
    }
    return address;
}

void deleteAt(BoxPacketList& list, int32_t position) {
    FoundPositions& found = foundPositions();
    const bool mend = found.current(list);
    ++changeCount();
    BoxPacket entry = readEntry(list, position);
    const BoxPacket gone = entry; // Deallocate clears the block word
    Deallocate(entry.data);
    const int32_t behind = list.count - position;
    if (behind > 0) {
        std::memmove(entryAddress(list, position), entryAddress(list, position + 1),
                     static_cast<std::size_t>(behind) * EntryBytes);
    }
    --list.count;
    if (mend) {
        found.deleted(gone);
        found.follow(list);
    }
}

// The first entry of id in list, nullptr when none has it; every entry of an id not yet known
// is read once, to know them all. The answer holds until the list changes.
const FoundPositions::Known* firstEntry(const BoxPacketList& list, int32_t id) {
    FoundPositions& found = foundPositions();
    if (!found.current(list)) {
        found.clear(list);
    }
    if (const FoundPositions::Found* known = found.of(id); known && known->firstKnown) {
        return known->entries > 0 ? &known->first : nullptr;
    }
    FoundPositions::Found f;
    f.id = id;
    const std::byte* entries = list.count > 0 ? BlockAddress(list.entries) : nullptr;
    for (int32_t p = 1; entries && p <= list.count; ++p) {
        BoxPacket e;
        std::memcpy(&e, entries + static_cast<std::size_t>(p - 1) * EntryBytes, sizeof e);
        if (e.id == id) {
            if (f.entries == 0) {
                f.first = {e, BlockAddress(e.data)};
            }
            f.last = {e, BlockAddress(e.data)};
            ++f.entries;
        }
    }
    const FoundPositions::Found& remembered = found.remember(f);
    return remembered.entries > 0 ? &remembered.first : nullptr;
}

// A negative size, or bytes to copy from nowhere, would read outside the caller's data.
void checkPacketBytes(const void* data, int32_t size, const char* routine) {
    if (size < 0 || (!data && size > 0)) {
        FatalStop(routine);
    }
}

// BoxPacketControl for an id whose first entry is not remembered.
[[gnu::noinline]] std::byte* searchedControl(int32_t& size, int32_t& attribute1, int32_t id,
                                             int32_t& attribute2) {
    checkId(id);
    const FoundPositions::Known* first = firstEntry(TheStore(), id);
    if (!first) {
        size = attribute1 = attribute2 = 0;
        return nullptr;
    }
    size = first->entry.size;
    attribute1 = first->entry.attribute1;
    attribute2 = first->entry.attribute2;
    return first->address;
}

constexpr int32_t CachedIds[] = {2101, 2103, 5001, 2202, 2201, 2221, 2222};

} // namespace

BoxPacketList& TheStore() {
    return foundPositions().store;
}

bool IsLegalPacketId(int32_t id) {
    return findRange(id) != nullptr;
}

bool IsPersistedPacketId(int32_t id) {
    const IdRange* range = findRange(id);
    return range && range->persisted;
}

std::byte* BoxPacketControl(int32_t& size, int32_t& attribute1, int32_t id, int32_t& attribute2) {
    // Only a legal id is ever remembered, so a remembered one needs no check.
    const FoundPositions& found = foundPositions();
    if (id != 0 && found.current(TheStore())) {
        const FoundPositions::Answer& known = found.answers[found.slot(id)];
        if (known.id == id && known.known != 0) {
            size = known.size;
            attribute1 = known.attribute1;
            attribute2 = known.attribute2;
            return known.address;
        }
    }
    return searchedControl(size, attribute1, id, attribute2);
}

void BoxPacketPut(const void* data, int32_t size, int32_t attribute1, int32_t id,
                  int32_t attribute2) {
    checkId(id);
    checkPacketBytes(data, size, "BoxPacketControl");
    BoxPacketList& list = TheStore();
    const int32_t old = BoxPacketFind(list, id);
    // The copy is made before the old packet goes, so data may lie in it.
    if (old == 0 || !replaceInBlock(list, old, data, size, id, attribute1, attribute2, true)) {
        appendPacket(list, data, size, id, attribute1, attribute2);
        if (old != 0) {
            deleteAt(list, old);
        }
    }
    BoxPacketRefresh(id);
}

std::byte* BoxPacketAlloc(int32_t size, int32_t attribute1, int32_t id, int32_t attribute2) {
    checkId(id);
    if (size < 0) {
        FatalStop("BoxPacketControl");
    }
    BoxPacketList& list = TheStore();
    const int32_t old = BoxPacketFind(list, id);
    std::byte* address =
        old != 0 ? replaceInBlock(list, old, nullptr, size, id, attribute1, attribute2, false)
                 : nullptr;
    if (!address) {
        if (old != 0) {
            deleteAt(list, old);
        }
        address = appendPacket(list, nullptr, size, id, attribute1, attribute2);
    }
    BoxPacketRefresh(id);
    return address;
}

void BoxPacketDelete(int32_t id) {
    checkId(id);
    BoxPacketList& list = TheStore();
    const int32_t position = BoxPacketFind(list, id);
    if (position == 0) {
        FatalStop("BoxPacketAccess");
    }
    deleteAt(list, position);
    BoxPacketRefresh(id);
}

void BoxPacketEntry(BoxPacket& entry, int32_t id, int32_t mode) {
    checkId(id);
    BoxPacketList& list = TheStore();
    const int32_t position = BoxPacketFind(list, id);
    if (mode == 1) {
        entry = position == 0 ? BoxPacket{} : readEntry(list, position);
    } else if (mode == 2) {
        if (position != 0) {
            writeEntry(list, position, entry);
        } else {
            // Nothing to write over: the entry gets a zero packet of its own, so that its
            // data word never names a block that another entry owns.
            if (entry.size < 0) {
                FatalStop("BoxPacketControl");
            }
            appendPacket(list, nullptr, entry.size, entry.id, entry.attribute1, entry.attribute2);
        }
    }
}

void BoxPacketIsPersisted(int32_t id, int32_t& flag) {
    checkId(id);
    flag = IsPersistedPacketId(id) ? 1 : 0;
}

void BoxPacketPurge() {
    BoxPacketList& list = TheStore();
    for (int32_t position = list.count; position >= 1; --position) {
        const BoxPacket entry = readEntry(list, position);
        if (entry.size == 0 && entry.attribute2 == 0) {
            deleteAt(list, position);
        }
        BoxPacketRefresh(entry.id);
    }
}

void BoxPacketRefresh(int32_t id) {
    StoreCache& cache = Document().storeCache;
    const auto firstOf = [id](std::byte*& data, int32_t& count) {
        const FoundPositions::Known* first = firstEntry(TheStore(), id);
        data = first ? first->address : nullptr;
        count = first ? first->entry.attribute1 : 0;
    };
    std::byte* unused = nullptr;
    switch (id) {
    case 2101:
        firstOf(cache.nodeData, cache.nodeCount);
        break;
    case 2103:
        firstOf(cache.restraintData, cache.restraintCount);
        break;
    case 5001:
        firstOf(cache.spanData, cache.spanCount);
        break;
    case 2202:
        firstOf(cache.springConstantData, cache.springConstantCount);
        break;
    case 2201:
        firstOf(unused, cache.springCount);
        break;
    case 2221:
        firstOf(unused, cache.memberCount);
        break;
    case 2222:
        firstOf(unused, cache.memberPropsCount);
        break;
    default:
        break;
    }
}

// The entry array's address is taken once and only the id word of each entry is read. An id
// known to be absent is not searched, and one known to have a single entry is searched from
// the end, where the packets replaced most recently lie.
int32_t BoxPacketFind(const BoxPacketList& list, int32_t id) {
    const std::byte* entries = list.count > 0 ? BlockAddress(list.entries) : nullptr;
    const auto idAt = [entries](int32_t p) {
        int32_t entryId = 0;
        std::memcpy(&entryId,
                    entries + static_cast<std::size_t>(p - 1) * EntryBytes +
                        offsetof(BoxPacket, id),
                    sizeof entryId);
        return entryId;
    };
    const FoundPositions& found = foundPositions();
    const int32_t known = found.current(list) ? found.entriesOf(id) : -1;
    if (known == 0 || !entries) {
        return 0;
    }
    if (known == 1) {
        for (int32_t p = list.count; p >= 1; --p) {
            if (idAt(p) == id) {
                return p;
            }
        }
        return 0;
    }
    for (int32_t p = 1; p <= list.count; ++p) {
        if (idAt(p) == id) {
            return p;
        }
    }
    return 0;
}

void BoxPacketAccess(BoxPacketList& list, int32_t position, const BoxPacket& entry,
                     const void* data, int32_t mode) {
    if (mode == 4) {
        if (position != list.count + 1) {
            FatalStop("BoxPacketAccess");
        }
        checkPacketBytes(data, entry.size, "BoxPacketAccess");
        appendPacket(list, data, entry.size, entry.id, entry.attribute1, entry.attribute2);
    } else if (mode == 5) {
        if (position < 1 || position > list.count) {
            FatalStop("BoxPacketAccess");
        }
        deleteAt(list, position);
    }
}

void BoxPacketListInit(BoxPacketList& list) {
    ++changeCount();
    list = BoxPacketList{};
    Allocate(list.entries, InitialEntryBytes);
    list.allocated = InitialEntryBytes;
}

void BoxPacketListFree(BoxPacketList& list) {
    ++changeCount();
    for (int32_t position = 1; position <= list.count; ++position) {
        BoxPacket entry = readEntry(list, position);
        Deallocate(entry.data);
    }
    if (list.entries != 0) {
        Deallocate(list.entries);
    }
    list = BoxPacketList{};
    // The cache must not keep addresses of the blocks just freed.
    if (&list == &TheStore()) {
        for (int32_t id : CachedIds) {
            BoxPacketRefresh(id);
        }
    }
}

} // namespace ruv
