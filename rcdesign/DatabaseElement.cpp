// Packing and expansion of database elements. Offsets are those of SectionRecord and
// MaterialRecord; the two texts are 64-unit fields at +0 and +128, the three words at +256.
#include "rcdesign/DatabaseElement.h"

#include "core/DialogServices.h"
#include "core/FileMemory.h"
#include "core/records/MaterialRecord.h"
#include "core/records/SectionRecord.h"

#include <cstring>

namespace ruv {

namespace {

// A unit is two bytes, so 64 units fill the 128 bytes between the two text offsets.
constexpr int32_t TextUnits = 64;
constexpr std::size_t NameOffset = 0;
constexpr std::size_t DescriptionOffset = 128;
constexpr std::size_t WordsOffset = 256;
constexpr std::size_t WordsBytes = 12;
// Expansion reads the count as soon as the words are in, so this offset must lie within those 12
// bytes.
constexpr std::size_t ValueCountOffset = offsetof(SectionRecord, valueCount);
constexpr std::size_t SectionValuesOffset = offsetof(SectionRecord, values);
constexpr std::size_t AllowableOffset = offsetof(MaterialRecord, allowableStress);
// Only the first 6 allowable-stress and 16 limit-state doubles travel, 48 and 128 bytes; whatever
// else a material record holds comes back as zero.
constexpr std::size_t AllowablePackedBytes = 6 * sizeof(double);
constexpr std::size_t LimitStateOffset = offsetof(MaterialRecord, limitState);
constexpr std::size_t LimitStatePackedBytes = 16 * sizeof(double);

bool isMaterial(int32_t kind) {
    return kind == dbe::KindConcrete || kind == dbe::KindSteel;
}

// Copied out bytewise, since a raw byte pointer promises no alignment for an int32_t.
int32_t sectionValueCount(const std::byte* record) {
    int32_t count = 0;
    std::memcpy(&count, record + ValueCountOffset, sizeof count);
    return count;
}

bool validValueCount(int32_t count) {
    return count >= 0 && count <= SectionRecord::MaxValues;
}

} // namespace

int32_t ElementBlockSize(int32_t kind) {
    if (kind == dbe::KindSection) {
        return 436;
    }
    if (isMaterial(kind)) {
        return 580;
    }
    FatalStop("GestioneDBE_IniziaElem");
}

// An unknown kind falls through to ElementBlockSize, which stops the program. For known kinds the
// record is 8 bytes shorter than its block, 428 against 436 for a section.
int32_t ElementRecordSize(int32_t kind) {
    return kind == dbe::KindSection ? static_cast<int32_t>(sizeof(SectionRecord))
           : isMaterial(kind)       ? static_cast<int32_t>(sizeof(MaterialRecord))
                                    : ElementBlockSize(kind);
}

void GestioneDBE_IniziaElem(int32_t& block, int32_t kind) {
    Reallocate(block, ElementBlockSize(kind));
}

void PackElement(const std::byte* record, int32_t kind, ByteWriter& out) {
    // Called only for its stop on an unknown kind, which would otherwise be packed as a material
    // below.
    ElementBlockSize(kind);
    out.putText(record + NameOffset, TextUnits);
    out.putText(record + DescriptionOffset, TextUnits);
    out.putBytes(record + WordsOffset, WordsBytes);
    if (kind == dbe::KindSection) {
        // More than 20 values would not fit the element's block; no record of ours holds them.
        const int32_t count = sectionValueCount(record);
        if (!validValueCount(count)) {
            FatalStop("GestioneDBE_ComprimiElem");
        }
        // The count itself already went out with the words, so a section with 3 values adds just
        // 24 bytes here.
        out.putBytes(record + SectionValuesOffset, static_cast<std::size_t>(count) * 8);
    } else {
        out.putBytes(record + AllowableOffset, AllowablePackedBytes);
        out.putBytes(record + LimitStateOffset, LimitStatePackedBytes);
    }
}

bool ExpandElement(ByteReader& in, int32_t kind, std::byte* record) {
    // Values beyond the stored count, and material fields that are not packed, keep this zero.
    std::memset(record, 0, static_cast<std::size_t>(ElementRecordSize(kind)));
    in.readText(record + NameOffset, TextUnits);
    in.readText(record + DescriptionOffset, TextUnits);
    in.readBytes(record + WordsOffset, WordsBytes);
    if (in.failed()) {
        return false;
    }
    if (kind == dbe::KindSection) {
        const int32_t count = sectionValueCount(record);
        // Checked before the read, because the count sets how many bytes are written into the
        // record: 21 or -1 fails here.
        if (!in.fits(count, SectionRecord::MaxValues, sizeof(double))) {
            return in.fail();
        }
        return in.readBytes(record + SectionValuesOffset, static_cast<std::size_t>(count) * 8);
    }
    in.readBytes(record + AllowableOffset, AllowablePackedBytes);
    return in.readBytes(record + LimitStateOffset, LimitStatePackedBytes);
}

// The record must not lie in the block held by element, which is replaced before the record is
// read.
void GestioneDBE_ComprimiElem(const void* record, int32_t& element, int32_t& packedLength,
                              int32_t kind) {
    const int32_t blockSize = ElementBlockSize(kind);
    Reallocate(element, blockSize);
    ByteWriter out;
    PackElement(static_cast<const std::byte*>(record), kind, out);
    std::memcpy(BlockAddress(element), out.bytes().data(), out.size());
    // The bytes actually used, not the block size.
    packedLength = static_cast<int32_t>(out.size());
}

void GestioneDBE_EspandiElem(int32_t& record, const std::byte* element, int32_t kind) {
    const int32_t blockSize = ElementBlockSize(kind);
    Reallocate(record, blockSize);
    // Tested after the reallocation, so a null element still yields a zeroed record.
    if (!element) {
        return;
    }
    // The packed length is not known here, so the whole block size must be readable behind
    // element.
    ByteReader in(element, static_cast<std::size_t>(blockSize));
    if (!ExpandElement(in, kind, BlockAddress(record))) {
        FatalStop("GestioneDBE_EspandiElem");
    }
}

} // namespace ruv
