// The stream forms of the converted packets on the store: packing and unpacking in place give
// the job back and move the eight packets to the end of the list; records the store holds in a
// shape no file could bring are written in a form that reads back.
#include "core/PacketStreams.h"

#include "core/DocumentFile.h"
#include "core/PacketStore.h"
#include "core/StartUp.h"
#include "core/Styles.h"
#include "core/records/RebarRecord.h"
#include "core/records/SpanRecord.h"
#include "tests/core/InstallTree.h"
#include "tests/support/DocumentJob.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace ruv {
namespace {

class PacketStreamsTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitProgramFrom(0, tree.install() + "/System/ruv");
        ASSERT_TRUE(MakeWorkFile(work));
        NewDocument(work.handle);
    }
    void TearDown() override {
        DeleteDocumentData();
        DiscardWorkFile(work);
    }
    test::ScriptedDialogs dialogs;
    test::InstallTree tree;
    WorkFile work;
};

TEST_F(PacketStreamsTest, PackingAndUnpackingTheStoreGivesTheJobBack) {
    test::BuildJob();
    const auto before = test::PersistedPackets();
    PackPackets();
    const auto packed = test::PersistedPackets();
    EXPECT_LT(packed.at(5011).bytes.size(), before.at(5011).bytes.size());
    EXPECT_EQ(packed.at(1002).attribute1, 1);
    ASSERT_TRUE(UnpackPackets());
    EXPECT_EQ(test::PersistedPackets(), before);
    const test::JobSnapshot snapshot = test::TakeSnapshot();
    std::vector<int32_t> last;
    for (std::size_t i = snapshot.list.size() - 8; i < snapshot.list.size(); ++i) {
        last.push_back(snapshot.list[i].first);
    }
    EXPECT_EQ(last, (std::vector<int32_t>{5001, 5011, 5021, 5201, 5202, 4111, 1001, 1002}));
}

TEST_F(PacketStreamsTest, RecordsNoFileCouldBringAreWrittenInAFormThatReadsBack) {
    // A bar whose counts pass its arrays, in a packet shorter than its row count says.
    RebarRecord bar;
    std::memset(&bar, 0, sizeof bar);
    bar.shape = 1;
    bar.dimensionCount = 12;
    bar.vertexCount = -3;
    bar.barCount = 25;
    std::vector<std::byte> bytes(sizeof bar);
    std::memcpy(bytes.data(), &bar, sizeof bar);
    const std::vector<std::byte> packed =
        PackPacketData(RebarRecord::Packet, bytes.data(), static_cast<int32_t>(bytes.size()), 2);
    std::vector<std::byte> full;
    ASSERT_TRUE(UnpackPacketData(RebarRecord::Packet, packed.data(),
                                 static_cast<int32_t>(packed.size()), 2, full));
    ASSERT_EQ(full.size(), 2 * sizeof(RebarRecord));
    RebarRecord first;
    RebarRecord second;
    std::memcpy(&first, full.data(), sizeof first);
    std::memcpy(&second, full.data() + sizeof first, sizeof second);
    EXPECT_EQ(+first.dimensionCount, 9);
    EXPECT_EQ(+first.vertexCount, 0);
    EXPECT_EQ(+first.barCount, 19);
    EXPECT_EQ(+second.shape, 0); // the missing row, written as zeros
    // Such a row cannot be placed, so a file holding it is refused on reading.
    EXPECT_FALSE(BarShapesPlaceable(full));

    // A span table of 2 spans whose packet holds one record.
    std::vector<std::byte> span(sizeof(SpanRecord));
    const std::vector<std::byte> spans =
        PackPacketData(SpanRecord::Packet, span.data(), static_cast<int32_t>(span.size()), 2);
    ASSERT_TRUE(UnpackPacketData(SpanRecord::Packet, spans.data(),
                                 static_cast<int32_t>(spans.size()), 2, full));
    EXPECT_EQ(full, std::vector<std::byte>(3 * sizeof(SpanRecord)));
}

} // namespace
} // namespace ruv
