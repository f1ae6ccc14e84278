/*
 * Checks the conversions between Cp1252, UTF-16 and UTF-8, first as round trips over the bytes 1
 * to 255, then against fixed characters.
 */
#include "platform/posix/Cp1252.h"

#include <gtest/gtest.h>

namespace ruv::posix {
namespace {

TEST(Cp1252, EveryByteRoundTripsThroughUtf16AndUtf8) {
    std::string all;
    for (int b = 1; b < 256; ++b) {
        all += static_cast<char>(b);
    }
    EXPECT_EQ(Utf16ToCp1252(Cp1252ToUtf16(all)), all);
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(Cp1252, KnownCharacters) {
    EXPECT_EQ(Cp1252ToUnit(0x80), u'\u20AC'); // euro
    EXPECT_EQ(Cp1252ToUnit(0xA7), u'\u00A7'); // section sign of the placeholders
    EXPECT_EQ(Cp1252ToUtf8("\xE0"), "\xC3\xA0");
    // Starts true, so that the false expected below can only come from the call.
    bool mapped = true;
    EXPECT_EQ(UnitToCp1252(u'\u4E00', &mapped), '?');
    EXPECT_FALSE(mapped);
    EXPECT_EQ(Utf8ToUtf16("[\xC2\xA7V]"), u"[\u00A7V]");
}

} // namespace
} // namespace ruv::posix
