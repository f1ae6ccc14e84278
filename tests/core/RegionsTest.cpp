// The settings block's bytes, the value exchange with the front end and the region resets.
#include "core/Regions.h"
#include "core/DocumentBlock.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <vector>

namespace ruv {
namespace {

// Bytes written little-endian at explicit offsets, independent of any struct layout.
class ExpectedBytes {
public:
    // The shifts work on an unsigned copy, so negative values are well defined and the low byte
    // lands first on a host of either byte order. For example, 300001 is 0x000493E1 and becomes E1
    // 93 04 00.
    void i32(std::size_t offset, int32_t value) {
        const auto bits = static_cast<uint32_t>(value);
        for (std::size_t i = 0; i < 4; ++i) {
            bytes[offset + i] = static_cast<uint8_t>(bits >> (8 * i));
        }
    }
    // memcpy takes over the bit pattern of the double without converting its value. The comparison
    // is therefore exact to the last bit, and a default computed in a slightly different way would
    // fail.
    void f64(std::size_t offset, double value) {
        uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        for (std::size_t i = 0; i < 8; ++i) {
            bytes[offset + i] = static_cast<uint8_t>(bits >> (8 * i));
        }
    }
    void raw(std::size_t offset, std::initializer_list<uint8_t> values) {
        for (uint8_t v : values) {
            bytes[offset++] = v;
        }
    }
    // Value-initialised to zero, so an offset that the test does not write is expected to hold
    // zero. That is how the reserved ranges are checked without being listed.
    std::array<uint8_t, 628> bytes{};
};

TEST(DocumentBlock, DefaultsMatchTheTableByteForByte) {
    ExpectedBytes e;
    e.raw(0, {0x03, 0x04, 0x05, 0x06, 'R', 'u', 'v', ' '});
    e.i32(8, 300001);
    e.i32(12, 1031);
    e.i32(16, 101);
    e.i32(20, 100);
    e.i32(208, 0);
    e.i32(212, 2);
    e.i32(216, 1);
    e.i32(220, 1);
    // Seven consecutive integers, at 224, 228 and so on up to 248, all default to 1.
    for (std::size_t offset = 224; offset <= 248; offset += 4) {
        e.i32(offset, 1);
    }
    e.i32(252, 0);
    e.i32(256, 1);
    e.i32(292, 8);
    e.i32(296, 1);
    e.i32(300, 1);
    e.i32(304, 0);
    e.f64(308, 11.0);
    e.f64(316, 14.0);
    e.f64(324, 0.15);
    e.f64(332, 0.0);
    e.f64(340, 0.0);
    e.f64(348, 0.0);
    e.f64(356, 100.0);
    e.f64(364, 0.00001);
    e.f64(372, 0.0);
    e.f64(380, 0.00001);
    e.f64(388, 0.0);
    e.f64(396, 0.0);
    e.i32(404, 101);
    e.i32(408, 401);
    e.i32(412, 2);
    e.i32(416, 0);
    e.i32(420, 0);
    e.i32(424, 0);
    e.f64(428, 0.85);
    e.f64(436, 0.83);
    e.f64(444, 0.5);
    e.f64(452, 2.5);
    e.f64(460, 0.03);
    e.f64(468, 1.0);
    e.f64(476, 1.3);
    e.f64(484, 0.0);
    e.f64(492, 1.5);
    e.i32(500, 0);
    e.i32(504, 0);
    e.i32(580, 2);

    // Start from garbage so that reserved ranges left unwritten would show.
    DocumentBlock block;
    std::memset(&block, 0xAB, sizeof block);
    DocumentBlockDefaults(block);

    // The copy below takes sizeof block bytes, so this array and the one in ExpectedBytes have to
    // change together with the size of the block.
    std::array<uint8_t, 628> actual{};
    std::memcpy(actual.data(), &block, sizeof block);
    for (std::size_t i = 0; i < actual.size(); ++i) {
        // The assertion ends the test at the first mismatch, because a field of the wrong width
        // shifts what follows and would bury the cause under hundreds of further differences.
        ASSERT_EQ(actual[i], e.bytes[i]) << "first difference at byte " << i;
    }
}

class ValueExchange : public ::testing::Test {
protected:
    // Both regions are global and keep what an earlier test stored, so each test starts by zeroing
    // them. The interface defaults come after the interface reset, which would otherwise wipe
    // them; the graphic window count of 15 read in OneWayCodes comes from them.
    void SetUp() override {
        ResetInterfaceRegion();
        InterfaceRegionDefaults();
        ResetDocumentRegion();
    }
    // Reads the flag through the exchange itself. The start value -1 is neither 0 nor 1, so a load
    // that wrote nothing would fail whichever state the caller expects.
    int32_t cleanFlag() {
        int32_t flag = -1;
        LoadValueGV(&flag, gv::CleanFlag);
        return flag;
    }
    test::ScriptedDialogs dialogs;
};

struct TwoWayCode {
    int32_t code;
    std::size_t width;
};

// Code 12 is the print font; the other nineteen are the unit records, in the order in which
// UnitRecords walks them. Widths are in bytes.
const TwoWayCode TwoWayCodes[] = {
    {12, 60},    {1000, 120}, {1100, 112}, {1400, 120}, {1001, 112}, {1101, 112}, {1102, 112},
    {1103, 112}, {1104, 112}, {1105, 112}, {1106, 112}, {1401, 112}, {1402, 112}, {1403, 112},
    {1404, 112}, {1405, 112}, {1406, 112}, {1407, 112}, {1408, 112}, {1410, 112},
};

// Gives each code of the table its own recognisable bytes: code 12 starts 85, 98, 111, and code
// 1100 starts at 7701 mod 256 = 21. No two codes of the table share a first byte, so a record
// fetched from a neighbour's place is noticed.
std::vector<uint8_t> patternFor(int32_t code, std::size_t width) {
    std::vector<uint8_t> bytes(width);
    for (std::size_t i = 0; i < width; ++i) {
        bytes[i] = static_cast<uint8_t>(code * 7 + static_cast<int32_t>(i) * 13 + 1);
    }
    return bytes;
}

// Every record is stored first and fetched afterwards, so that overlapping fields or a
// wrong width would spoil a neighbour; guard bytes catch a fetch wider than the field.
TEST_F(ValueExchange, EveryTwoWayCodeRoundTripsItsWidthAndStoresClearTheCleanFlag) {
    for (const TwoWayCode& c : TwoWayCodes) {
        // Set again before each store, so that every code has to clear the flag itself and cannot
        // profit from the store before it.
        Document().cleanFlag = 1;
        std::vector<uint8_t> value = patternFor(c.code, c.width);
        StoreValueGV(value.data(), c.code);
        EXPECT_EQ(cleanFlag(), 0) << c.code;
    }
    for (const TwoWayCode& c : TwoWayCodes) {
        Document().cleanFlag = 1;
        // Eight guard bytes of 0xEE follow the value; the inner loop below expects them untouched.
        std::vector<uint8_t> fetched(c.width + 8, 0xEE);
        // Here the sign picks the direction: a positive code stores and a negative one fetches.
        // StoreValueGV and LoadValueGV fix the direction by their name instead.
        LoadStoreValueGV(fetched.data(), -c.code);
        const std::vector<uint8_t> expected = patternFor(c.code, c.width);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), fetched.begin())) << c.code;
        for (std::size_t i = c.width; i < fetched.size(); ++i) {
            EXPECT_EQ(fetched[i], 0xEE) << c.code << " wrote past its width";
        }
        EXPECT_EQ(cleanFlag(), 1) << "a fetch of " << c.code << " changed the clean flag";
    }
}

// The signs are deliberately the reverse of what LoadStoreValueGV would need: -12 still stores and
// 12 still loads. The last check looks into the region directly, since a matching round trip alone
// would not show where the bytes went.
TEST_F(ValueExchange, StoreAndLoadTakeTheCodeWhateverItsSign) {
    std::vector<uint8_t> font = patternFor(12, 60);
    StoreValueGV(font.data(), -12);
    std::vector<uint8_t> back(60);
    LoadValueGV(back.data(), 12);
    EXPECT_EQ(back, font);
    EXPECT_EQ(std::memcmp(Interface().printFont.data(), font.data(), 60), 0);
}

TEST_F(ValueExchange, OneWayCodes) {
    Document().cleanFlag = 1;
    int32_t owner = 4711;
    StoreValueGV(&owner, gv::OwnerWindow);
    EXPECT_EQ(Interface().ownerWindow, 4711);
    int32_t messageFile = 17;
    StoreValueGV(&messageFile, gv::MessageFile);
    EXPECT_EQ(Interface().MessageFile, 17);
    // Unlike the two-way codes, these two stores leave the clean flag at 1: the values live in the
    // interface region and do not change the document.
    EXPECT_EQ(cleanFlag(), 1);

    int32_t windows = 0;
    LoadValueGV(&windows, gv::GraphicWindowCount);
    EXPECT_EQ(windows, 15);

    Document().resultsState = 6;
    int32_t results = 0;
    LoadValueGV(&results, gv::ResultsState);
    EXPECT_EQ(results, 6);
    Document().cleanFlag = 0;
    EXPECT_EQ(cleanFlag(), 0);
}

TEST_F(ValueExchange, UnknownCodesAndWrongDirectionsStop) {
    // Larger than the widest record of 120 bytes, so a code accepted by mistake would still stay
    // inside the buffer.
    std::array<uint8_t, 256> buffer{};
    // Several values sit right beside accepted codes, such as 11, 999, 1002, 1107 and 1411, and
    // 1409 is the gap between 1408 and 1410. Others, such as 2 and -13, are refused because of
    // their direction.
    for (int32_t code :
         {-1,    2,    3,    4,     -13,  0,    5,    -5,   11,   14,   999,       1200,
          -1200, 1300, 1409, -1409, 1500, 1601, 1602, 1107, 1411, 1002, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(code);
        EXPECT_FATAL_STOP(LoadStoreValueGV(buffer.data(), code), "LoadStoreValueGV");
    }
    EXPECT_FATAL_STOP(StoreValueGV(buffer.data(), -2), "LoadStoreValueGV");
    EXPECT_FATAL_STOP(LoadValueGV(buffer.data(), 1), "LoadStoreValueGV");
    EXPECT_FATAL_STOP(LoadValueGV(buffer.data(), 13), "LoadStoreValueGV");
    // INT32_MIN has no positive counterpart in 32 bits, so a sign change cannot turn it into a
    // usable code. The stop is expected under the name LoadStoreValueGV for the two wrappers as
    // well.
    EXPECT_FATAL_STOP(StoreValueGV(buffer.data(), INT32_MIN), "LoadStoreValueGV");
}

TEST(UnitRecords, LieInTheirFixedOrderWithTheirSizes) {
    // Advances by the size of each record, so the records must lie without gaps: 1000 at 0, 1100
    // at 120, 1400 at 232, 1001 at 352. Two records of 120 bytes and seventeen of 112 make 2144,
    // which must be exactly the size of the array.
    std::byte* expected = Interface().unitRecords.data();
    for (int32_t code : {1000, 1100, 1400, 1001, 1101, 1102, 1103, 1104, 1105, 1106, 1401, 1402,
                         1403, 1404, 1405, 1406, 1407, 1408, 1410}) {
        EXPECT_EQ(UnitRecordBytes(code), expected) << code;
        const int32_t size = code == 1000 || code == 1400 ? 120 : 112;
        EXPECT_EQ(UnitRecordSize(code), size) << code;
        expected += size;
    }
    EXPECT_EQ(expected, Interface().unitRecords.data() + Interface().unitRecords.size());
    // Codes without a record yield null and size 0 instead of a stop. -1000 is among them, so the
    // sign is not dropped here.
    for (int32_t code : {0, 1200, 1300, 1409, 1500, 1601, 1602, -1000}) {
        EXPECT_EQ(UnitRecordBytes(code), nullptr) << code;
        EXPECT_EQ(UnitRecordSize(code), 0) << code;
    }
}

TEST(Regions, InterfaceDefaults) {
    ResetInterfaceRegion();
    // Filled with 'x' so that the defaults have to write all eight bytes; copying just the three
    // letters would leave garbage in the padding.
    std::memset(Interface().productAcronym, 'x', sizeof Interface().productAcronym);
    InterfaceRegionDefaults();
    const InterfaceRegion& in = Interface();
    EXPECT_EQ(in.graphicWindowCount, 15);
    EXPECT_EQ(in.programVersion, 1031);
    EXPECT_EQ(in.documentFormat, 101);
    EXPECT_EQ(in.fileVersion, 100);
    EXPECT_EQ(std::memcmp(in.productTag, "Ruv ", 4), 0);
    EXPECT_EQ(std::memcmp(in.productAcronym, "Ruv\0\0\0\0\0", 8), 0);
}

// At namespace scope because the registered resets are plain functions without arguments, which
// have no other place to record their calls.
int firstResetCalls = 0;
int secondResetCalls = 0;
std::vector<int> resetOrder;
void firstReset() {
    ++firstResetCalls;
    resetOrder.push_back(1);
}
void secondReset() {
    ++secondResetCalls;
    resetOrder.push_back(2);
}

TEST(Regions, DocumentResetZeroesAndRunsEachRegisteredResetOnce) {
    RegisterDocumentReset(firstReset);
    RegisterDocumentReset(secondReset);
    // The second registration of firstReset must neither make it run twice nor move it behind
    // secondReset, hence one call each and the order 1, 2.
    RegisterDocumentReset(firstReset);
    Document().cleanFlag = 1;
    Document().block.CalcMethod = 2;
    Document().storeCache.spanCount = 3;
    Document().steelSpecificWeight = 1.0;
    Interface().PrintSelection[4] = 1;
    // Cleared after the registrations and right before the reset, so that the counts belong to
    // that one call.
    firstResetCalls = secondResetCalls = 0;
    resetOrder.clear();

    ResetDocumentRegion();

    EXPECT_EQ(firstResetCalls, 1);
    EXPECT_EQ(secondResetCalls, 1);
    EXPECT_EQ(resetOrder, (std::vector<int>{1, 2}));
    EXPECT_EQ(Document().cleanFlag, 0);
    EXPECT_EQ(Document().block.CalcMethod, 0);
    EXPECT_EQ(Document().storeCache.spanCount, 0);
    EXPECT_EQ(Document().steelSpecificWeight, 0.0);
    EXPECT_EQ(Interface().PrintSelection[4], 1) << "the print selection survives documents";

    // Resetting and filling in defaults are separate steps: after the reset the specific weight is
    // 0.0, and this call then sets it to 77000.0.
    DocumentRegionDefaults();
    EXPECT_EQ(Document().steelSpecificWeight, 77000.0);
    EXPECT_EQ(Document().newSpanLength, 4.44);
}

TEST(Regions, StartupFlagIsAlwaysSet) {
    int32_t flag = 0;
    GetStartupFlag(flag);
    EXPECT_EQ(flag, 1);
}

} // namespace
} // namespace ruv
