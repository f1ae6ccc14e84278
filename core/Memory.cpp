// Memory blocks of the data layer: at least 64 bytes, zero-filled, held in 32-bit variables.
#include "core/DialogServices.h"
#include "core/FileMemory.h"
#include "platform/posix/BlockAllocator.h"

namespace ruv {

namespace {
constexpr int32_t MinimumBlock = 64;
}

// Zero and negative sizes also become 64, so the cast to size_t in Allocate never sees a negative
// number.
int32_t AllocationBytes(int32_t size) {
    return size > MinimumBlock ? size : MinimumBlock;
}

// Overwrites the id in block without freeing it; a variable that holds a block goes through
// Deallocate or Reallocate.
void Allocate(int32_t& block, int32_t size) {
    const int32_t wanted = AllocationBytes(size);
    block = posix::AllocateBlock(static_cast<std::size_t>(wanted));
    if (posix::BlockBytes(block) < static_cast<std::size_t>(wanted)) {
        FatalStop("Allocate");
    }
}

void Deallocate(int32_t& block) {
    if (block == 0 || !posix::FreeBlock(block)) {
        FatalStop("Deallocate");
    }
    // Copies of the id elsewhere are not cleared.
    block = 0;
}

// The old contents are not carried over, and addresses taken from the old block must be fetched
// again. A variable holding 0 stops in Deallocate.
void Reallocate(int32_t& block, int32_t size) {
    Deallocate(block);
    Allocate(block, size);
}

std::byte* BlockAddress(int32_t block) {
    return posix::BlockData(block);
}

int32_t BlockSize(int32_t block) {
    return static_cast<int32_t>(posix::BlockBytes(block));
}

} // namespace ruv
