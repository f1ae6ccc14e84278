/*
 * Checks the block memory: a new or reallocated block reads as zeros, its size has a floor of 64
 * bytes, and giving back no block, or the same block twice, is a fatal stop.
 */
#include "core/FileMemory.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace ruv {
namespace {

TEST(Memory, BlocksAreZeroFilledAndAtLeast64Bytes) {
    test::ScriptedDialogs dialogs;
    for (int32_t size : {-5, 0, 10, 64, 65, 5000}) {
        int32_t block = 0;
        Allocate(block, size);
        ASSERT_NE(block, 0);
        const int32_t expected = size > 64 ? size : 64;
        EXPECT_EQ(BlockSize(block), expected) << size;
        const std::byte* p = BlockAddress(block);
        for (int32_t i = 0; i < expected; ++i) {
            ASSERT_EQ(p[i], std::byte{0});
        }
        Deallocate(block);
        EXPECT_EQ(block, 0);
    }
}

TEST(Memory, DeallocatingNothingOrTwiceStops) {
    test::ScriptedDialogs dialogs;
    int32_t none = 0;
    EXPECT_FATAL_STOP(Deallocate(none), "Deallocate");
    int32_t block = 0;
    Allocate(block, 8);
    // Deallocate sets its argument to 0, so only a copy still names the freed block; passing block
    // itself again would merely repeat the case of none above.
    int32_t copy = block;
    Deallocate(block);
    EXPECT_FATAL_STOP(Deallocate(copy), "Deallocate");
}

TEST(Memory, ReallocateGivesAFreshZeroBlock) {
    test::ScriptedDialogs dialogs;
    int32_t block = 0;
    Allocate(block, 64);
    BlockAddress(block)[3] = std::byte{7};
    Reallocate(block, 200);
    EXPECT_EQ(BlockSize(block), 200);
    EXPECT_EQ(BlockAddress(block)[3], std::byte{0});
    Deallocate(block);
}

} // namespace
} // namespace ruv
