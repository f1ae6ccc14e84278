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
// changeCount) forgets everything.
uint64_t& changeCount() {
    static uint64_t count = 0;
    return count;
}

struct FoundPositions {
    static constexpr uint32_t Bits = 10;
    static constexpr uint32_t Slots = 1u << Bits;
    // Past this many ids the table is emptied rather than let its probes grow long.
    static constexpr int32_t MaxIds = static_cast<int32_t>(Slots / 2);

    struct Found {
        int32_t id = 0;
        int32_t entries = 0; // how many entries have the id
        bool firstKnown = true;
        bool lastKnown = true;
        BoxPacket first{};
        BoxPacket last{};
    };

    const BoxPacketList* list = nullptr;
    int32_t entries = 0;
    int32_t count = -1;
    uint64_t changes = 0;
    int32_t ids = 0;
    bool used[Slots] = {};
    Found found[Slots] = {};
    uint32_t usedSlots[MaxIds] = {};

    // Whether the copies describe list as it is now.
    bool current(const BoxPacketList& of) const {
        return list == &of && entries == of.entries && count == of.count &&
               changes == changeCount();
    }
    void follow(const BoxPacketList& of) {
        list = &of;
        entries = of.entries;
        count = of.count;
        changes = changeCount();
    }
    void clear(const BoxPacketList& of) {
        for (int32_t i = 0; i < ids; ++i) {
            used[usedSlots[i]] = false;
        }
        ids = 0;
        follow(of);
    }
    // The slot of id, or the free slot where it would go.
    uint32_t slot(int32_t id) const {
        uint32_t s = slotOf(id, Bits);
        while (used[s] && found[s].id != id) {
            s = (s + 1) & (Slots - 1);
        }
        return s;
    }
    void remember(const Found& f) {
        const uint32_t s = slot(f.id);
        if (!used[s]) {
            if (ids >= MaxIds) {
                clear(*list);
                remember(f);
                return;
            }
            used[s] = true;
            usedSlots[ids++] = s;
        }
        found[s] = f;
    }
    void appended(const BoxPacket& entry) {
        const uint32_t s = slot(entry.id);
        if (!used[s]) {
            return;
        }
        Found& f = found[s];
        if (f.entries == 0) {
            f.first = entry;
            f.firstKnown = true;
        }
        f.last = entry;
        f.lastKnown = true;
        ++f.entries;
    }
    void deleted(const BoxPacket& entry) {
        const uint32_t s = slot(entry.id);
        if (!used[s]) {
            return;
        }
        Found& f = found[s];
        const bool wasFirst = f.firstKnown && f.entries > 0 && f.first.data == entry.data;
        const bool wasLast = f.lastKnown && f.entries > 0 && f.last.data == entry.data;
        --f.entries;
        if (f.entries <= 0) {
            f = Found{entry.id};
        } else if (f.entries == 1) {
            // Of two entries one is left: the other end.
            if (wasFirst) {
                f.first = f.last;
                f.firstKnown = f.lastKnown;
            } else if (wasLast) {
                f.last = f.first;
                f.lastKnown = f.firstKnown;
            } else {
                f.firstKnown = f.lastKnown = false;
            }
        } else {
            f.firstKnown = f.firstKnown && !wasFirst;
            f.lastKnown = f.lastKnown && !wasLast;
        }
    }
    // How many entries have id, -1 when the id has not been read.
    int32_t entriesOf(int32_t id) const {
        const uint32_t s = slot(id);
        return used[s] ? found[s].entries : -1;
    }
    // The first entry of id if known; false when it must be searched for.
    bool first(int32_t id, const BoxPacket*& entry) const {
        const uint32_t s = slot(id);
        if (!used[s] || !found[s].firstKnown) {
            return false;
        }
        entry = found[s].entries > 0 ? &found[s].first : nullptr;
        return true;
    }
};

FoundPositions& foundPositions() {
    static FoundPositions found;
    return found;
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
void appendEntry(BoxPacketList& list, const BoxPacket& entry) {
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
    storeEntry(list, list.count + 1, entry);
    ++list.count;
    if (mend) {
        found.appended(entry);
        found.follow(list);
    }
}

// Appends a packet in a new block holding size bytes of data, or zeros when data is null.
int32_t appendPacket(BoxPacketList& list, const void* data, int32_t size, int32_t id,
                     int32_t attribute1, int32_t attribute2) {
    int32_t block = 0;
    Allocate(block, size);
    if (data && size > 0) {
        std::memcpy(BlockAddress(block), data, static_cast<std::size_t>(size));
    }
    appendEntry(list, BoxPacket{block, size, id, attribute1, attribute2});
    return block;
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

// The first entry of id in list, false when none has it; every entry of an id not yet known is
// read once, to know them all.
bool firstEntry(const BoxPacketList& list, int32_t id, BoxPacket& entry) {
    FoundPositions& found = foundPositions();
    if (!found.current(list)) {
        found.clear(list);
    }
    if (const BoxPacket* known = nullptr; found.first(id, known)) {
        if (known) {
            entry = *known;
        }
        return known != nullptr;
    }
    FoundPositions::Found f;
    f.id = id;
    const std::byte* entries = list.count > 0 ? BlockAddress(list.entries) : nullptr;
    for (int32_t p = 1; entries && p <= list.count; ++p) {
        BoxPacket e;
        std::memcpy(&e, entries + static_cast<std::size_t>(p - 1) * EntryBytes, sizeof e);
        if (e.id == id) {
            if (f.entries == 0) {
                f.first = e;
            }
            f.last = e;
            ++f.entries;
        }
    }
    found.remember(f);
    if (f.entries > 0) {
        entry = f.first;
    }
    return f.entries > 0;
}

// A negative size, or bytes to copy from nowhere, would read outside the caller's data.
void checkPacketBytes(const void* data, int32_t size, const char* routine) {
    if (size < 0 || (!data && size > 0)) {
        FatalStop(routine);
    }
}

constexpr int32_t CachedIds[] = {2101, 2103, 5001, 2202, 2201, 2221, 2222};

} // namespace

BoxPacketList& TheStore() {
    static BoxPacketList store;
    return store;
}

bool IsLegalPacketId(int32_t id) {
    return findRange(id) != nullptr;
}

bool IsPersistedPacketId(int32_t id) {
    const IdRange* range = findRange(id);
    return range && range->persisted;
}

std::byte* BoxPacketControl(int32_t& size, int32_t& attribute1, int32_t id, int32_t& attribute2) {
    checkId(id);
    BoxPacket entry;
    if (!firstEntry(TheStore(), id, entry)) {
        size = attribute1 = attribute2 = 0;
        return nullptr;
    }
    size = entry.size;
    attribute1 = entry.attribute1;
    attribute2 = entry.attribute2;
    return BlockAddress(entry.data);
}

void BoxPacketPut(const void* data, int32_t size, int32_t attribute1, int32_t id,
                  int32_t attribute2) {
    checkId(id);
    checkPacketBytes(data, size, "BoxPacketControl");
    BoxPacketList& list = TheStore();
    const int32_t old = BoxPacketFind(list, id);
    // The copy is made before the old packet goes, so data may lie in it.
    appendPacket(list, data, size, id, attribute1, attribute2);
    if (old != 0) {
        deleteAt(list, old);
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
    if (old != 0) {
        deleteAt(list, old);
    }
    const int32_t block = appendPacket(list, nullptr, size, id, attribute1, attribute2);
    BoxPacketRefresh(id);
    return BlockAddress(block);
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
    BoxPacket entry{};
    const bool present = firstEntry(TheStore(), id, entry);
    std::byte* data = present ? BlockAddress(entry.data) : nullptr;
    StoreCache& cache = Document().storeCache;
    switch (id) {
    case 2101:
        cache.nodeData = data;
        cache.nodeCount = entry.attribute1;
        break;
    case 2103:
        cache.restraintData = data;
        cache.restraintCount = entry.attribute1;
        break;
    case 5001:
        cache.spanData = data;
        cache.spanCount = entry.attribute1;
        break;
    case 2202:
        cache.springConstantData = data;
        cache.springConstantCount = entry.attribute1;
        break;
    case 2201:
        cache.springCount = entry.attribute1;
        break;
    case 2221:
        cache.memberCount = entry.attribute1;
        break;
    case 2222:
        cache.memberPropsCount = entry.attribute1;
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
