// The packet store: growth of the entry array, replacement, renaming, the id set, the cache
// in the document region, and that every block is given back.
#include "core/PacketStore.h"
#include "core/FileMemory.h"
#include "core/Regions.h"
#include "platform/posix/BlockAllocator.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <random>
#include <vector>

namespace ruv {
namespace {

// Byte i is the seed plus 3 times i, kept to 8 bits: seed 5 gives 5, 8, 11 and so on. Different
// seeds differ from the first byte, so data of another packet is noticed.
std::vector<uint8_t> pattern(std::size_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<uint8_t>(seed + i * 3);
    }
    return bytes;
}

// A null address gives false, so a missing packet fails the check instead of being read. Only the
// length of the expected bytes is compared; what follows them in the block is checked with allZero
// where it matters.
bool holds(const std::byte* data, const std::vector<uint8_t>& bytes) {
    return data && std::memcmp(data, bytes.data(), bytes.size()) == 0;
}

bool allZero(const std::byte* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] != std::byte{0}) {
            return false;
        }
    }
    return true;
}

// Ids of the store in list order, read from the entry array itself.
std::vector<int32_t> storeIds() {
    // Reads the entries without using the store's own look-up, so that the look-up can be tested
    // against it. An entry is five 32-bit words, 20 bytes, and is copied out of the raw block
    // before its id is used.
    const BoxPacketList& list = TheStore();
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < list.count; ++i) {
        BoxPacket entry;
        std::memcpy(&entry, BlockAddress(list.entries) + 20 * i, sizeof entry);
        ids.push_back(entry.id);
    }
    return ids;
}

// Gives each test an empty store in a reset document region and checks that all blocks taken since
// SetUp are given back. The store is the shared one of the document, not a member of the fixture.
class PacketStore : public ::testing::Test {
protected:
    void SetUp() override {
        // The store is freed before the region is reset, because the reset would lose the handles
        // of its blocks. The blocks are counted between the reset and the init, so the entry array
        // made by the init must be freed again as well.
        BoxPacketListFree(TheStore());
        ResetDocumentRegion();
        startBlocks = posix::LiveBlockCount();
        BoxPacketListInit(TheStore());
    }
    void TearDown() override {
        BoxPacketListFree(TheStore());
        EXPECT_EQ(posix::LiveBlockCount(), startBlocks) << "blocks leaked";
    }
    // Stores size bytes of the pattern for the seed. BoxPacketPut takes the first attribute before
    // the id and the second after it, an order that is easy to mix up since all are plain
    // integers.
    void put(int32_t id, std::size_t size, uint8_t seed, int32_t attribute1 = 0,
             int32_t attribute2 = 0) {
        const std::vector<uint8_t> bytes = pattern(size, seed);
        BoxPacketPut(bytes.data(), static_cast<int32_t>(size), attribute1, id, attribute2);
    }
    // Returns the address of the packet's data, or null if the id is legal but absent. The address
    // belongs to the store and may end with the next put, allocation or deletion of that id.
    std::byte* get(int32_t id) {
        int32_t size = 0, attribute1 = 0, attribute2 = 0;
        return BoxPacketControl(size, attribute1, id, attribute2);
    }
    const StoreCache& cache() { return Document().storeCache; }

    test::ScriptedDialogs dialogs;
    std::size_t startBlocks = 0;
};

// The first 64 bytes hold three entries of 20. The fourth makes the array 20 x 3 + 220 = 280
// bytes, which is room for itself and ten more.
TEST_F(PacketStore, EntryArrayStartsWithRoomForThreeAndGrowsByEleven) {
    EXPECT_EQ(TheStore().allocated, 64);
    EXPECT_EQ(TheStore().count, 0);
    const int32_t ids[] = {2101, 2103, 2201, 2202};
    for (int32_t i = 0; i < 3; ++i) {
        put(ids[i], 40, static_cast<uint8_t>(i));
    }
    EXPECT_EQ(TheStore().allocated, 64);
    put(ids[3], 40, 3);
    EXPECT_EQ(TheStore().allocated, 280);
    EXPECT_GE(BlockSize(TheStore().entries), 280);
    EXPECT_EQ(storeIds(), (std::vector<int32_t>{2101, 2103, 2201, 2202}));
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(holds(get(ids[i]), pattern(40, static_cast<uint8_t>(i)))) << ids[i];
    }

    // 280 bytes hold 14 entries; the fifteenth needs 20 x 14 + 220.
    for (int32_t k = 1; k <= 10; ++k) {
        put(2301000 + k, 8, static_cast<uint8_t>(k));
    }
    EXPECT_EQ(TheStore().count, 14);
    EXPECT_EQ(TheStore().allocated, 280);
    put(2302001, 8, 99);
    EXPECT_EQ(TheStore().allocated, 500);
    // Positions count from 1, so the fifteenth entry is found at 15, and 0 is left to mean that
    // the id is absent.
    EXPECT_EQ(BoxPacketFind(TheStore(), 2302001), 15);
    EXPECT_EQ(BoxPacketFind(TheStore(), 2101), 1);
    EXPECT_TRUE(holds(get(2301005), pattern(8, 5)));
}

TEST_F(PacketStore, ReplacedPacketMovesToTheEndAndUpdatesTheCache) {
    put(5001, 100, 1, 2);
    put(2101, 60, 2, 3);
    EXPECT_EQ(cache().spanData, get(5001));
    EXPECT_EQ(cache().spanCount, 2);
    EXPECT_EQ(cache().nodeCount, 3);

    // Replacing appends the new entry and drops the old one, so 2101 moves up to the front. The
    // cached address and row count must change with it, or readers of the cache would use the old
    // block.
    put(5001, 200, 7, 4, 9);
    EXPECT_EQ(storeIds(), (std::vector<int32_t>{2101, 5001}));
    int32_t size = 0, attribute1 = 0, attribute2 = 0;
    std::byte* data = BoxPacketControl(size, attribute1, 5001, attribute2);
    EXPECT_EQ(size, 200);
    EXPECT_EQ(attribute1, 4);
    EXPECT_EQ(attribute2, 9);
    EXPECT_TRUE(holds(data, pattern(200, 7)));
    EXPECT_EQ(cache().spanData, data);
    EXPECT_EQ(cache().spanCount, 4);
}

// The source lies in the packet that is being replaced, so its bytes must be taken over before the
// old block is cleared or given back. Packet 2103 is there so that the replacement also changes
// the order.
TEST_F(PacketStore, PutMayCopyFromThePacketItReplaces) {
    put(5001, 300, 11, 2);
    put(2103, 20, 3, 1);
    int32_t size = 0, attribute1 = 0, attribute2 = 0;
    std::byte* old = BoxPacketControl(size, attribute1, 5001, attribute2);
    BoxPacketPut(old, size, 5, 5001, 0);
    std::byte* now = BoxPacketControl(size, attribute1, 5001, attribute2);
    EXPECT_EQ(size, 300);
    EXPECT_EQ(attribute1, 5);
    EXPECT_TRUE(holds(now, pattern(300, 11)));
    EXPECT_EQ(cache().spanData, now);
    EXPECT_EQ(storeIds(), (std::vector<int32_t>{2103, 5001}));
}

TEST_F(PacketStore, SmallPacketsGetAZeroFilledBlockOfAtLeast64Bytes) {
    put(4111, 10, 1, 1);
    BoxPacket entry{};
    BoxPacketEntry(entry, 4111, 1);
    EXPECT_EQ(entry.size, 10);
    // The packet's size stays 10 although its block has 64 bytes; the 54 bytes after the data must
    // be zero.
    EXPECT_EQ(BlockSize(entry.data), 64);
    EXPECT_TRUE(allZero(BlockAddress(entry.data) + 10, 54));

    BoxPacketPut(nullptr, 0, 0, 4130, 0); // an empty packet needs no data
    BoxPacketEntry(entry, 4130, 1);
    EXPECT_EQ(entry.size, 0);
    EXPECT_TRUE(allZero(BlockAddress(entry.data), 64));
}

// Mode 1 copies the entry out and mode 2 writes it back under the id passed in. With only the id
// changed, the packet keeps its place and its block, and the old id no longer answers.
TEST_F(PacketStore, RenameByEntryModeTwoKeepsPositionAndData) {
    put(2301001, 30, 1, 1);
    put(2301002, 30, 2, 2);
    put(2301003, 30, 3, 3);
    std::byte* before = get(2301002);

    BoxPacket entry{};
    BoxPacketEntry(entry, 2301002, 1);
    EXPECT_EQ(entry.size, 30);
    EXPECT_EQ(entry.id, 2301002);
    EXPECT_EQ(entry.attribute1, 2);
    EXPECT_EQ(BlockAddress(entry.data), before);
    entry.id = 1000000002;
    BoxPacketEntry(entry, 2301002, 2);

    EXPECT_EQ(storeIds(), (std::vector<int32_t>{2301001, 1000000002, 2301003}));
    EXPECT_EQ(get(2301002), nullptr);
    EXPECT_EQ(get(1000000002), before);
    EXPECT_TRUE(holds(before, pattern(30, 2)));

    // The entry starts with nonzero values in all five words, so the checks show that reading an
    // absent id clears every one of them.
    BoxPacket absent{1, 2, 3, 4, 5};
    BoxPacketEntry(absent, 2301009, 1);
    EXPECT_EQ(absent.data, 0);
    EXPECT_EQ(absent.size, 0);
    EXPECT_EQ(absent.id, 0);
    EXPECT_EQ(absent.attribute1, 0);
    EXPECT_EQ(absent.attribute2, 0);
}

// The entry's data word names another packet's block; taking it over would free that block
// twice when the store is freed (TearDown).
TEST_F(PacketStore, EntryModeTwoOnAnAbsentIdAppendsAZeroPacketOfItsOwn) {
    put(2301001, 50, 1, 1);
    BoxPacket entry{};
    BoxPacketEntry(entry, 2301001, 1);
    entry.id = 2302001;
    // Size and attributes are taken from the entry, but its data word is not. The size of 80
    // against the source's 50 tells a new zeroed block from a copy of the other packet.
    entry.size = 80;
    entry.attribute1 = 5;
    BoxPacketEntry(entry, 2302001, 2);

    EXPECT_EQ(storeIds(), (std::vector<int32_t>{2301001, 2302001}));
    int32_t size = 0, attribute1 = 0, attribute2 = 0;
    std::byte* data = BoxPacketControl(size, attribute1, 2302001, attribute2);
    EXPECT_EQ(size, 80);
    EXPECT_EQ(attribute1, 5);
    EXPECT_NE(data, get(2301001));
    EXPECT_TRUE(allZero(data, 80));
    EXPECT_TRUE(holds(get(2301001), pattern(50, 1)));
}

TEST_F(PacketStore, AllocReplacesWithAZeroPacketAndAllowsSizeZero) {
    // The size starts at -1, so the 0 expected below must have been written by the call and cannot
    // be left over.
    int32_t size = -1, attribute1 = 0, attribute2 = 0;
    std::byte* empty = BoxPacketAlloc(0, 1, 8001, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(BoxPacketControl(size, attribute1, 8001, attribute2), empty);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(attribute1, 1);
    EXPECT_TRUE(allZero(empty, 64));
    std::memset(empty, 0x5A, 64); // usable

    put(8002, 16, 4);
    std::byte* filled = BoxPacketAlloc(16, 2, 8002, 0);
    EXPECT_TRUE(allZero(filled, 16));
    EXPECT_EQ(storeIds(), (std::vector<int32_t>{8001, 8002}));

    // The data has room for three rows of 668 bytes, but the first attribute says 2, and the cache
    // must report 2: the row count comes from the attribute and is not worked out from the size.
    std::byte* rows = BoxPacketAlloc(3 * 668, 2, 5001, 0);
    EXPECT_EQ(cache().spanData, rows);
    EXPECT_EQ(cache().spanCount, 2);
    EXPECT_TRUE(allZero(rows, 3 * 668));
}

// A replacement may take over the old packet's block: the bytes must be those of a new block
// (the data, then zeros to the block's end), whatever the old packet held, also when the data
// lies in the old packet itself; a packet of another block size gets a block of its own.
TEST_F(PacketStore, ReplacementHoldsTheBytesOfANewBlock) {
    struct Case {
        std::size_t oldSize;
        std::size_t newSize; // the new data, or zeros for an allocation
        bool allocate;
        bool sameBlock; // the block a new one would have
    };
    // A block is as long as its data, but at least 64 bytes. So 40 and 10 both mean 64 and the
    // block can stay, while 200 to 120 and 70 to 64 change the length and need another block.
    const Case cases[] = {
        {40, 10, false, true},   {64, 0, false, true},   {10, 64, true, true},
        {200, 200, false, true}, {200, 200, true, true}, {200, 120, false, false},
        {70, 64, false, false},
    };
    for (const Case& c : cases) {
        put(2201, 24, 3); // four entries: the array has room for one more
        put(2103, 24, 1);
        put(5001, c.oldSize, 9, 3);
        put(2202, 24, 2);
        BoxPacket before{};
        BoxPacketEntry(before, 5001, 1);
        const std::vector<uint8_t> bytes = pattern(c.newSize, 5);
        std::byte* data = nullptr;
        if (c.allocate) {
            data = BoxPacketAlloc(static_cast<int32_t>(c.newSize), 4, 5001, 6);
        } else {
            BoxPacketPut(bytes.data(), static_cast<int32_t>(c.newSize), 4, 5001, 6);
            data = get(5001);
        }
        // The entry is read again because a replacement moves it to the end of the array; its data
        // word tells whether the block is still the same one.
        BoxPacket after{};
        BoxPacketEntry(after, 5001, 1);
        const std::size_t blockBytes = std::max<std::size_t>(c.newSize, 64);
        EXPECT_EQ(after.data == before.data, c.sameBlock) << c.oldSize << " " << c.newSize;
        EXPECT_EQ(static_cast<std::size_t>(BlockSize(after.data)), blockBytes);
        EXPECT_EQ(after.size, static_cast<int32_t>(c.newSize));
        EXPECT_EQ(after.attribute1, 4);
        EXPECT_EQ(after.attribute2, 6);
        // After an allocation the whole block must be zero, so nothing counts as written. After a
        // put the zeros begin behind the new data: at byte 10 of 64 in the first case.
        const std::size_t written = c.allocate ? 0 : c.newSize;
        if (written > 0) {
            EXPECT_TRUE(holds(data, pattern(written, 5))) << c.oldSize << " " << c.newSize;
        }
        EXPECT_TRUE(allZero(data + written, blockBytes - written)) << c.oldSize << " " << c.newSize;
        EXPECT_EQ(storeIds(), (std::vector<int32_t>{2201, 2103, 2202, 5001}));
        EXPECT_EQ(cache().spanData, data);
        EXPECT_EQ(cache().spanCount, 4);
        // The next case starts with a fresh store; otherwise its puts would replace packets of
        // this one, and the expected order and block sizes would not hold.
        BoxPacketListFree(TheStore());
        BoxPacketListInit(TheStore());
    }

    // Data lying in the old packet at an offset moves down in place.
    put(5001, 64, 11, 2);
    put(2103, 24, 1);
    std::byte* old = get(5001);
    // The expected bytes 8 to 47 are saved first, because the put writes bytes 0 to 39 of the same
    // block. The two ranges overlap, so the move must not overwrite bytes it has yet to read; the
    // last 24 bytes are then cleared.
    const std::vector<uint8_t> part(reinterpret_cast<const uint8_t*>(old) + 8,
                                    reinterpret_cast<const uint8_t*>(old) + 48);
    BoxPacketPut(old + 8, 40, 1, 5001, 0);
    EXPECT_EQ(get(5001), old);
    EXPECT_TRUE(holds(old, part));
    EXPECT_TRUE(allZero(old + 40, 24));
}

// A put that replaces grows a full entry array as the append before the deletion does.
TEST_F(PacketStore, ReplacementGrowsAFullEntryArrayAsBefore) {
    put(2101, 8, 1);
    put(2103, 8, 2);
    put(2201, 8, 3); // 64 bytes hold three entries
    EXPECT_EQ(TheStore().allocated, 64);
    // Three entries fill the array, and for a moment the replacement needs a fourth. The array
    // therefore grows to 280 bytes even though the store holds three packets before and after.
    put(2101, 8, 4);
    EXPECT_EQ(TheStore().allocated, 280);
    EXPECT_EQ(storeIds(), (std::vector<int32_t>{2103, 2201, 2101}));
    EXPECT_TRUE(holds(get(2101), pattern(8, 4)));
    BoxPacketAlloc(8, 0, 2103, 0); // an allocation deletes first: no growth
    EXPECT_EQ(TheStore().allocated, 280);
    EXPECT_EQ(storeIds(), (std::vector<int32_t>{2201, 2101, 2103}));
}

TEST_F(PacketStore, AbsentPacketAnswersNullAndZeros) {
    // The outputs start at 9, so the zeros below show that a missing packet overwrites all three
    // and leaves no earlier values behind.
    int32_t size = 9, attribute1 = 9, attribute2 = 9;
    EXPECT_EQ(BoxPacketControl(size, attribute1, 5011, attribute2), nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(attribute1, 0);
    EXPECT_EQ(attribute2, 0);
}

// Ties a packet id to the cache members that mirror it. Pointers to members let one loop check all
// of them; data is null where the cache keeps only a count, and must be tested before use.
struct CachedField {
    int32_t id;
    std::byte* StoreCache::*data; // nullptr: only the row count is cached
    int32_t StoreCache::*count;
};

const CachedField CachedFields[] = {
    {2101, &StoreCache::nodeData, &StoreCache::nodeCount},
    {2103, &StoreCache::restraintData, &StoreCache::restraintCount},
    {5001, &StoreCache::spanData, &StoreCache::spanCount},
    {2202, &StoreCache::springConstantData, &StoreCache::springConstantCount},
    {2201, nullptr, &StoreCache::springCount},
    {2221, nullptr, &StoreCache::memberCount},
    {2222, nullptr, &StoreCache::memberPropsCount},
};

// Each id gets a different count, from 3 to 9 in table order, so a packet that updated the wrong
// cache member would be noticed. Deleting must set the count to 0 and the address to null.
TEST_F(PacketStore, CacheFollowsPutAndDelete) {
    int32_t rows = 2;
    for (const CachedField& f : CachedFields) {
        put(f.id, 40, 1, ++rows);
    }
    // The count starts again at 2 so that the second loop arrives at the same numbers as the
    // first, as long as both walk the table in the same order.
    rows = 2;
    for (const CachedField& f : CachedFields) {
        SCOPED_TRACE(f.id);
        EXPECT_EQ(cache().*f.count, ++rows);
        if (f.data) {
            EXPECT_EQ(cache().*f.data, get(f.id));
        }
    }
    put(5011, 40, 1, 77); // not cached
    for (const CachedField& f : CachedFields) {
        SCOPED_TRACE(f.id);
        BoxPacketDelete(f.id);
        EXPECT_EQ(cache().*f.count, 0);
        if (f.data) {
            EXPECT_EQ(cache().*f.data, nullptr);
        }
    }
    EXPECT_EQ(storeIds(), (std::vector<int32_t>{5011}));
    // The id is legal but its packet has just been deleted. The stop is therefore reported by the
    // list level, while an id outside the set is refused earlier, under the name BoxPacketControl.
    EXPECT_FATAL_STOP(BoxPacketDelete(2221), "BoxPacketAccess");
}

// Many of these ids lie right beside a legal one or just past the end of a range, such as 2300999,
// 5203 and 2322000. Each operation must stop before it changes anything, so the count and the
// number of live blocks stay as they were.
TEST_F(PacketStore, IdsOutsideTheSetStopEveryOperation) {
    put(2101, 8, 1, 1);
    const std::size_t blocks = posix::LiveBlockCount();
    for (int32_t id : {2303000,  7000,    0,       -1,        1000,       1004,      2102,
                       2300999,  2320999, 2322000, 2403000,   2420999,    2422000,   5002,
                       5203,     8003,    8805,    9000999,   9003000,    10003000,  10203000,
                       10205000, 18303,   21005,   999999999, 1000001000, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(IsLegalPacketId(id));
        int32_t size = 0, attribute1 = 0, attribute2 = 0, flag = 0;
        uint8_t bytes[8] = {};
        BoxPacket entry{};
        EXPECT_FATAL_STOP(BoxPacketControl(size, attribute1, id, attribute2), "BoxPacketControl");
        EXPECT_FATAL_STOP(BoxPacketPut(bytes, 8, 1, id, 0), "BoxPacketControl");
        EXPECT_FATAL_STOP(BoxPacketAlloc(8, 1, id, 0), "BoxPacketControl");
        EXPECT_FATAL_STOP(BoxPacketDelete(id), "BoxPacketControl");
        EXPECT_FATAL_STOP(BoxPacketEntry(entry, id, 1), "BoxPacketControl");
        EXPECT_FATAL_STOP(BoxPacketEntry(entry, id, 2), "BoxPacketControl");
        EXPECT_FATAL_STOP(BoxPacketIsPersisted(id, flag), "BoxPacketControl");
    }
    EXPECT_EQ(TheStore().count, 1);
    EXPECT_EQ(posix::LiveBlockCount(), blocks);
}

// Lists single ids and the ends of ranges with the flag expected for each. A legal id without a
// packet answers null and does not stop; the flag depends on the id alone, since the store is
// empty here.
TEST_F(PacketStore, LegalIdsAndWhichArePersisted) {
    struct Case {
        int32_t id;
        int32_t persisted;
    };
    const Case cases[] = {
        {1001, 1},       {1002, 1},     {1003, 1},     {2101, 1},     {2103, 1},
        {2201, 1},       {2202, 1},     {2221, 1},     {2222, 1},     {2301000, 1},
        {2301001, 1},    {2302000, 1},  {2302008, 1},  {2302999, 1},  {2321000, 1},
        {2321999, 1},    {2401001, 1},  {2402999, 1},  {2421000, 1},  {2421999, 1},
        {4111, 1},       {4130, 1},     {4131, 1},     {5001, 1},     {5011, 1},
        {5021, 1},       {5031, 1},     {5201, 1},     {5202, 1},     {6001, 1},
        {8001, 0},       {8002, 0},     {8801, 0},     {8804, 0},     {9001000, 0},
        {9002999, 0},    {10001000, 0}, {10002999, 0}, {10201000, 0}, {10202999, 0},
        {10204000, 0},   {10204999, 0}, {18302, 0},    {18321, 0},    {18401, 0},
        {18402, 0},      {18421, 0},    {21003, 0},    {21004, 0},    {1000000000, 0},
        {1000000999, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_TRUE(IsLegalPacketId(c.id));
        int32_t flag = -1;
        // The flag starts at -1, so both answers, 0 and 1, must have been written by the call.
        BoxPacketIsPersisted(c.id, flag);
        EXPECT_EQ(flag, c.persisted);
        EXPECT_EQ(get(c.id), nullptr);
    }
}

TEST_F(PacketStore, SizesThatWouldReadOutsideTheDataStop) {
    put(2101, 8, 1, 1);
    const std::size_t blocks = posix::LiveBlockCount();
    uint8_t bytes[8] = {};
    EXPECT_FATAL_STOP(BoxPacketPut(bytes, -1, 1, 2103, 0), "BoxPacketControl");
    EXPECT_FATAL_STOP(BoxPacketPut(nullptr, 8, 1, 2103, 0), "BoxPacketControl");
    // Packet 2101 exists, so this would be a replacement. The size must be refused before the old
    // packet is touched; the checks at the end find it unchanged.
    EXPECT_FATAL_STOP(BoxPacketPut(bytes, -8, 1, 2101, 0), "BoxPacketControl");
    EXPECT_FATAL_STOP(BoxPacketAlloc(-1, 1, 2103, 0), "BoxPacketControl");
    BoxPacket entry{0, -4, 2103, 0, 0};
    EXPECT_FATAL_STOP(BoxPacketEntry(entry, 2103, 2), "BoxPacketControl");
    // The list level has the same two checks of its own, under another name, since it can be
    // called without passing through BoxPacketControl. Position 2 is right after the only entry,
    // so the position is not what stops it.
    EXPECT_FATAL_STOP(BoxPacketAccess(TheStore(), 2, BoxPacket{0, -4, 2103, 0, 0}, bytes, 4),
                      "BoxPacketAccess");
    EXPECT_FATAL_STOP(BoxPacketAccess(TheStore(), 2, BoxPacket{0, 4, 2103, 0, 0}, nullptr, 4),
                      "BoxPacketAccess");
    EXPECT_EQ(storeIds(), (std::vector<int32_t>{2101}));
    EXPECT_TRUE(holds(get(2101), pattern(8, 1)));
    EXPECT_EQ(posix::LiveBlockCount(), blocks);
}

// A packet goes when both its size and its second attribute are 0. The first attribute does not
// save it: 5001 has 3 rows but no bytes and is dropped, and its cached count falls to 0.
TEST_F(PacketStore, PurgeDropsPacketsWithoutSizeOrSecondAttribute) {
    put(5001, 0, 0, 3);            // purged
    put(2101, 10, 1, 4);           // kept: has bytes
    put(2103, 0, 0, 2, 1);         // kept: attribute 2
    BoxPacketAlloc(0, 5, 2221, 0); // purged
    put(8001, 0, 0, 0);            // purged
    BoxPacketPurge();
    EXPECT_EQ(storeIds(), (std::vector<int32_t>{2101, 2103}));
    EXPECT_EQ(cache().spanData, nullptr);
    EXPECT_EQ(cache().spanCount, 0);
    EXPECT_EQ(cache().memberCount, 0);
    EXPECT_EQ(cache().nodeCount, 4);
    EXPECT_EQ(cache().restraintCount, 2);
    EXPECT_TRUE(holds(get(2101), pattern(10, 1)));
}

TEST_F(PacketStore, ListLevelAccessChecksPositions) {
    BoxPacketList list;
    BoxPacketListInit(list);
    const std::vector<uint8_t> a = pattern(12, 1), b = pattern(70, 2), c = pattern(5, 3);
    // Mode 4 appends, and the position must be the one right after the last entry. In an empty
    // list that is 1, so 2 stops.
    EXPECT_FATAL_STOP(BoxPacketAccess(list, 2, BoxPacket{0, 12, 1, 0, 0}, a.data(), 4),
                      "BoxPacketAccess");
    BoxPacketAccess(list, 1, BoxPacket{0, 12, 101, 1, 0}, a.data(), 4);
    BoxPacketAccess(list, 2, BoxPacket{0, 70, 102, 2, 0}, b.data(), 4);
    BoxPacketAccess(list, 3, BoxPacket{0, 5, 103, 3, 0}, c.data(), 4);
    EXPECT_EQ(list.count, 3);
    EXPECT_EQ(BoxPacketFind(list, 102), 2);
    EXPECT_EQ(BoxPacketFind(list, 104), 0);

    BoxPacketAccess(list, 9, BoxPacket{}, nullptr, 3); // other modes do nothing
    BoxPacketAccess(list, 9, BoxPacket{}, nullptr, 6);
    EXPECT_EQ(list.count, 3);
    // Mode 5 deletes by position. With three entries the valid range is 1 to 3, and both
    // neighbours, 0 and 4, must stop.
    EXPECT_FATAL_STOP(BoxPacketAccess(list, 0, BoxPacket{}, nullptr, 5), "BoxPacketAccess");
    EXPECT_FATAL_STOP(BoxPacketAccess(list, 4, BoxPacket{}, nullptr, 5), "BoxPacketAccess");

    // Deleting the middle entry closes the gap: 103 moves from position 3 to 2, which is byte 20
    // of the array, and keeps its size, attributes and block.
    BoxPacketAccess(list, 2, BoxPacket{}, nullptr, 5);
    EXPECT_EQ(list.count, 2);
    EXPECT_EQ(BoxPacketFind(list, 103), 2);
    BoxPacket entry;
    std::memcpy(&entry, BlockAddress(list.entries) + 20, sizeof entry);
    EXPECT_EQ(entry.size, 5);
    EXPECT_EQ(entry.attribute1, 3);
    EXPECT_TRUE(holds(BlockAddress(entry.data), c));
    BoxPacketListFree(list);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.entries, 0);
}

// Look-ups are remembered between changes of the store, so after every kind of change each id
// must still answer with its first entry, also when several entries have the same id.
TEST_F(PacketStore, LookUpsFollowEveryChangeOfTheStoreAlsoWithRepeatedIds) {
    BoxPacketList& store = TheStore();
    const int32_t ids[] = {1001, 1002, 2101, 5001, 6001};
    // The first entry of id read straight from the entry array.
    const auto firstOf = [&](int32_t id) {
        for (int32_t p = 1; p <= store.count; ++p) {
            BoxPacket entry;
            std::memcpy(&entry, BlockAddress(store.entries) + 20 * (p - 1), sizeof entry);
            if (entry.id == id) {
                return entry;
            }
        }
        return BoxPacket{};
    };
    const auto positionOf = [&](int32_t id) {
        for (int32_t p = 1; p <= store.count; ++p) {
            BoxPacket entry;
            std::memcpy(&entry, BlockAddress(store.entries) + 20 * (p - 1), sizeof entry);
            if (entry.id == id) {
                return p;
            }
        }
        return 0;
    };
    // Compares each look-up with a plain search of the array. Find is asked before and after
    // BoxPacketControl, so an answer remembered by the first call, or altered by the second, is
    // checked too.
    const auto agree = [&](const char* step) {
        for (const int32_t id : ids) {
            EXPECT_EQ(BoxPacketFind(store, id), positionOf(id)) << step << ", id " << id;
            const BoxPacket expected = firstOf(id);
            int32_t size = -1, attribute1 = -1, attribute2 = -1;
            const std::byte* data = BoxPacketControl(size, attribute1, id, attribute2);
            EXPECT_EQ(data, expected.id == 0 ? nullptr : BlockAddress(expected.data))
                << step << ", id " << id;
            EXPECT_EQ(attribute1, expected.attribute1) << step << ", id " << id;
            EXPECT_EQ(size, expected.size) << step << ", id " << id;
            EXPECT_EQ(BoxPacketFind(store, id), positionOf(id)) << step << ", id " << id;
        }
    };
    const std::vector<uint8_t> bytes = pattern(8, 1);
    // Appends at the list level, which does not look for an earlier entry with the same id. This
    // is how the test gets repeated ids; a put would replace the first one.
    const auto append = [&](int32_t id, int32_t tag) {
        BoxPacketAccess(store, store.count + 1, BoxPacket{0, 8, id, tag, 0}, bytes.data(), 4);
    };
    agree("empty");
    put(1001, 8, 1, 1);
    put(2101, 8, 1, 2);
    agree("two packets");
    append(1001, 3); // a second entry of 1001 after the first
    append(1001, 4); // and a third
    append(5001, 5);
    agree("repeated ids appended");
    // The order is 1001, 2101, 1001, 1001, 5001. Deleting position 1 shifts all the others down,
    // so the first 1001 is now at 2 and a remembered position would be wrong.
    BoxPacketAccess(store, 1, BoxPacket{}, nullptr, 5); // the first 1001 goes
    agree("first of three deleted");
    BoxPacketAccess(store, store.count - 1, BoxPacket{}, nullptr, 5); // the last 1001 goes
    agree("last of two deleted");
    append(1001, 6);
    append(1001, 7);
    // The order is 2101, 1001, 5001, 1001, 1001 and the count 5, so position 4 is the middle one
    // of the three.
    BoxPacketAccess(store, store.count - 1, BoxPacket{}, nullptr, 5); // a middle one goes
    agree("middle one deleted");
    put(1001, 8, 2, 8); // replaces the first 1001 only
    agree("replaced");
    // Two entries of 1001 are left. Each call removes the first one it finds, so the second call
    // still has one to delete and does not stop.
    BoxPacketDelete(1001);
    BoxPacketDelete(1001);
    agree("two deleted by id");
    BoxPacketAlloc(16, 9, 6001, 0);
    BoxPacketAlloc(24, 10, 6001, 0);
    agree("allocated twice");
    BoxPacket entry;
    BoxPacketEntry(entry, 6001, 1);
    entry.id = 1002;
    BoxPacketEntry(entry, 6001, 2); // renamed in place
    agree("renamed");
    // The three packets and 40 more make 43 entries. The array grows from 14 places to 25, 36 and
    // 47, and the positions found must survive each move to a larger block.
    for (int32_t i = 0; i < 40; ++i) {
        append(i % 2 == 0 ? 1001 : 1002, 100 + i); // grows the entry array a few times
    }
    agree("grown");
    while (store.count > 0) {
        // For a count of n this is the middle position, 22 for 43 and 1 for both 2 and 1, so it
        // stays within the list until the last entry is gone.
        BoxPacketAccess(store, (store.count + 1) / 2, BoxPacket{}, nullptr, 5);
        agree("emptied from the middle");
    }
}

TEST_F(PacketStore, FreeingTheStoreLeavesNoCachedAddress) {
    put(5001, 100, 1, 2);
    put(2202, 100, 1, 3);
    BoxPacketListFree(TheStore());
    EXPECT_EQ(cache().spanData, nullptr);
    EXPECT_EQ(cache().spanCount, 0);
    EXPECT_EQ(cache().springConstantData, nullptr);
    EXPECT_EQ(TheStore().count, 0);
    BoxPacketListFree(TheStore()); // freeing an empty list is harmless
}

// Packets of one entry each, replaced, reallocated and deleted in a long mixed order, with
// entries of their own ids deleted at the list level: every find is the position in the array.
TEST_F(PacketStore, FindFollowsPacketsThatMoveInALongMixedOrder) {
    BoxPacketList& store = TheStore();
    std::vector<int32_t> ids;
    for (int32_t k = 1; k <= 8; ++k) {
        ids.push_back(2302000 + k);
        ids.push_back(2321000 + k);
    }
    // Takes the position from the order read out of the array, counted from 1, with 0 for an
    // absent id, which are the same answers BoxPacketFind gives.
    const auto positionOf = [](int32_t id) {
        const std::vector<int32_t> order = storeIds();
        const auto at = std::find(order.begin(), order.end(), id);
        return at == order.end() ? 0 : static_cast<int32_t>(at - order.begin()) + 1;
    };
    // The fixed seed gives the same sequence in every run, so the step number in a failure message
    // is enough to find the case again.
    std::mt19937 random(11);
    for (int32_t step = 0; step < 600; ++step) {
        const int32_t id = ids[random() % ids.size()];
        // Sizes run from 8 to 96 in steps of 8, on both sides of the 64-byte minimum, so
        // replacements meet blocks of equal and of different length.
        const auto size = static_cast<std::size_t>(8 * (1 + random() % 12));
        switch (random() % 5) {
        case 0:
        case 1:
            put(id, size, static_cast<uint8_t>(step), step);
            break;
        case 2:
            BoxPacketAlloc(static_cast<int32_t>(size), step, id, 0);
            break;
        case 3:
            // An absent packet is skipped because deleting it would be a fatal stop.
            if (positionOf(id) != 0) {
                BoxPacketDelete(id);
            }
            break;
        default:
            if (const int32_t p = positionOf(id); p != 0) {
                // Deletes the same kind of entry by position, past the id-based call, so the
                // look-ups must also follow changes made directly on the list.
                BoxPacketAccess(store, p, BoxPacket{}, nullptr, 5);
            }
            break;
        }
        for (const int32_t other : ids) {
            ASSERT_EQ(BoxPacketFind(store, other), positionOf(other)) << step << ", id " << other;
        }
    }
}

} // namespace
} // namespace ruv
