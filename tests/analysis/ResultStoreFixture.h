// A fresh packet store per test in which the model tables carry only the row counts that the
// result blocks size themselves by, and the values of a result block as a vector.
#pragma once

#include "analysis/ResultBlocks.h"
#include "core/PacketStore.h"
#include "core/Regions.h"
#include "platform/posix/BlockAllocator.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace ruv::test {

class ResultStore : public ::testing::Test {
protected:
    void SetUp() override {
        BoxPacketListFree(TheStore());
        ResetDocumentRegion();
        startBlocks_ = posix::LiveBlockCount();
        BoxPacketListInit(TheStore());
    }
    void TearDown() override {
        BoxPacketListFree(TheStore());
        EXPECT_EQ(posix::LiveBlockCount(), startBlocks_) << "blocks leaked";
    }

    // A table packet of count zero rows of rowBytes each.
    static void putRows(int32_t id, int32_t count, int32_t rowBytes) {
        const std::vector<std::byte> bytes(static_cast<std::size_t>(count * rowBytes));
        BoxPacketPut(bytes.data(), count * rowBytes, count, id, 0);
    }
    // A model of the given numbers of nodes, elastic supports and members.
    static void putModel(int32_t nodes, int32_t springs, int32_t members) {
        putRows(2101, nodes, 20);
        putRows(2201, springs, 20);
        putRows(2221, members, 28);
    }
    // The variable associations, one row per load combination.
    static void putCombinations(int32_t count) { putRows(4131, count, 8 * 8 + 256); }

    static bool exists(int32_t id) {
        int32_t size = 0, attribute1 = 0, attribute2 = 0;
        return BoxPacketControl(size, attribute1, id, attribute2) != nullptr;
    }
    static int32_t sizeOf(int32_t id) {
        int32_t size = 0, attribute1 = 0, attribute2 = 0;
        BoxPacketControl(size, attribute1, id, attribute2);
        return size;
    }
    static int32_t rowsOf(int32_t id) {
        int32_t size = 0, attribute1 = 0, attribute2 = 0;
        BoxPacketControl(size, attribute1, id, attribute2);
        return attribute1;
    }
    static std::vector<double> values(int32_t id) {
        const std::span<double> stored = StoredResultValues(id);
        return {stored.begin(), stored.end()};
    }
    // Puts a block of the given values under id, as a solution or an earlier fold left it.
    static void putValues(int32_t id, const std::vector<double>& v, int32_t rows) {
        BoxPacketPut(v.data(), static_cast<int32_t>(v.size() * sizeof(double)), rows, id, 0);
    }

    ScriptedDialogs dialogs;

private:
    std::size_t startBlocks_ = 0;
};

} // namespace ruv::test
