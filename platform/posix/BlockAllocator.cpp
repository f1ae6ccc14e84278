/*
 * Hands out zeroed heap memory under positive integer ids and keeps the address and size of each
 * block in one table for the whole process. Lookup and release go through the same id check, so an
 * id that is out of range or already freed is refused until it is handed out again. The table has
 * no lock, so calls must not overlap between threads.
 */
#include "platform/posix/BlockAllocator.h"

#include <cstdlib>
#include <new>
#include <vector>

namespace ruv::posix {

namespace {
struct Block {
    std::byte* data = nullptr;
    std::size_t size = 0;
};

// Slot i holds the block of id i + 1; freed slots are reused, newest first.
struct Table {
    std::vector<Block> slots;
    std::vector<int32_t> freeIds;
    std::size_t live = 0;
};

Table& table() {
    static Table t;
    return t;
}

Block* find(int32_t id) {
    Table& t = table();
    if (id <= 0 || static_cast<std::size_t>(id) > t.slots.size()) {
        return nullptr;
    }
    Block& b = t.slots[static_cast<std::size_t>(id) - 1];
    return b.data ? &b : nullptr;
}
} // namespace

int32_t AllocateBlock(std::size_t size) {
    Table& t = table();
    // A size of 0 still takes one byte, because a null address marks a free slot.
    auto* data = static_cast<std::byte*>(std::calloc(size ? size : 1, 1));
    if (!data) {
        return 0;
    }
    int32_t id;
    if (!t.freeIds.empty()) {
        id = t.freeIds.back();
        t.freeIds.pop_back();
    } else {
        // Keeps the new id within int32_t; the memory is released because no slot holds it yet.
        if (t.slots.size() >= 0x7FFFFFFE) {
            std::free(data);
            return 0;
        }
        t.slots.emplace_back();
        id = static_cast<int32_t>(t.slots.size());
    }
    t.slots[static_cast<std::size_t>(id) - 1] = {data, size};
    ++t.live;
    return id;
}

bool FreeBlock(int32_t id) {
    Block* b = find(id);
    if (!b) {
        return false;
    }
    std::free(b->data);
    *b = {};
    Table& t = table();
    t.freeIds.push_back(id);
    --t.live;
    return true;
}

std::byte* BlockData(int32_t id) {
    Block* b = find(id);
    return b ? b->data : nullptr;
}

std::size_t BlockBytes(int32_t id) {
    Block* b = find(id);
    return b ? b->size : 0;
}

std::size_t LiveBlockCount() {
    return table().live;
}

} // namespace ruv::posix
