// The unit records and their codes: defaults, lookups, display parameters, the packed form
// and the rows of printed tables shown through the units.
#include "core/Units.h"

#include "core/FileMemory.h"
#include "core/InputDescriptorWords.h"
#include "core/Regions.h"
#include "core/TextCodes.h"
#include "core/UnitsModel.h"
#include "core/WideText.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ruv {

namespace {

// Keeps units of measure as binary records and uses them to show stored numbers. Decoding and
// encoding translate between a record and UnitData, and the lookups hand out its factor, format,
// decimals, sign flag and symbol. A positive code leads to a record, while a negative one carries
// its display parameters in its own decimal digits. Printing a row joins these: each real value is
// divided by its unit's factor, formatted and put into a template, followed by the symbol where
// the template asks for it. UdM moves a record between its fixed fields and a packed form.
constexpr int32_t AngleCode = 1000;
constexpr int32_t LengthCode = 1100;
constexpr int32_t ForceCode = 1400;

constexpr int32_t ValueMarkId = textcode::Value;
constexpr int32_t UnitMarkId = 18202; // "[§UdM]"
// The mark lengths count UTF-16 units. They must match the texts in the string table: a mark of
// another length makes MKRowToUCString return without writing.
constexpr int32_t ValueMarkLength = 4;
constexpr int32_t UnitMarkLength = 6;
constexpr int32_t MarkRoom = 16;
constexpr int32_t RowFieldUnits = 80; // a field of a printed row is narrower than this

// Words of the InputDescriptor read here (core does not include input/, which names them all).
namespace word {
// These are indices into the descriptor. The per-item words form runs of MaxItems entries: the
// sizes fill 109 to 128, and the units start directly after them at 129.
constexpr std::size_t ItemCaptionIds = 21;
constexpr std::size_t RowBuffer = 64;
constexpr std::size_t RowSize = 67;
constexpr std::size_t ItemCount = 68;
constexpr std::size_t ItemSizes = 109;
constexpr std::size_t ItemUnits = 129;
constexpr int32_t MaxItems = 20;
} // namespace word

static_assert(UnitRecordCount == UnitRecordOrder.size());

constexpr double KilogramForce = 9.81; // newtons, the second factor of a new force record

double readDouble(const std::byte* at) {
    double value = 0;
    // Copied bytewise because a record is a plain byte sequence that need not be aligned for a
    // double.
    std::memcpy(&value, at, sizeof value);
    return value;
}

void writeDouble(std::byte* at, double value) {
    std::memcpy(at, &value, sizeof value);
}

uint8_t byteAt(const std::byte* record, int32_t offset) {
    return static_cast<uint8_t>(record[offset]);
}

// The lengths as a record may hold them, limited to the room of their fields so that no
// damaged length can move bytes beyond the record.
int32_t symbolLengthOf(const std::byte* record, int32_t header) {
    // The two length bytes close the header: offsets 14 and 15 of a 16-byte header, 22 and 23 of a
    // 24-byte one.
    return std::min<int32_t>(byteAt(record, header - 2), UnitSymbolUnits);
}
int32_t nameLengthOf(const std::byte* record, int32_t header) {
    return std::min<int32_t>(byteAt(record, header - 1), UnitNameUnits);
}

// Reads the fixed-field layout, so a packed record must go through UdM with mode 1 first. The
// lengths are taken as stored, without a limit; whoever copies texts by them must limit them, as
// ValuesUdM does.
UnitData decode(const std::byte* record, int32_t header) {
    UnitData d;
    d.factor = readDouble(record);
    // In a 16-byte header the bytes from offset 8 already hold the choice, format and flags, so a
    // second factor is read only from the long form.
    d.secondFactor = header == 24 ? readDouble(record + 8) : 0.0;
    const std::byte* h = record + header - 8;
    d.choice = static_cast<uint8_t>(h[0]);
    d.format = static_cast<uint8_t>(h[1]);
    d.decimals = static_cast<uint8_t>(h[2]);
    d.flags = static_cast<uint8_t>(h[3]);
    d.zero = {static_cast<uint8_t>(h[4]), static_cast<uint8_t>(h[5])};
    d.symbolLength = static_cast<uint8_t>(h[6]);
    d.nameLength = static_cast<uint8_t>(h[7]);
    std::memcpy(d.symbol.data(), record + header, sizeof d.symbol);
    std::memcpy(d.name.data(), record + header + 2 * UnitSymbolUnits, sizeof d.name);
    return d;
}

// The exact inverse of decode. The record needs room for the header and both full text fields, and
// a second factor given for a 16-byte header is not stored.
void encode(const UnitData& d, std::byte* record, int32_t header) {
    writeDouble(record, d.factor);
    if (header == 24) {
        writeDouble(record + 8, d.secondFactor);
    }
    std::byte* h = record + header - 8;
    h[0] = std::byte{d.choice};
    h[1] = std::byte{d.format};
    h[2] = std::byte{d.decimals};
    h[3] = std::byte{d.flags};
    h[4] = std::byte{d.zero[0]};
    h[5] = std::byte{d.zero[1]};
    h[6] = std::byte{d.symbolLength};
    h[7] = std::byte{d.nameLength};
    std::memcpy(record + header, d.symbol.data(), sizeof d.symbol);
    std::memcpy(record + header + 2 * UnitSymbolUnits, d.name.data(), sizeof d.name);
}

// Neither the code nor the pointer is tested here; callers make sure that the code is known and
// its record exists.
UnitData regionRecord(int32_t unitCode) {
    return decode(UnitRecordBytes(unitCode), UnitHeaderSize(unitCode));
}

void displayParameters(const UnitData& d, int32_t unitCode, double& factor, int32_t& format,
                       int32_t& decimals, int32_t& plus) {
    factor = d.factor;
    // The format byte stored for the angle is ignored, so its record may hold 0 and still be shown
    // with format 1.
    format = unitCode == AngleCode ? 1 : d.format;
    decimals = d.decimals;
    plus = (d.flags & UnitFlagPlusSign) != 0 ? 1 : 0;
}

// Loads a placeholder; false when it is not of the expected length.
bool loadMark(int32_t id, char16_t (&mark)[MarkRoom], int32_t expected) {
    return LoadUCString(id, mark, MarkRoom) == expected;
}

} // namespace

// Doubles as the test for a known code, with 0 meaning unknown. The length is a base unit, yet it
// has the short header: only angle and force carry a second factor.
int32_t UnitHeaderSize(int32_t unitCode) {
    if (unitCode == AngleCode || unitCode == ForceCode) {
        return 24;
    }
    const bool known = unitCode == 1001 || (unitCode >= 1100 && unitCode <= 1106) ||
                       unitCode == 1200 || unitCode == 1300 ||
                       (unitCode >= 1401 && unitCode <= 1410) || unitCode == 1500 ||
                       unitCode == 1601 || unitCode == 1602;
    return known ? 16 : 0;
}

UnitData DecodeUnitRecord(const std::byte* record, int32_t unitCode) {
    const int32_t header = UnitHeaderSize(unitCode);
    if (header == 0 || record == nullptr) {
        FatalStop("DecodeUnitRecord");
    }
    return decode(record, header);
}

void EncodeUnitRecord(const UnitData& data, std::byte* record, int32_t unitCode) {
    const int32_t header = UnitHeaderSize(unitCode);
    if (header == 0 || record == nullptr) {
        FatalStop("EncodeUnitRecord");
    }
    encode(data, record, header);
}

bool BaseUnitFactorFits(double factor) {
    // A NaN fails the comparison and so does not fit.
    return factor >= LeastBaseUnitFactor && factor <= GreatestBaseUnitFactor;
}

bool UnitFactorsFit(const UnitData& data, int32_t unitCode) {
    if (IsBaseCodeUdM(unitCode) == 0) {
        // For a derived unit only the factor counts; its second factor is not examined.
        return data.factor >= LeastDerivedUnitFactor && data.factor <= GreatestDerivedUnitFactor;
    }
    if (!BaseUnitFactorFits(data.factor) || !std::isfinite(data.secondFactor)) {
        return false;
    }
    // The second factor of a force must lie in the base range only in the technical system;
    // otherwise being finite is enough.
    return unitCode != ForceCode || !InTechnicalSystem(data) ||
           BaseUnitFactorFits(data.secondFactor);
}

void UnitRecordDefaults() {
    // The default texts are the SI symbol and name of the units model's table.
    for (const int32_t code : UnitRecordOrder) {
        const bool base = IsBaseCodeUdM(code) == 1;
        UnitData d;
        d.factor = 1.0;
        d.secondFactor = code == ForceCode ? KilogramForce : 0.0;
        d.choice = base ? 1 : 2;
        d.format = code == AngleCode ? 0 : 1; // the angle's format is read as fixed
        d.decimals = code == AngleCode ? 4 : 2;
        // One unit more than the fields, so that a text filling its field is kept whole.
        char16_t symbol[UnitSymbolUnits + 1] = {};
        char16_t name[UnitNameUnits + 1] = {};
        d.symbolLength = static_cast<uint8_t>(
            LoadUCString(UnitSiSymbolTextId(code), symbol, UnitSymbolUnits + 1));
        d.nameLength =
            static_cast<uint8_t>(LoadUCString(UnitNameTextId(code), name, UnitNameUnits + 1));
        std::copy_n(symbol, d.symbolLength, d.symbol.begin());
        std::copy_n(name, d.nameLength, d.name.begin());
        // The pointer is written through untested, so the region must already have a record for
        // each code in UnitRecordOrder.
        encode(d, UnitRecordBytes(code), UnitHeaderSize(code));
    }
}

void GetUdMRecord(int32_t unitCode, std::byte*& record) {
    record = UnitRecordBytes(unitCode);
}

// Steps through UnitRecordOrder with 0 as both start and end: 0 gives the first code, the last
// code gives 0. An unlisted code stays unchanged, so a loop waiting for 0 must start from 0 or
// from a listed code.
void NextCodeUdM(int32_t& code) {
    if (code == 0) {
        code = UnitRecordOrder.front();
        return;
    }
    const auto* at = std::find(UnitRecordOrder.begin(), UnitRecordOrder.end(), code);
    if (at == UnitRecordOrder.end()) {
        return;
    }
    ++at;
    code = at == UnitRecordOrder.end() ? 0 : *at;
}

int32_t IsBaseCodeUdM(int32_t code) {
    return code == AngleCode || code == LengthCode || code == ForceCode ? 1 : 0;
}

// The caller's buffer must hold UnitSymbolUnits units. A symbol that fills it has no terminating
// zero, so use symbolLength to find its end.
void ValuesUdM(int32_t unitCode, char16_t* symbol, int32_t& symbolLength) {
    if (UnitHeaderSize(unitCode) == 0) {
        FatalStop("ValuesUdM");
    }
    std::fill(symbol, symbol + UnitSymbolUnits, char16_t{0});
    symbolLength = 0;
    // A known code without a record gives an empty symbol, whereas ParametriUdM stops the program
    // in that case.
    if (UnitRecordBytes(unitCode) == nullptr) {
        return;
    }
    const UnitData d = regionRecord(unitCode);
    symbolLength = std::min<int32_t>(d.symbolLength, UnitSymbolUnits);
    std::copy_n(d.symbol.begin(), symbolLength, symbol);
}

// Works on a record supplied by the caller instead of looking one up in the region, with the same
// display rules as ParametriUdM.
void ValuesUdMFormat(const std::byte* record, int32_t unitCode, double& factor, int32_t& format,
                     int32_t& decimals, int32_t& plus) {
    const int32_t header = UnitHeaderSize(unitCode);
    if (header == 0 || record == nullptr) {
        FatalStop("ValuesUdM");
    }
    displayParameters(decode(record, header), unitCode, factor, format, decimals, plus);
}

void ParametriUdM(int32_t code, double& factor, int32_t& format, int32_t& decimals, int32_t& plus) {
    if (code == 0) {
        FatalStop("ParametriUdM");
    }
    if (code > 0) {
        const std::byte* record = UnitRecordBytes(code);
        if (record == nullptr) {
            FatalStop("ParametriUdM");
        }
        displayParameters(decode(record, UnitHeaderSize(code)), code, factor, format, decimals,
                          plus);
        return;
    }
    // The three base records must exist for an encoded unit, although no field of them is read in
    // this function.
    if (!UnitRecordBytes(AngleCode) || !UnitRecordBytes(LengthCode) ||
        !UnitRecordBytes(ForceCode)) {
        FatalStop("ParametriUdM");
    }
    // The digits of the negated code are format, decimals and a two-digit kind: -2345 gives format
    // 2, 3 decimals and kind 45. The 64-bit type keeps the negation of the smallest int32_t from
    // overflowing.
    const int64_t n = -int64_t{code};
    const int64_t numberFormat = n / 1000;
    // Together with the division above this limits encoded codes to -1000 down to -3999.
    if (numberFormat < 1 || numberFormat > 3) {
        FatalStop("ParametriUdM");
    }
    double kindFactor = 0;
    std::string unitText;
    if (!EncodedUnitKind(static_cast<int32_t>(n % 100), kindFactor, unitText)) {
        FatalStop("ParametriUdM");
    }
    factor = kindFactor;
    format = static_cast<int32_t>(numberFormat);
    decimals = static_cast<int32_t>((n / 100) % 10);
    plus = 0;
}

void Real8ToUStringSign(double value, char16_t* text, int32_t width, int32_t format,
                        int32_t decimals, int32_t plus) {
    Real8ToUString(value, text, width, format, decimals);
    // Zero, negative values and NaN get no sign.
    if (!(value > 0) || plus != 1) {
        return;
    }
    // Searching from the right finds the blank next to a right-aligned number: in width 7, "
    // 1.50" becomes "  +1.50". A number that fills its width leaves no blank and stays without the
    // sign, so the text never grows.
    for (int32_t i = width - 1; i >= 0; --i) {
        if (text[i] == u' ') {
            text[i] = u'+';
            return;
        }
    }
}

void GetCodeUdMspecialiValue(int32_t& unitCode, int32_t unitClass, int32_t direction,
                             int32_t loadType) {
    if (unitClass != SpecialUnitCode) {
        FatalStop("GetCodeUdMspeciali");
    }
    // Directions 1 to 3 count as forces and 4 to 6 as moments. With load type 1 a moment gives
    // 1403; with types 2 and 3 a force gives 1402 and a moment 1404. Whatever else comes in,
    // including type 1 with a force or a zero code, ends at 1401.
    const bool moment = direction >= 4 && direction <= 6;
    const bool force = direction >= 1 && direction <= 3;
    if (loadType == 1 && moment) {
        unitCode = 1403;
    } else if ((loadType == 2 || loadType == 3) && force) {
        unitCode = 1402;
    } else if ((loadType == 2 || loadType == 3) && moment) {
        unitCode = 1404;
    } else {
        unitCode = 1401;
    }
}

void GetCodeUdMspeciali(const InputDescriptor& descriptor, int32_t row, int32_t column,
                        int32_t& unitCode) {
    // Columns count from 1. The range is tested before the descriptor is read, so the index stays
    // within the run of item units.
    if (column < 1 || column > word::MaxItems ||
        descriptor[word::ItemUnits + static_cast<std::size_t>(column - 1)] != SpecialUnitCode) {
        FatalStop("GetCodeUdMspeciali");
    }
    const int32_t block = descriptor[word::RowBuffer];
    const std::byte* rows = BlockAddress(block);
    const int64_t blockSize = BlockSize(block);
    // Rows count from 1 as well; the product is formed in 64 bits so that a large row number
    // cannot wrap into a valid offset.
    const int64_t rowStart = int64_t{row - 1} * descriptor[word::RowSize];
    const int32_t items = std::clamp(descriptor[word::ItemCount], 0, word::MaxItems);

    int8_t direction = 0;
    int8_t loadType = 0;
    int64_t offset = 0;
    // Items lie one after another in the row, so the walk adds up the sizes to find each start,
    // and it passes over the other columns only for their sizes.
    for (int32_t k = 0; k < items; ++k) {
        const auto index = static_cast<std::size_t>(k);
        const int32_t size = descriptor[word::ItemSizes + index];
        if (size < 0) {
            break; // no later item has a place in the row
        }
        // The two columns that decide the unit are recognised by their caption, not by their
        // position; the negative number picks the code table for ConvertCellCode.
        const int32_t caption = descriptor[word::ItemCaptionIds + index];
        const int32_t table = caption == captioncode::LoadDirection ? -2
                              : caption == captioncode::LoadType    ? -3
                                                                    : 0;
        // An item that does not lie inside the row buffer counts as missing.
        const int64_t start = rowStart + offset;
        if (table != 0 && rows != nullptr && row >= 1 && start >= 0 && start + size <= blockSize) {
            char16_t code[4] = {};
            // At most 8 bytes, the four units of the buffer, are taken; a shorter cell is followed
            // by the zeros already there.
            std::memcpy(code, rows + start, static_cast<std::size_t>(std::min(size, 8)));
            ConvertCellCode(table == -2 ? direction : loadType, code, table);
        }
        offset += size;
    }
    // A direction or load type that was not found is still 0, which leads to 1401.
    GetCodeUdMspecialiValue(unitCode, SpecialUnitCode, direction, loadType);
}

void GetCodeUdMAbbr(int32_t unitCode, char16_t* text, int32_t capacity) {
    // Just the four codes that GetCodeUdMspecialiValue can give are accepted.
    if (unitCode < 1401 || unitCode > 1404) {
        FatalStop("GetCodeUdMAbbr");
    }
    if (capacity < 1) {
        return;
    }
    char16_t symbol[UnitSymbolUnits];
    int32_t length = 0;
    ValuesUdM(unitCode, symbol, length);
    // One unit is kept for the final zero: a capacity of 3 leaves room for two units of the
    // symbol.
    length = std::min(length, capacity - 1);
    std::copy_n(symbol, length, text);
    text[length] = 0;
}

// Mode -1 closes the gap between symbol and name, mode 1 restores the fixed fields; another mode
// returns with packedSize untouched. Both work in place, so the buffer needs the full unpacked
// size for mode 1.
void UdM(std::byte* record, int32_t unitCode, int32_t& packedSize, int32_t mode) {
    const int32_t header = UnitHeaderSize(unitCode);
    if (header == 0) {
        FatalStop("UdM");
    }
    if (mode != -1 && mode != 1) {
        return;
    }
    const int32_t s = symbolLengthOf(record, header);
    const int32_t n = nameLengthOf(record, header);
    // The limited lengths are written back so that the header agrees with the bytes moved below
    // and with packedSize.
    record[header - 2] = std::byte(static_cast<uint8_t>(s));
    record[header - 1] = std::byte(static_cast<uint8_t>(n));
    std::byte* symbol = record + header;
    std::byte* name = symbol + 2 * UnitSymbolUnits;
    const auto nameBytes = static_cast<std::size_t>(2 * n);
    if (mode == -1) {
        // Source and target can overlap, hence memmove. Bytes beyond packedSize keep their old
        // content and are not part of the packed record.
        std::memmove(symbol + 2 * s, name, nameBytes);
    } else {
        // The name has to move first: in packed form it begins directly behind the symbol, inside
        // the area that the next line clears.
        std::memmove(name, symbol + 2 * s, nameBytes);
        std::fill(symbol + 2 * s, name, std::byte{0});
        std::fill(name + 2 * n, name + 2 * UnitNameUnits, std::byte{0});
    }
    // With a 16-byte header, a symbol of 2 units and a name of 5, this is 16 + 2 * 7 = 30. After
    // unpacking it is still the packed length, not the size of the restored record.
    packedSize = header + 2 * (s + n);
}

// Fills the template from left to right: each field replaces the first value mark still present,
// so the order of the arrays must follow the order of the marks. widths counts printed characters,
// while sizes counts bytes in the record.
void MKRowToUCString(char16_t* text, int32_t capacity, int32_t templateId, const void* record,
                     const int32_t* widths, const int32_t* kinds, const int32_t* sizes,
                     const int32_t* unitCodes, const int32_t* trimFlags, int32_t count) {
    char16_t valueMark[MarkRoom];
    char16_t unitMark[MarkRoom];
    // On this return the caller's text is left as it was, not emptied.
    if (capacity < 1 || !loadMark(ValueMarkId, valueMark, ValueMarkLength) ||
        !loadMark(UnitMarkId, unitMark, UnitMarkLength)) {
        return;
    }
    LoadUCString(templateId, text, capacity);
    const auto* bytes = static_cast<const std::byte*>(record);
    int64_t offset = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t width = widths[i];
        if (width >= RowFieldUnits) {
            FatalStop("MKRowToUCString");
        }
        char16_t field[RowFieldUnits] = {};
        // Kind 13 is a 4-byte integer and kind 34 an 8-byte real; another kind stops the program.
        // Both are copied out because the offset need not be aligned.
        if (kinds[i] == 13) {
            int32_t value = 0;
            std::memcpy(&value, bytes + offset, sizeof value);
            Int4ToUString(value, field, width);
        } else if (kinds[i] == 34) {
            double value = 0;
            std::memcpy(&value, bytes + offset, sizeof value);
            double factor = 1;
            int32_t format = 0;
            int32_t decimals = 0;
            int32_t plus = 0;
            // A real field needs a nonzero unit code, since ParametriUdM stops on 0.
            ParametriUdM(unitCodes[i], factor, format, decimals, plus);
            // Stored values are divided by the factor to reach the shown unit: 2500 with a factor
            // of 1000 prints as 2.5.
            Real8ToUStringSign(value / factor, field, width, format, decimals, plus);
        } else {
            FatalStop("MKRowToUCString");
        }
        field[width] = 0;
        // An untrimmed field goes in at its full width, blanks included, which keeps printed
        // columns aligned.
        const int32_t fieldLength =
            trimFlags[i] == 1 ? TrimLeftUCString(field, RowFieldUnits) : width;

        const int32_t valueAt = FindInUCString(text, valueMark, capacity, ValueMarkLength);
        // The search result is a position counted from 1, with 0 for not found. A template with
        // fewer value marks than fields simply drops the remaining fields.
        if (valueAt == 0) {
            break;
        }
        ReplaceInUCString(text, capacity, valueAt, ValueMarkLength, field, fieldLength);
        if (unitCodes[i] != 0) {
            // The first unit mark left in the text is taken, wherever it stands. A field with a
            // unit but no mark of its own would therefore use up the mark of a later field.
            const int32_t unitAt = FindInUCString(text, unitMark, capacity, UnitMarkLength);
            if (unitAt != 0) {
                char16_t symbol[UnitSymbolUnits];
                int32_t symbolLength = 0;
                // ValuesUdM stops on a code without a record layout, so a negative, encoded code
                // is possible only where no unit mark is left in the text.
                ValuesUdM(unitCodes[i], symbol, symbolLength);
                ReplaceInUCString(text, capacity, unitAt, UnitMarkLength, symbol, symbolLength);
            }
        }
        offset += sizes[i];
    }
    text[capacity - 1] = 0;
}

} // namespace ruv
