// The bounded stream reader and writer: counts and lengths that do not fit what remains are
// refused, a failure sticks, and texts keep to their fields.
#include "core/ByteStream.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

namespace ruv {
namespace {

std::vector<std::byte> bytesOf(std::initializer_list<int32_t> words) {
    std::vector<std::byte> out(words.size() * 4);
    std::size_t at = 0;
    for (int32_t w : words) {
        std::memcpy(out.data() + at, &w, 4);
        at += 4;
    }
    return out;
}

TEST(ByteStream, CountsAreBoundedByWhatRemainsAndByTheirMaximum) {
    struct Case {
        int32_t count;
        int32_t maximum;
        std::size_t itemBytes;
        std::size_t following; // bytes after the count
        bool accepted;
    };
    const Case cases[] = {
        {0, 10, 8, 0, true},
        {2, 10, 8, 16, true},
        {3, 10, 8, 16, false},
        {-1, 10, 8, 100, false},
        {11, 10, 1, 100, false},
        {INT32_MAX, INT32_MAX, 1, 8, false},
        {INT32_MAX, INT32_MAX, 1024, 8, false},
        {INT32_MIN, INT32_MAX, 1, 8, false},
    };
    for (const Case& c : cases) {
        std::vector<std::byte> data = bytesOf({c.count});
        data.resize(4 + c.following);
        ByteReader in(data.data(), data.size());
        int32_t count = -77;
        EXPECT_EQ(in.readCount(count, c.maximum, c.itemBytes), c.accepted) << c.count;
        EXPECT_EQ(count, c.accepted ? c.count : -77);
        EXPECT_EQ(in.failed(), !c.accepted);
    }
}

TEST(ByteStream, AFailedReadSticksAndMovesNothing) {
    const std::vector<std::byte> data = bytesOf({7, 8});
    ByteReader in(data.data(), data.size());
    int32_t value = 0;
    ASSERT_TRUE(in.readInt32(value));
    EXPECT_EQ(value, 7);
    char buffer[8] = {};
    EXPECT_FALSE(in.readBytes(buffer, 5));
    EXPECT_EQ(in.position(), 4u);
    // The second word is there, yet the reader stays failed.
    EXPECT_FALSE(in.readInt32(value));
    EXPECT_EQ(value, 7);
    EXPECT_FALSE(in.skip(0));
}

TEST(ByteStream, TextsRoundTripAndKeepAtMostCapacityLessOneUnits) {
    std::byte field[2 * 8] = {};
    std::memcpy(field, u"abc", 6);
    ByteWriter out;
    out.putText(field, 8);
    std::byte full[2 * 4];
    std::memcpy(full, u"wxyz", 8); // no zero within its capacity: written as empty
    out.putText(full, 4);
    std::byte longer[2 * 10] = {};
    std::memcpy(longer, u"123456789", 18);
    out.putText(longer, 10);
    ASSERT_EQ(out.size(), 4u + 6 + 4 + 4 + 18);

    ByteReader in(out.bytes().data(), out.size());
    std::byte back[2 * 8];
    std::memset(back, 0x7F, sizeof back);
    ASSERT_TRUE(in.readText(back, 8));
    EXPECT_EQ(std::memcmp(back, field, sizeof back), 0);
    std::memset(back, 0x7F, sizeof back);
    ASSERT_TRUE(in.readText(back, 4));
    EXPECT_EQ(FieldTextUnits(back, 4), 0);
    EXPECT_EQ(back[0], std::byte{0});
    // Nine units into a field of four: three kept, the rest skipped.
    std::byte shortField[2 * 4];
    ASSERT_TRUE(in.readText(shortField, 4));
    EXPECT_EQ(FieldTextUnits(shortField, 4), 3);
    EXPECT_EQ(std::memcmp(shortField, u"123", 6), 0);
    EXPECT_EQ(in.remaining(), 0u);
}

TEST(ByteStream, TextLongerThanTheStreamIsRefused) {
    std::vector<std::byte> data = bytesOf({10});
    data.resize(4 + 9);
    ByteReader in(data.data(), data.size());
    std::byte field[2 * 16];
    EXPECT_FALSE(in.readText(field, 16));
    EXPECT_TRUE(in.failed());
}

} // namespace
} // namespace ruv
