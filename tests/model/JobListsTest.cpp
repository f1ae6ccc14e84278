// The bar and stirrup lists and the packet attributes, including packets whose row count
// claims more rows than their bytes hold.
#include "model/JobLists.h"

#include "core/PacketStore.h"
#include "core/Regions.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <vector>

namespace ruv {
namespace {

class JobLists : public ::testing::Test {
protected:
    void SetUp() override {
        BoxPacketListFree(TheStore());
        ResetDocumentRegion();
        BoxPacketListInit(TheStore());
    }
    void TearDown() override { BoxPacketListFree(TheStore()); }
    test::ScriptedDialogs dialogs;
};

TEST_F(JobLists, BarListCopiesTheRowsItHolds) {
    std::vector<RebarRecord> bars(3);
    for (int32_t i = 0; i < 3; ++i) {
        bars[static_cast<std::size_t>(i)] = RebarRecord{};
        bars[static_cast<std::size_t>(i)].shape = i + 1;
    }
    BoxPacketPut(bars.data(), 3 * sizeof(RebarRecord), 3, RebarRecord::Packet, 0);

    std::vector<RebarRecord> buffer(RebarRecord::MaxRecords);
    int32_t count = -1;
    GetArmList(buffer, count);
    EXPECT_EQ(count, 3);
    const int32_t thirdShape = buffer[2].shape; // packed field: copied, never bound
    EXPECT_EQ(thirdShape, 3);

    int32_t inPlace = -1;
    const RebarRecord* list = GetArmListPtr(inPlace);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(inPlace, 3);
    const int32_t secondShape = list[1].shape;
    EXPECT_EQ(secondShape, 2);

    // A row count above what the bytes hold is cut to the rows present.
    BoxPacketPut(bars.data(), 2 * sizeof(RebarRecord), 40, RebarRecord::Packet, 0);
    GetArmList(buffer, count);
    EXPECT_EQ(count, 2);
    GetArmListPtr(inPlace);
    EXPECT_EQ(inPlace, 2);

    // A buffer smaller than the list takes only what fits.
    BoxPacketPut(bars.data(), 3 * sizeof(RebarRecord), 3, RebarRecord::Packet, 0);
    std::vector<RebarRecord> small(2);
    GetArmList(small, count);
    EXPECT_EQ(count, 2);
}

TEST_F(JobLists, AbsentListsAndNegativeCountsGiveNothing) {
    std::vector<StirrupRecord> buffer(StirrupRecord::MaxRecords);
    int32_t count = -1;
    GetStaList(buffer, count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(GetStaListPtr(count), nullptr);
    EXPECT_EQ(count, 0);

    StirrupRecord one{};
    BoxPacketPut(&one, sizeof one, -5, StirrupRecord::Packet, 0);
    GetStaList(buffer, count);
    EXPECT_EQ(count, 0);
}

TEST_F(JobLists, PacketAttributes) {
    int32_t value = -1;
    GetPacketCount(value, 5201);
    EXPECT_EQ(value, 0);
    GetPacketExtra(value, 5201);
    EXPECT_EQ(value, 0);
    const char bytes[4] = {};
    BoxPacketPut(bytes, 4, 7, 5201, 9);
    GetPacketCount(value, 5201);
    EXPECT_EQ(value, 7);
    GetPacketExtra(value, 5201);
    EXPECT_EQ(value, 9);
}

} // namespace
} // namespace ruv
