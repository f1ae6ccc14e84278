// Golden bytes of the records that reach the document file: each record is filled through its
// struct with distinct values and compared with bytes laid out by hand at the documented
// offsets, so a wrong offset, width or order of a field fails.
#include "core/records/ControlSizeType.h"
#include "core/records/LoadRecords.h"
#include "core/records/MaterialRecord.h"
#include "core/records/ModelRecords.h"
#include "core/records/RebarDesignParams.h"
#include "core/records/RebarRecord.h"
#include "core/records/SectionRecord.h"
#include "core/records/SpanRecord.h"
#include "core/records/StirrupRecord.h"
#include "core/records/TitleBlock.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <vector>

namespace ruv {
namespace {

// Expected bytes of a record, written little-endian at given offsets.
class Golden {
public:
    // Every byte starts at zero, so a field that a test leaves unset is expected to be zero, as it
    // is in the value-initialised records.
    explicit Golden(std::size_t size) : bytes_(size, 0) {}

    // at() throws when the offset lies past the size given to the constructor, so a mistyped
    // expected offset fails the test instead of writing outside the buffer.
    void U8(std::size_t offset, uint8_t value) { bytes_.at(offset) = value; }
    // Going through uint32_t makes the widening to 64 bits add zeros rather than copies of the
    // sign bit; Put then stores the low 4 bytes.
    void I32(std::size_t offset, int32_t value) { Put(offset, static_cast<uint32_t>(value), 4); }
    // bit_cast keeps the 64-bit pattern of the double. An ordinary conversion would turn 1002.25
    // into the integer 1002.
    void F64(std::size_t offset, double value) { Put(offset, std::bit_cast<uint64_t>(value), 8); }
    void Unit(std::size_t offset, char16_t value) { Put(offset, value, 2); }

    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    // Stores the low width bytes of value, lowest first. Shifting the value instead of copying its
    // memory makes the result independent of the host's byte order: 0x01040302 with width 4 gives
    // 02 03 04 01.
    void Put(std::size_t offset, uint64_t value, int width) {
        for (int i = 0; i < width; ++i) {
            bytes_.at(offset + static_cast<std::size_t>(i)) =
                static_cast<uint8_t>(value >> (8 * i));
        }
    }
    std::vector<uint8_t> bytes_;
};

// Compares the raw memory of a record with the expected bytes and names the first difference. It
// returns an AssertionResult so that EXPECT_TRUE prints that message. Record must be trivially
// copyable, because its bytes are taken with memcpy.
template <typename Record>
::testing::AssertionResult MatchesGolden(const Record& record, const Golden& golden) {
    const std::vector<uint8_t>& expected = golden.bytes();
    // The sizes are compared first because the loop below indexes both buffers with one counter.
    // Padding added by the compiler already shows up here as a larger sizeof.
    if (expected.size() != sizeof(Record)) {
        return ::testing::AssertionFailure()
               << "record has " << sizeof(Record) << " bytes, expected " << expected.size();
    }
    std::vector<uint8_t> actual(sizeof(Record));
    std::memcpy(actual.data(), &record, sizeof(Record));
    for (std::size_t i = 0; i < actual.size(); ++i) {
        // Bytes are compared rather than fields, so a value stored in the right field but at the
        // wrong offset is still caught.
        if (actual[i] != expected[i]) {
            // The int{} conversions make the stream print numbers; a uint8_t would be written as a
            // character.
            return ::testing::AssertionFailure()
                   << "first difference at byte " << i << ": " << int{actual[i]} << " instead of "
                   << int{expected[i]};
        }
    }
    return ::testing::AssertionSuccess();
}

// Distinct values: no two fields of a test share one, and no value has equal halves.
double Real(int n) {
    // Equals 1000 + 1.125 * n, which a double holds exactly for the small n used here, so the byte
    // comparison meets no rounding. Real(2) is 1002.25.
    return 1000.0 + n + 0.125 * n;
}
int32_t Int(int n) {
    // Adds n to both 16-bit halves, which start at 0x0102 and 0x0300 and so stay different. Int(2)
    // is 0x01040302.
    return 0x01020300 + n * 0x00010001;
}
char16_t Unit16(int n) {
    // The high byte is never zero for the n used here, so a text stored with one byte per
    // character would not match. Unit16(1) is 0x4101, stored as 01 41.
    return static_cast<char16_t>(0x4100 + n);
}

TEST(Records, SpanRecordWithItsSectionGolden) {
    SpanRecord r{};
    // The layout has no padding: the double at 4 follows a 4-byte integer directly, where natural
    // alignment could move it to 8. The last text starts at 540 and takes 128 bytes, which gives
    // 668.
    Golden g(668);
    r.flags = Int(1);
    g.I32(0, Int(1));
    r.length = Real(2);
    g.F64(4, Real(2));
    r.guardCoefficient = Real(3);
    g.F64(12, Real(3));
    for (int i = 0; i < 6; ++i) {
        // Six doubles from 20 end at 68, exactly where the nested section starts.
        r.extraGeometry[i] = Real(10 + i);
        g.F64(20 + 8 * i, Real(10 + i));
    }
    // The section at +68, with its own offsets.
    for (int i = 0; i < 64; ++i) {
        // Each text holds 64 two-byte units, so the description starts 128 bytes after the name.
        // Its values start at 100 to stay apart from those of the name.
        r.section.name[i] = Unit16(i);
        g.Unit(68 + 0 + 2 * i, Unit16(i));
        r.section.description[i] = Unit16(100 + i);
        g.Unit(68 + 128 + 2 * i, Unit16(100 + i));
    }
    r.section.SectionType = SectionRecord::TypeInvertedT;
    // The type code is written as a number, so renumbering the constant fails here even though the
    // struct itself would still be consistent.
    g.I32(68 + 256, 1105);
    r.section.reserved = Int(4);
    g.I32(68 + 260, Int(4));
    r.section.valueCount = Int(5);
    g.I32(68 + 264, Int(5));
    for (int i = 0; i < 20; ++i) {
        // Twenty doubles from 268 end at 428, the size of SectionRecord, so the next field of the
        // span lies at 68 + 428 = 496.
        r.section.values[i] = Real(20 + i);
        g.F64(68 + 268 + 8 * i, Real(20 + i));
    }
    r.support = SpanRecord::SupportBeam << SpanRecord::SupportTypeShift;
    g.I32(496, 4); // type 2 in bits 1-3
    r.reductionCoefficient = Real(50);
    g.F64(500, Real(50));
    r.supportTransverseWidth = Real(51);
    g.F64(508, Real(51));
    r.supportWidth = Real(52);
    g.F64(516, Real(52));
    r.supportOffset = Real(53);
    g.F64(524, Real(53));
    r.supportHeight = Real(54);
    g.F64(532, Real(54));
    for (int i = 0; i < 64; ++i) {
        // Starting at 200 keeps this text clear of the section's name (0 to 63) and description
        // (100 to 163).
        r.supportLabel[i] = Unit16(200 + i);
        g.Unit(540 + 2 * i, Unit16(200 + i));
    }
    EXPECT_TRUE(MatchesGolden(r, g));
}

TEST(Records, SectionRecordGolden) {
    SectionRecord r{};
    Golden g(428);
    // Here just the first and last unit of each text are set. The rest must stay zero, and the
    // last unit at 126 shows that the name ends right before the description at 128.
    r.name[0] = u'T';
    g.Unit(0, u'T');
    r.name[63] = Unit16(1);
    g.Unit(126, Unit16(1));
    r.description[0] = Unit16(2);
    g.Unit(128, Unit16(2));
    r.description[63] = Unit16(3);
    g.Unit(254, Unit16(3));
    r.SectionType = SectionRecord::TypeT;
    g.I32(256, 1104);
    // The six flanged values are the slots set by name below; the count is an ordinary field and
    // does not limit the array, which keeps all 20 slots.
    r.valueCount = SectionRecord::FlangedValueCount;
    g.I32(264, 6);
    // The named indexes are checked through their offsets: ValueXo must be slot 0 at 268, and
    // ValueHal slot 5 at 268 + 5 * 8 = 308.
    r.values[SectionRecord::ValueXo] = Real(1);
    g.F64(268, Real(1));
    r.values[SectionRecord::ValueYo] = Real(2);
    g.F64(276, Real(2));
    r.values[SectionRecord::ValueB] = Real(3);
    g.F64(284, Real(3));
    r.values[SectionRecord::ValueH] = Real(4);
    g.F64(292, Real(4));
    r.values[SectionRecord::ValueBan] = Real(5);
    g.F64(300, Real(5));
    r.values[SectionRecord::ValueHal] = Real(6);
    g.F64(308, Real(6));
    // The last slot lies at 268 + 19 * 8 = 420 and ends at 428, which fixes the array at 20
    // values. The slots between stay zero.
    r.values[19] = Real(7);
    g.F64(420, Real(7));
    EXPECT_TRUE(MatchesGolden(r, g));
}

TEST(Records, MaterialRecordGolden) {
    MaterialRecord r{};
    Golden g(572);
    for (int i = 0; i < 64; ++i) {
        r.name[i] = Unit16(i);
        g.Unit(2 * i, Unit16(i));
        r.description[i] = Unit16(100 + i);
        g.Unit(128 + 2 * i, Unit16(100 + i));
    }
    for (int i = 0; i < 3; ++i) {
        // Reserved integers are filled too, so they keep their 12 bytes and the stresses after
        // them stay at 268.
        r.reserved[i] = Int(i);
        g.I32(256 + 4 * i, Int(i));
    }
    for (int i = 0; i < 12; ++i) {
        // Twelve doubles from 268 end at 364, where the limit state values begin; 26 more reach
        // 572, the record size.
        r.allowableStress[i] = Real(10 + i);
        g.F64(268 + 8 * i, Real(10 + i));
    }
    for (int i = 0; i < 26; ++i) {
        r.limitState[i] = Real(30 + i);
        g.F64(364 + 8 * i, Real(30 + i));
    }
    EXPECT_TRUE(MatchesGolden(r, g));
}

TEST(Records, RebarDesignParamsGolden) {
    RebarDesignParams r{};
    Golden g(136);
    // The option codes are compared with plain numbers because a saved file holds the numbers:
    // changing a constant would alter the meaning of existing documents.
    r.topBars = RebarDesignParams::BarsPassing;
    g.I32(0, 2);
    r.bottomBars = RebarDesignParams::BarsInterrupted;
    g.I32(4, 4);
    // Two options share one integer: BarsPassing is 2, and combining it with WebStructural gives
    // 3.
    r.webBars = RebarDesignParams::BarsPassing | RebarDesignParams::WebStructural;
    g.I32(8, 3);
    // The combined value 18 has the bits 16 and 2 set.
    r.hairpins = RebarDesignParams::HairpinShortBent | RebarDesignParams::HairpinStraight;
    g.I32(12, 18);
    r.joistScheme = RebarDesignParams::JoistSchemeInterrupted;
    g.I32(16, 15);
    r.topDiameter = Real(1);
    g.F64(20, Real(1));
    r.bottomDiameter = Real(2);
    g.F64(28, Real(2));
    r.webDiameter = Real(3);
    g.F64(36, Real(3));
    r.hairpinDiameter = Real(4);
    g.F64(44, Real(4));
    r.joistSupportDiameter = Real(5);
    g.F64(52, Real(5));
    r.group14Diameter = Real(6);
    g.F64(60, Real(6));
    r.joistShortDiameter = Real(7);
    g.F64(68, Real(7));
    r.joistLongDiameter = Real(8);
    g.F64(76, Real(8));
    r.stirrupsToDesign = RebarDesignParams::StirrupOuterWeb | RebarDesignParams::StirrupFlange;
    g.I32(84, 10);
    // The field holds a code and not a number of zones: ZonesFive is stored as 3.
    r.stirrupZones = RebarDesignParams::ZonesFive;
    g.I32(88, 3);
    for (int i = 0; i < 3; ++i) {
        // These are arbitrary layout values, not meaningful stirrup types. The three types are
        // stored together before the three diameters, not as pairs: 92 + 3 * 4 = 104.
        r.stirrupTypes[i] = Int(i);
        g.I32(92 + 4 * i, Int(i));
        r.stirrupDiameters[i] = Real(10 + i);
        g.F64(104 + 8 * i, Real(10 + i));
    }
    r.maxStirrupSpacing = Real(20);
    g.F64(128, Real(20));
    EXPECT_TRUE(MatchesGolden(r, g));
}

TEST(Records, RebarRecordGolden) {
    RebarRecord r{};
    Golden g(1288);
    for (int i = 0; i < 16; ++i) {
        // The label has 16 units, or 32 bytes, unlike the 64-unit names of the other records, so
        // the integers start at 32.
        r.label[i] = Unit16(i);
        g.Unit(2 * i, Unit16(i));
    }
    r.shape = Int(1);
    g.I32(32, Int(1));
    r.dimensionCount = Int(2);
    g.I32(36, Int(2));
    r.vertexCount = Int(3);
    g.I32(40, Int(3));
    r.pointCount = Int(4);
    g.I32(44, Int(4));
    r.barCount = Int(5);
    g.I32(48, Int(5));
    // Bottom edge, span middle, bar end, drawing only.
    r.positionCodes =
        (RebarRecord::VerticalOriginBottom << RebarRecord::VerticalOriginShift) |
        (RebarRecord::LongitudinalOriginMiddle << RebarRecord::LongitudinalOriginShift) |
        (RebarRecord::ReferenceBarEnd << RebarRecord::ReferencePointShift) |
        (RebarRecord::KindDrawingOnly << RebarRecord::KindShift);
    // Each of the four codes is 2, so the factors 2, 16, 128 and 65536 fix the shifts at 1, 4, 7
    // and 16. The sum is 131364.
    g.I32(52, 2 * 2 + 2 * 16 + 2 * 128 + 2 * 65536);
    r.transverseReferenceSpan = Int(6);
    g.I32(56, Int(6));
    r.longitudinalReferenceSpan = Int(7);
    g.I32(60, Int(7));
    r.diameter = Real(1);
    g.F64(64, Real(1));
    r.verticalDistance = Real(2);
    g.F64(72, Real(2));
    r.longitudinalDistance = Real(3);
    g.F64(80, Real(3));
    r.originY = Real(4);
    g.F64(88, Real(4));
    r.originZ = Real(5);
    g.F64(96, Real(5));
    r.startNotCounted = Real(6);
    g.F64(104, Real(6));
    r.startAnchorage = Real(7);
    g.F64(112, Real(7));
    r.endNotCounted = Real(8);
    g.F64(120, Real(8));
    r.endAnchorage = Real(9);
    g.F64(128, Real(9));
    for (int i = 0; i < 9; ++i) {
        // Nine doubles from 136 end at 208, and the 19 transverse positions after them end at 360,
        // where the drawing codes start.
        r.dimensions[i] = Real(10 + i);
        g.F64(136 + 8 * i, Real(10 + i));
    }
    for (int i = 0; i < 19; ++i) {
        r.transversePositions[i] = Real(20 + i);
        g.F64(208 + 8 * i, Real(20 + i));
    }
    for (int i = 0; i < 64; ++i) {
        r.drawingCodes[i] = Unit16(100 + i);
        g.Unit(360 + 2 * i, Unit16(100 + i));
    }
    for (int i = 0; i < 16; ++i) {
        // Sixteen integers from 488 end at 552. The placed segments that follow have room for 20
        // codes, so the two arrays differ in length.
        r.segmentCodes[i] = Int(10 + i);
        g.I32(488 + 4 * i, Int(10 + i));
    }
    for (int i = 0; i < 20; ++i) {
        // The placed segments are kept as five parallel arrays of 20, not as an array of structs.
        // The codes take 80 bytes and each array of doubles 160, hence the starts 552, 632, 792,
        // 952 and 1112.
        r.placedSegmentCodes[i] = Int(30 + i);
        g.I32(552 + 4 * i, Int(30 + i));
        r.placedY[i] = Real(100 + i);
        g.F64(632 + 8 * i, Real(100 + i));
        r.placedZ[i] = Real(200 + i);
        g.F64(792 + 8 * i, Real(200 + i));
        r.developedLength[i] = Real(300 + i);
        g.F64(952 + 8 * i, Real(300 + i));
        r.effectiveness[i] = Real(400 + i);
        g.F64(1112 + 8 * i, Real(400 + i));
    }
    r.designGroup = Int(60);
    g.I32(1272, Int(60));
    r.designSpan = Int(61);
    g.I32(1276, Int(61));
    r.webLayer = Int(62);
    g.I32(1280, Int(62));
    for (int i = 0; i < 4; ++i) {
        // Nonzero bytes prove that the four reserved bytes exist at 1284 to 1287; they bring the
        // record to 1288.
        r.designReserved[i] = static_cast<uint8_t>(0xA1 + i);
        g.U8(1284 + static_cast<std::size_t>(i), static_cast<uint8_t>(0xA1 + i));
    }
    EXPECT_TRUE(MatchesGolden(r, g));
}

TEST(Records, StirrupRecordGolden) {
    StirrupRecord r{};
    Golden g(376);
    for (int i = 0; i < 16; ++i) {
        r.label[i] = Unit16(i);
        g.Unit(2 * i, Unit16(i));
    }
    r.shape = Int(1);
    g.I32(32, Int(1));
    r.dimensionCount = Int(2);
    g.I32(36, Int(2));
    r.zoneCount = Int(3);
    g.I32(40, Int(3));
    // The codes the stirrup design writes for a web stirrup: web, span start, structural.
    r.positionCodes =
        (StirrupRecord::PlacementWeb << StirrupRecord::PlacementShift) |
        (StirrupRecord::LongitudinalOriginStart << StirrupRecord::LongitudinalOriginShift) |
        (StirrupRecord::ZoneReferenceStart << StirrupRecord::ZoneReferenceShift) |
        (StirrupRecord::KindStructural << StirrupRecord::KindShift);
    // The four combined codes leave three bits set: 65536 + 16 + 4 = 65556.
    g.I32(44, 65556);
    r.transverseReferenceSpan = Int(4);
    g.I32(48, Int(4));
    r.longitudinalReferenceSpan = Int(5);
    g.I32(52, Int(5));
    r.diameter = Real(1);
    g.F64(56, Real(1));
    r.x = Real(2);
    g.F64(64, Real(2));
    r.y = Real(3);
    g.F64(72, Real(3));
    r.dz = Real(4);
    g.F64(80, Real(4));
    for (int i = 0; i < 3; ++i) {
        r.dimensions[i] = Real(10 + i);
        g.F64(88 + 8 * i, Real(10 + i));
    }
    for (int i = 0; i < 5; ++i) {
        // The arrays for the five zones are not adjacent: lengths and spacings come before the
        // drawing codes, while the station numbers lie after designSpan, from 328. Separate value
        // ranges reveal any swap between them.
        r.zoneLengths[i] = Real(20 + i);
        g.F64(112 + 8 * i, Real(20 + i));
        r.zoneSpacings[i] = Real(30 + i);
        g.F64(152 + 8 * i, Real(30 + i));
        r.zoneFirstStation[i] = Int(20 + i);
        g.I32(328 + 4 * i, Int(20 + i));
        r.zoneStationCount[i] = Int(30 + i);
        g.I32(348 + 4 * i, Int(30 + i));
    }
    for (int i = 0; i < 64; ++i) {
        r.drawingCodes[i] = Unit16(100 + i);
        g.Unit(192 + 2 * i, Unit16(100 + i));
    }
    // The flange kind is stored as 3 and sits between the drawing codes, which end at 320, and the
    // design span at 324.
    r.designKind = StirrupRecord::DesignFlange;
    g.I32(320, 3);
    r.designSpan = Int(6);
    g.I32(324, Int(6));
    // The area comes last, after the station counts, which end at 348 + 5 * 4 = 368.
    r.stirrupArea = Real(40);
    g.F64(368, Real(40));
    EXPECT_TRUE(MatchesGolden(r, g));
}

TEST(Records, LoadRowsGolden) {
    {
        LoadConditionRecord r{};
        Golden g(256);
        for (int i = 0; i < 128; ++i) {
            r.description[i] = Unit16(i);
            g.Unit(2 * i, Unit16(i));
        }
        EXPECT_TRUE(MatchesGolden(r, g)) << "LoadConditionRecord";
    }
    {
        // Values are given by position in this and several of the blocks below, so the bytes pin
        // the width and offset of each slot in turn.
        AccelerationRatioRow r{Real(1), Real(2)};
        Golden g(16);
        g.F64(0, Real(1));
        g.F64(8, Real(2));
        EXPECT_TRUE(MatchesGolden(r, g)) << "AccelerationRatioRow";
    }
    {
        // The integer is followed directly by the first double at 4, so the row takes 4 + 3 * 8 =
        // 28 bytes; with natural alignment it could grow to 32.
        NodeLoadRow r{Int(1), Real(1), Real(2), Real(3)};
        Golden g(28);
        g.I32(0, Int(1));
        g.F64(4, Real(1));
        g.F64(12, Real(2));
        g.F64(20, Real(3));
        EXPECT_TRUE(MatchesGolden(r, g)) << "NodeLoadRow";
    }
    {
        MemberLoadRow r{};
        r.memberCode = Int(1);
        // The four codes take one byte each and together fill 4 to 7, so the doubles start at 8.
        // Widening one of them would move all the values after it.
        r.reference = MemberLoadRow::ReferenceRelative;
        r.direction = MemberLoadRow::DirectionXX;
        r.type = MemberLoadRow::TypeLinear;
        r.mode = MemberLoadRow::ModeFromTo;
        r.z1 = Real(1);
        r.z2 = Real(2);
        r.q1 = Real(3);
        r.q2 = Real(4);
        Golden g(40);
        g.I32(0, Int(1));
        g.U8(4, 2);
        g.U8(5, 4);
        g.U8(6, 3);
        g.U8(7, 2);
        g.F64(8, Real(1));
        g.F64(16, Real(2));
        g.F64(24, Real(3));
        g.F64(32, Real(4));
        EXPECT_TRUE(MatchesGolden(r, g)) << "MemberLoadRow";
    }
    {
        // Has the same shape as NodeLoadRow, 28 bytes, but other values.
        NodeSettlementRow r{Int(2), Real(4), Real(5), Real(6)};
        Golden g(28);
        g.I32(0, Int(2));
        g.F64(4, Real(4));
        g.F64(12, Real(5));
        g.F64(20, Real(6));
        EXPECT_TRUE(MatchesGolden(r, g)) << "NodeSettlementRow";
    }
    {
        SpringDistortionRow r{Int(3), Real(7), Real(8), Real(9)};
        Golden g(28);
        g.I32(0, Int(3));
        g.F64(4, Real(7));
        g.F64(12, Real(8));
        g.F64(20, Real(9));
        EXPECT_TRUE(MatchesGolden(r, g)) << "SpringDistortionRow";
    }
    {
        MemberDistortionRow r{Int(4), Real(10), Real(11)};
        Golden g(20);
        g.I32(0, Int(4));
        g.F64(4, Real(10));
        g.F64(12, Real(11));
        EXPECT_TRUE(MatchesGolden(r, g)) << "MemberDistortionRow";
    }
    // Three conditions: 3 x 8 coefficient bytes, then the 256-byte description.
    EXPECT_EQ(association::DescriptionOffset(3), 24);
    // The row size depends on the number of conditions, so it is computed by a function instead of
    // taken from sizeof. The description closes the row: 24 + 256 = 280.
    EXPECT_EQ(association::RowSize(3), 280);
}

TEST(Records, ModelRowsGolden) {
    {
        NodeRecord r{Int(1), Real(1), Real(2)};
        Golden g(20);
        g.I32(0, Int(1));
        g.F64(4, Real(1));
        g.F64(12, Real(2));
        EXPECT_TRUE(MatchesGolden(r, g)) << "NodeRecord";
    }
    {
        NodeRestraint r{Int(1), Int(2), Int(3), Int(4)};
        Golden g(16);
        g.I32(0, Int(1));
        g.I32(4, Int(2));
        g.I32(8, Int(3));
        g.I32(12, Int(4));
        EXPECT_TRUE(MatchesGolden(r, g)) << "NodeRestraint";
    }
    {
        SpringRecord r{Int(1), Int(2), Int(3), Int(4), Int(5)};
        Golden g(20);
        for (int i = 0; i < 5; ++i) {
            // The offset and the value advance together: the fifth integer, i = 4, is at 16 and
            // holds Int(5).
            g.I32(4 * static_cast<std::size_t>(i), Int(1 + i));
        }
        EXPECT_TRUE(MatchesGolden(r, g)) << "SpringRecord";
    }
    {
        SpringConstants r{Int(1), Real(1), Real(2), Real(3)};
        Golden g(28);
        g.I32(0, Int(1));
        g.F64(4, Real(1));
        g.F64(12, Real(2));
        g.F64(20, Real(3));
        EXPECT_TRUE(MatchesGolden(r, g)) << "SpringConstants";
    }
    {
        MemberRecord r{Int(1), Int(2), Int(3), Int(4), Int(5), Int(6), Int(7)};
        Golden g(28);
        for (int i = 0; i < 7; ++i) {
            g.I32(4 * static_cast<std::size_t>(i), Int(1 + i));
        }
        EXPECT_TRUE(MatchesGolden(r, g)) << "MemberRecord";
    }
    {
        MemberProps r{Int(1), Real(1), Real(2), Real(3), Real(4), Real(5), Real(6), Real(7)};
        // One integer and seven unaligned doubles: 4 + 7 * 8 = 60.
        Golden g(60);
        g.I32(0, Int(1));
        g.F64(4, Real(1));
        g.F64(12, Real(2));
        g.F64(20, Real(3));
        g.F64(28, Real(4));
        g.F64(36, Real(5));
        g.F64(44, Real(6));
        g.F64(52, Real(7));
        EXPECT_TRUE(MatchesGolden(r, g)) << "MemberProps";
    }
}

TEST(Records, TitleBlockHeadingGolden) {
    TitleBlockHeading r{};
    Golden g(336);
    for (int t = 0; t < 7; ++t) {
        for (int i = 0; i < 24; ++i) {
            // Numbering runs on across the seven texts, so no unit repeats and exchanged texts
            // would differ. Each text takes 48 bytes; the last unit, t = 6 and i = 23, is at 288 +
            // 46 = 334.
            r.texts[t][i] = Unit16(t * 24 + i);
            g.Unit(static_cast<std::size_t>(48 * t + 2 * i), Unit16(t * 24 + i));
        }
    }
    EXPECT_TRUE(MatchesGolden(r, g));
}

TEST(Records, TitleBlockTextGolden) {
    TitleBlockText r{};
    Golden g(712);
    for (int i = 0; i < 64; ++i) {
        // The four long lines are filled with consecutive ranges of 64 numbers, so each of their
        // 256 units is unique.
        r.projectLine1[i] = Unit16(i);
        g.Unit(0 + 2 * i, Unit16(i));
        r.projectLine2[i] = Unit16(64 + i);
        g.Unit(128 + 2 * i, Unit16(64 + i));
        r.titleLine1[i] = Unit16(128 + i);
        g.Unit(256 + 2 * i, Unit16(128 + i));
        r.titleLine2[i] = Unit16(192 + i);
        g.Unit(384 + 2 * i, Unit16(192 + i));
    }
    for (int i = 0; i < 24; ++i) {
        // Numbering continues from 256 after the long lines. The four short texts of 48 bytes run
        // from 512 to 704, where the scale starts.
        r.jobNumber[i] = Unit16(256 + i);
        g.Unit(512 + 2 * i, Unit16(256 + i));
        r.sheet[i] = Unit16(280 + i);
        g.Unit(560 + 2 * i, Unit16(280 + i));
        r.date[i] = Unit16(304 + i);
        g.Unit(608 + 2 * i, Unit16(304 + i));
        r.drawnBy[i] = Unit16(328 + i);
        g.Unit(656 + 2 * i, Unit16(328 + i));
    }
    r.drawingScale = 50.0;
    g.F64(704, 50.0);
    EXPECT_TRUE(MatchesGolden(r, g));
}

TEST(Records, SheetLayoutGolden) {
    SheetLayout r{};
    Golden g(184);
    r.flags = SheetLayout::FlagFrame;
    g.I32(0, 1);
    r.format = SheetLayout::FormatFree;
    g.I32(4, 11);
    r.width = Real(1);
    g.F64(8, Real(1));
    r.height = Real(2);
    g.F64(16, Real(2));
    for (int i = 0; i < 4; ++i) {
        r.margins[i] = Real(10 + i);
        g.F64(24 + 8 * i, Real(10 + i));
    }
    // k counts from 1 so that the values of each box start at a nonzero multiple of 10, while the
    // array index and the offset use k - 1.
    for (int k = 1; k <= 4; ++k) {
        r.boxes[k - 1].flags = Int(10 * k);
        r.boxes[k - 1].pageNumber = Int(10 * k + 1);
        // The added 100 keeps box values apart from the margins: without it the first box would
        // get Real(10), which margins[0] already has.
        r.boxes[k - 1].x = Real(10 * k + 100);
        r.boxes[k - 1].y = Real(10 * k + 101);
        r.boxes[k - 1].rotation = Real(10 * k + 102);
        // A box takes 2 * 4 + 3 * 8 = 32 bytes, and the first follows the margins at 56. The
        // second is at 88, and the fourth ends at 184, the record size.
        const std::size_t at = 56 + 32 * static_cast<std::size_t>(k - 1);
        g.I32(at, Int(10 * k));
        g.I32(at + 4, Int(10 * k + 1));
        g.F64(at + 8, Real(10 * k + 100));
        g.F64(at + 16, Real(10 * k + 101));
        g.F64(at + 24, Real(10 * k + 102));
    }
    EXPECT_TRUE(MatchesGolden(r, g));
}

TEST(ControlSizeType, RunsWithoutStopping) {
    test::ScriptedDialogs dialogs;
    ControlSizeType();
    // Passes when the check of the program's own record sizes has recorded no fatal stop.
    EXPECT_TRUE(dialogs.fatalStops.empty());
}

TEST(ControlSizeType, WrongSizeOrPositionStops) {
    test::ScriptedDialogs dialogs;
    // Each entry gives a name, a position in the list of expected sizes, and a size. Both sizes
    // agree with the golden tests above, so this call has to go through without a stop.
    const RecordSizeEntry good[] = {{"SpanRecord", 5, 668}, {"NodeRestraint", 9, 16}};
    ControlRecordSizes(good);
    // The first entry is correct and the second is 4 bytes short of the 376 in the stirrup test,
    // so the check has to go on past a matching entry to find it.
    const RecordSizeEntry wrongSize[] = {{"SpanRecord", 5, 668}, {"StirrupRecord", 7, 372}};
    EXPECT_FATAL_STOP(ControlRecordSizes(wrongSize), "ControlSizeType");
    // Position 17 has no expected size to compare with, and that must stop as well rather than be
    // skipped.
    const RecordSizeEntry beyondList[] = {{"Extra", 17, 40}};
    EXPECT_FATAL_STOP(ControlRecordSizes(beyondList), "ControlSizeType");
    // A negative position needs its own case, since a check against the upper end alone would let
    // -1 through to the lookup.
    const RecordSizeEntry beforeList[] = {{"Extra", -1, 96}};
    EXPECT_FATAL_STOP(ControlRecordSizes(beforeList), "ControlSizeType");
}

} // namespace
} // namespace ruv
