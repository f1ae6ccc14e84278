// Zero-filled memory blocks named by 32-bit ids, so that records holding a block in a 32-bit
// word (as the data layer's do) never truncate a pointer. Id 0 is never used.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ruv::posix {

// Returns the id of a new zero-filled block of size bytes, 0 when memory is exhausted.
int32_t AllocateBlock(std::size_t size);
// Frees a block; false when the id names no live block.
bool FreeBlock(int32_t id);
// Address and size of a live block; nullptr and 0 for an id that names none.
std::byte* BlockData(int32_t id);
std::size_t BlockBytes(int32_t id);
// Number of live blocks (for leak checks in tests).
std::size_t LiveBlockCount();

} // namespace ruv::posix
