// The title-block getters: whole, short, long and missing packets, and the default scale.
#include "model/TitleBlockGetters.h"

#include "tests/input/JobDataFixture.h"

#include <cstring>
#include <string>

namespace ruv {
namespace {

using TitleBlockGetters = test::JobDataFixture;

// The length is explicit, so zero bytes inside a record are compared too instead of ending the
// string.
std::string bytesOf(const void* record, std::size_t size) {
    return std::string(static_cast<const char*>(record), size);
}

TEST_F(TitleBlockGetters, CopiesAreBoundedByThePacket) {
    std::string full(400, '\x5A');
    // Longer than the record: only the record's bytes are copied.
    BoxPacketPut(full.data(), 400, 1, TitleBlockHeading::Packet, 0);
    TitleBlockHeading heading;
    GetCartIC(heading);
    EXPECT_EQ(bytesOf(&heading, sizeof heading), full.substr(0, 336));
    // Shorter: its bytes and zeros after them.
    BoxPacketPut(full.data(), 10, 1, SheetLayout::Packet, 0);
    SheetLayout layout;
    // 0x11 is neither the packet's 0x5A nor zero, so a byte the getter left alone would show: 10
    // copied and 174 cleared make up the 184 of the record.
    std::memset(&layout, 0x11, sizeof layout);
    GetCartPC(layout);
    EXPECT_EQ(bytesOf(&layout, sizeof layout), full.substr(0, 10) + std::string(174, '\0'));
    // A packet of length 0 is present but empty: it clears the record, which still holds ten 0x5A
    // bytes here, whereas a missing one is fatal.
    BoxPacketPut(full.data(), 0, 1, SheetLayout::Packet, 0);
    GetCartPC(layout);
    EXPECT_EQ(bytesOf(&layout, sizeof layout), std::string(184, '\0'));
}

TEST_F(TitleBlockGetters, MissingPackets) {
    TitleBlockHeading heading;
    std::memset(&heading, 0x11, sizeof heading);
    GetCartIC(heading);
    EXPECT_EQ(bytesOf(&heading, sizeof heading), std::string(336, '\0'));

    TitleBlockText texts;
    std::memset(&texts, 0x11, sizeof texts);
    GetCartTC(texts);
    // Only the first 704 bytes are expected to be zero, since the scale becomes 25 even without a
    // packet.
    EXPECT_EQ(bytesOf(&texts, 704), std::string(704, '\0'));
    EXPECT_EQ(texts.drawingScale, 25.0);

    SheetLayout layout;
    EXPECT_FATAL_STOP(GetCartPC(layout), "GetCartPC");
}

TEST_F(TitleBlockGetters, StoredScaleZeroIsTheDefaultScale) {
    TitleBlockText stored{};
    // This character coming back shows that the packet was read, so 25 stands in for the stored
    // zero alone.
    stored.projectLine1[0] = u'P';
    put(stored, TitleBlockText::Packet, 1);
    TitleBlockText texts;
    GetCartTC(texts);
    EXPECT_EQ(texts.drawingScale, 25.0);
    EXPECT_EQ(texts.projectLine1[0], u'P');
    stored.drawingScale = 100.0;
    put(stored, TitleBlockText::Packet, 1);
    GetCartTC(texts);
    EXPECT_EQ(texts.drawingScale, 100.0);
}

} // namespace
} // namespace ruv
