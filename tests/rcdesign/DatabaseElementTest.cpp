// Database elements: packed lengths and bytes typed from the element's layout, what survives
// a pack and an expand, and the refusal of elements that do not hold together.
#include "rcdesign/DatabaseElement.h"

#include "core/FileMemory.h"
#include "core/records/MaterialRecord.h"
#include "core/records/SectionRecord.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace ruv {
namespace {

// Copies the code units without a closing zero, so the field has to be zeroed beforehand. The
// records here get that from value-initialised vectors.
void putText(std::byte* field, const std::u16string& text) {
    std::memcpy(field, text.data(), text.size() * 2);
}

// Goes through memcpy because record offsets need not suit the type: the doubles start at byte
// 268, which is not a multiple of 8.
template <typename T> void putAt(std::byte* record, std::size_t offset, T value) {
    std::memcpy(record + offset, &value, sizeof value);
}

template <typename T> T getAt(const std::byte* record, std::size_t offset) {
    T value{};
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

// Writes the low byte first. The cast to unsigned keeps the shift a plain move of bits for
// negative values too.
void appendInt(std::vector<uint8_t>& bytes, int32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
    }
}

void appendDouble(std::vector<uint8_t>& bytes, double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i) {
        bytes.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    }
}

// A concrete "C25/30": Rck, fck, Ecm, gamma_c and the four strains, plus derived values that
// the element does not keep.
std::vector<std::byte> concreteC25() {
    // Value-initialised, so the description, the 12 bytes at 256 and the gaps between the blocks
    // are all zero.
    std::vector<std::byte> record(sizeof(MaterialRecord));
    putText(record.data(), u"C25/30");
    // Only the first six values are packed. The 7.0, 8.0 and 9.0 further on are markers that must
    // be gone after an expand.
    const double allowable[12] = {30e6, 31e9, 1.0, -9.75e6, 0.6e6, 0, 7.0, 8.0, 0, 0, 0, 9.0};
    std::memcpy(record.data() + 268, allowable, sizeof allowable);
    double limit[26] = {};
    limit[0] = 30e6;
    limit[1] = 25e6;
    limit[2] = 31e9;
    limit[3] = 1.5;
    limit[4] = 14.17e6; // derived
    limit[5] = 1.2e6;   // derived
    limit[6] = -0.002;
    limit[7] = -0.0035;
    limit[8] = -0.00175;
    limit[9] = -0.0035;
    limit[16] = 3.3; // derived, beyond the packed values
    limit[25] = 4.4;
    std::memcpy(record.data() + 364, limit, sizeof limit);
    return record;
}

TEST(DatabaseElement, ConcreteWithEmptyDescriptionPacksToTheBytesOfTheLayout) {
    const std::vector<std::byte> record = concreteC25();
    ByteWriter out;
    PackElement(record.data(), dbe::KindConcrete, out);
    // Name length, six units of name, description length, no description, the 12 bytes before the
    // values, then 6 and 16 doubles: 208 bytes. Lengths count bytes, not characters, hence 12 for
    // "C25/30".
    ASSERT_EQ(out.size(), 4u + 12 + 4 + 0 + 12 + 48 + 128);

    std::vector<uint8_t> expected;
    appendInt(expected, 12);
    for (char c : std::string("C25/30")) {
        expected.push_back(static_cast<uint8_t>(c));
        expected.push_back(0);
    }
    appendInt(expected, 0);
    for (int i = 0; i < 12; ++i) {
        expected.push_back(0);
    }
    for (double v : {30e6, 31e9, 1.0, -9.75e6, 0.6e6, 0.0}) {
        appendDouble(expected, v);
    }
    // Sixteen values go out, including the derived 4 and 5; the 3.3 at index 16 is the first one
    // left behind.
    for (double v : {30e6, 25e6, 31e9, 1.5, 14.17e6, 1.2e6, -0.002, -0.0035, -0.00175, -0.0035, 0.0,
                     0.0, 0.0, 0.0, 0.0, 0.0}) {
        appendDouble(expected, v);
    }
    // Must hold before the memcmp, which reads expected.size() bytes from both buffers.
    ASSERT_EQ(expected.size(), out.size());
    EXPECT_EQ(std::memcmp(expected.data(), out.bytes().data(), expected.size()), 0);
}

TEST(DatabaseElement, MaterialKeepsTheEnteredValuesAndDropsTheDerivedTail) {
    const std::vector<std::byte> record = concreteC25();
    int32_t element = 0;
    int32_t expanded = 0;
    // Both blocks start at 64 bytes, too small for a record, so the size checks below show that
    // the calls resize them.
    Allocate(element, 64);
    Allocate(expanded, 64);
    int32_t packedLength = 0;
    GestioneDBE_ComprimiElem(record.data(), element, packedLength, dbe::KindConcrete);
    EXPECT_EQ(packedLength, 208);
    // The block has the size of a full record although only 208 bytes are packed, so the packed
    // length has to be taken from packedLength, not from BlockSize.
    EXPECT_EQ(BlockSize(element), 580);
    GestioneDBE_EspandiElem(expanded, BlockAddress(element), dbe::KindConcrete);
    ASSERT_EQ(BlockSize(expanded), 580);
    const std::byte* back = BlockAddress(expanded);

    EXPECT_EQ(std::memcmp(back, record.data(), 256), 0); // texts
    // Values 4 and 5 are left out of this comparison although they are packed.
    for (std::size_t i : {0u, 1u, 2u, 3u, 6u, 7u, 8u, 9u}) {
        EXPECT_EQ(getAt<double>(back, 364 + 8 * i), getAt<double>(record.data(), 364 + 8 * i))
            << "limit-state value " << i;
    }
    // Values 16-25 of the limit-state block and 6-11 of the allowable block are not packed.
    EXPECT_EQ(getAt<double>(back, 364 + 8 * 16), 0.0);
    EXPECT_EQ(getAt<double>(back, 364 + 8 * 25), 0.0);
    EXPECT_EQ(getAt<double>(back, 268 + 8 * 6), 0.0);
    EXPECT_EQ(getAt<double>(back, 268 + 8 * 11), 0.0);
    Deallocate(element);
    Deallocate(expanded);
}

TEST(DatabaseElement, RectangleSectionPacksOnlyItsFourValues) {
    std::vector<std::byte> record(sizeof(SectionRecord));
    putText(record.data(), u"R30x50");
    putText(record.data() + 128, u"trave");
    putAt<int32_t>(record.data(), 256, SectionRecord::TypeRectangle);
    // The value count at offset 264 is 4, so the packed values end at 0.50 and the stale 0.77 and
    // 0.88 stay out.
    putAt<int32_t>(record.data(), 264, 4);
    const double values[6] = {0.15, 0.25, 0.30, 0.50, 0.77, 0.88}; // Ban, Hal stale
    std::memcpy(record.data() + 268, values, sizeof values);

    ByteWriter out;
    PackElement(record.data(), dbe::KindSection, out);
    // The 20 fixed bytes are two text lengths of 4 and the 12 bytes at 256. With 12 and 10 bytes
    // of text and four doubles the total is 74.
    EXPECT_EQ(out.size(), 20u + 12 + 10 + 4 * 8);

    // The 0x5A fill proves that the zeros checked below are written by the expand and not left
    // over from a fresh buffer.
    std::vector<std::byte> back(sizeof(SectionRecord), std::byte{0x5A});
    ByteReader in(out.bytes().data(), out.size());
    ASSERT_TRUE(ExpandElement(in, dbe::KindSection, back.data()));
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_EQ(std::memcmp(back.data(), record.data(), 268 + 32), 0);
    EXPECT_EQ(getAt<double>(back.data(), 268 + 32), 0.0); // Ban
    EXPECT_EQ(getAt<double>(back.data(), 268 + 40), 0.0); // Hal
}

TEST(DatabaseElement, TextsWithoutTerminatorOrTooLongAreBoundedToTheirField) {
    // A name field of 64 units without a zero packs as empty.
    std::vector<std::byte> record(sizeof(MaterialRecord));
    const std::u16string full(64, u'A');
    putText(record.data(), full);
    // The description starts right after the 64 units of the name, so a search for the terminator
    // that left the name field would run on into this text.
    putText(record.data() + 128, u"descr");
    ByteWriter out;
    PackElement(record.data(), dbe::KindSteel, out);
    EXPECT_EQ(out.size(), 196u + 0 + 10);
    EXPECT_EQ(getAt<int32_t>(out.bytes().data(), 0), 0);

    // A packed name of 130 bytes (65 units) expands to its first 63 units, ended by a zero.
    std::vector<uint8_t> element;
    appendInt(element, 130);
    for (int i = 0; i < 65; ++i) {
        element.push_back(static_cast<uint8_t>('a' + i % 26));
        element.push_back(0);
    }
    appendInt(element, 0);
    // The rest of a material element, all zero: the 12 bytes, 6 allowable and 16 limit-state
    // values.
    element.resize(element.size() + 12 + 48 + 128, 0);
    std::vector<std::byte> back(sizeof(MaterialRecord));
    ByteReader in(reinterpret_cast<const std::byte*>(element.data()), element.size());
    ASSERT_TRUE(ExpandElement(in, dbe::KindSteel, back.data()));
    EXPECT_EQ(FieldTextUnits(back.data(), 64), 63);
    // Index 62 is the last unit kept: 62 % 26 is 10, so it is 'k'.
    EXPECT_EQ(getAt<char16_t>(back.data(), 2 * 62), u'a' + 62 % 26);
    // All 130 bytes of the name are consumed although 126 are kept; otherwise the description
    // length would be read from the middle of the name.
    EXPECT_EQ(in.remaining(), 0u);
}

TEST(DatabaseElement, DamagedElementsAreRefused) {
    std::vector<std::byte> record(sizeof(SectionRecord));
    putText(record.data(), u"T");
    putAt<int32_t>(record.data(), 256, SectionRecord::TypeT);
    putAt<int32_t>(record.data(), 264, 6);
    ByteWriter out;
    PackElement(record.data(), dbe::KindSection, out);
    const std::vector<std::byte> good = out.bytes();

    struct Case {
        const char* what;
        std::vector<std::byte> bytes;
    };
    std::vector<Case> cases;
    // The good element has 70 bytes. The cuts leave nothing, part of the name length, the name
    // without a description length, part of the 12 bytes before the values, and all but the last
    // byte.
    for (std::size_t cut :
         {std::size_t{0}, std::size_t{3}, std::size_t{6}, std::size_t{17}, good.size() - 1}) {
        cases.push_back({"truncated", std::vector<std::byte>(good.begin(), good.begin() + cut)});
    }
    std::vector<std::byte> longName = good;
    putAt<int32_t>(longName.data(), 0, 1000);
    cases.push_back({"name longer than the element", longName});
    std::vector<std::byte> negative = good;
    putAt<int32_t>(negative.data(), 0, -2);
    cases.push_back({"negative name length", negative});
    std::vector<std::byte> manyValues = good;
    // Offset 18 is the value count, the third integer after the texts of this element.
    putAt<int32_t>(manyValues.data(), 4 + 2 + 4 + 8, 21);
    // Fifteen more doubles make up the 21 announced, so the refusal comes from the count itself
    // and not from missing bytes.
    manyValues.resize(manyValues.size() + 15 * 8);
    cases.push_back({"value count above 20", manyValues});

    for (const Case& c : cases) {
        std::vector<std::byte> back(sizeof(SectionRecord));
        ByteReader in(c.bytes.data(), c.bytes.size());
        EXPECT_FALSE(ExpandElement(in, dbe::KindSection, back.data())) << c.what;
        // The reader must end up failed as well, even where enough bytes were left, as with the
        // count of 21.
        EXPECT_TRUE(in.failed()) << c.what;
    }
}

TEST(DatabaseElement, UnknownKindsAndNullElements) {
    test::ScriptedDialogs dialogs;
    int32_t block = 0;
    Allocate(block, 64);
    EXPECT_FATAL_STOP(GestioneDBE_IniziaElem(block, 300102), "GestioneDBE_IniziaElem");
    // A null element takes the path of the initialisation, which is why the stop carries that
    // name.
    EXPECT_FATAL_STOP(GestioneDBE_EspandiElem(block, nullptr, 0), "GestioneDBE_IniziaElem");

    GestioneDBE_IniziaElem(block, dbe::KindSection);
    EXPECT_EQ(BlockSize(block), 436);
    // Filled with 0x33 so that the zeros found after the next call must come from it.
    std::memset(BlockAddress(block), 0x33, 436);
    // A null element with a known kind gives an empty record of that kind, and the block grows
    // from 436 to 580 bytes.
    GestioneDBE_EspandiElem(block, nullptr, dbe::KindSteel);
    ASSERT_EQ(BlockSize(block), 580);
    for (int32_t i = 0; i < 580; ++i) {
        ASSERT_EQ(BlockAddress(block)[i], std::byte{0});
    }
    Deallocate(block);

    int32_t none = 0;
    // The old block is released first, so a handle that was never allocated stops in Deallocate.
    // Callers must pass an allocated block.
    EXPECT_FATAL_STOP(GestioneDBE_IniziaElem(none, dbe::KindConcrete), "Deallocate");
}

} // namespace
} // namespace ruv
