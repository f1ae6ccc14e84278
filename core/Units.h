// Units of measure: the unit records of the interface region, their codes and defaults, the
// display parameters of a column unit code, the packed record form that files carry, and the
// table rows formatted through the units. The files themselves are in UnitsFile.h.
#pragma once

#include "core/DialogServices.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace ruv {

constexpr int32_t UnitSymbolUnits = 16;
constexpr int32_t UnitNameUnits = 32;
constexpr int32_t UnitRecordCount = 19;
// A column unit code: the unit of each row follows from its load type and direction cells.
constexpr int32_t SpecialUnitCode = 2001;
constexpr uint8_t UnitFlagPlusSign = 0x01;

#pragma pack(push, 1)

// The memory layout of a unit record (every code but 1000 and 1400). The packed file form
// keeps the header and only the used units of the two texts.
struct UnitRecord {
    double factor;    // a value is shown as SI value / factor
    uint8_t choice;   // which preset of the units dialog
    uint8_t format;   // 1 fixed, 2 exponential, 3 general
    uint8_t decimals; //
    uint8_t flags;    // UnitFlagPlusSign
    uint8_t zero[2];  // carried unchanged
    uint8_t symbolLength;
    uint8_t nameLength;
    char16_t symbol[UnitSymbolUnits]; // zero-filled after its length
    char16_t name[UnitNameUnits];     // zero-filled after its length
};

// The records of 1000 (angle) and 1400 (force) carry a second factor: for the force the weight
// of one kilogram force in newtons, for the angle 0.
struct UnitRecordTwoFactors {
    double factor;
    double secondFactor;
    uint8_t choice;
    uint8_t format;
    uint8_t decimals;
    uint8_t flags;
    uint8_t zero[2];
    uint8_t symbolLength;
    uint8_t nameLength;
    char16_t symbol[UnitSymbolUnits];
    char16_t name[UnitNameUnits];
};

#pragma pack(pop)

static_assert(sizeof(UnitRecord) == 112);
static_assert(offsetof(UnitRecord, factor) == 0);
static_assert(offsetof(UnitRecord, choice) == 8);
static_assert(offsetof(UnitRecord, format) == 9);
static_assert(offsetof(UnitRecord, decimals) == 10);
static_assert(offsetof(UnitRecord, flags) == 11);
static_assert(offsetof(UnitRecord, zero) == 12);
static_assert(offsetof(UnitRecord, symbolLength) == 14);
static_assert(offsetof(UnitRecord, nameLength) == 15);
static_assert(offsetof(UnitRecord, symbol) == 16);
static_assert(offsetof(UnitRecord, name) == 48);

static_assert(sizeof(UnitRecordTwoFactors) == 120);
static_assert(offsetof(UnitRecordTwoFactors, factor) == 0);
static_assert(offsetof(UnitRecordTwoFactors, secondFactor) == 8);
static_assert(offsetof(UnitRecordTwoFactors, choice) == 16);
static_assert(offsetof(UnitRecordTwoFactors, format) == 17);
static_assert(offsetof(UnitRecordTwoFactors, decimals) == 18);
static_assert(offsetof(UnitRecordTwoFactors, flags) == 19);
static_assert(offsetof(UnitRecordTwoFactors, zero) == 20);
static_assert(offsetof(UnitRecordTwoFactors, symbolLength) == 22);
static_assert(offsetof(UnitRecordTwoFactors, nameLength) == 23);
static_assert(offsetof(UnitRecordTwoFactors, symbol) == 24);
static_assert(offsetof(UnitRecordTwoFactors, name) == 56);

// A record of either layout as plain values, for code that reads or changes its fields.
struct UnitData {
    double factor = 1.0;
    double secondFactor = 0.0; // kept only by the records of 1000 and 1400
    uint8_t choice = 0;
    uint8_t format = 0;
    uint8_t decimals = 0;
    uint8_t flags = 0;
    std::array<uint8_t, 2> zero{};
    uint8_t symbolLength = 0;
    uint8_t nameLength = 0;
    std::array<char16_t, UnitSymbolUnits> symbol{};
    std::array<char16_t, UnitNameUnits> name{};
};

// Header bytes of the packed form of a code (24 for 1000 and 1400, 16 for the other codes the
// packing knows, also those without a record); 0 for any other code.
int32_t UnitHeaderSize(int32_t unitCode);

// record: UnitRecordSize(unitCode) bytes (or 112 for the known codes without a record).
UnitData DecodeUnitRecord(const std::byte* record, int32_t unitCode);
void EncodeUnitRecord(const UnitData& data, std::byte* record, int32_t unitCode);

// The factors a record may hold. Every one is finite and positive (a negative factor would turn
// every shown value's sign). A base unit's factor, and the newtons of one kilogram force when
// the force is in the technical system, lie within 1e-30..1e30, far beyond any real unit; a
// derived unit's factor within 1e-200..1e200, room for what the base factors compose to (at
// most 1e150: a force in kilogram force over a cubed length), so that no shown value becomes
// infinite or not a number.
constexpr double LeastBaseUnitFactor = 1e-30;
constexpr double GreatestBaseUnitFactor = 1e30;
constexpr double LeastDerivedUnitFactor = 1e-200;
constexpr double GreatestDerivedUnitFactor = 1e200;
bool BaseUnitFactorFits(double factor);
// A force record whose factor is in kilogram force (choices 10 to 19), the second factor giving
// the newtons of one.
inline bool InTechnicalSystem(const UnitData& force) {
    return force.choice / 10 == 1;
}
// The record of a code with a record, as read from a file: its factors as above, and the second
// factor finite (the angle's and that of a force in the international system are not used).
bool UnitFactorsFit(const UnitData& data, int32_t unitCode);

// The 19 records set to their defaults (factor 1, choices, formats, decimals and the
// string-table symbols and names); done once at start-up.
void UnitRecordDefaults();

// The record of a code inside the interface region; null for codes without a record.
void GetUdMRecord(int32_t unitCode, std::byte*& record);
// 0 starts the fixed order of the records, 1410 ends it with 0; other codes stay unchanged.
void NextCodeUdM(int32_t& code);
int32_t IsBaseCodeUdM(int32_t code);

// symbol: 16 units, zero-filled after the length; a known code without a record gives an
// empty symbol; an unknown code stops the program.
void ValuesUdM(int32_t unitCode, char16_t* symbol, int32_t& symbolLength);
// Display parameters of a column unit code: a record's code, or a negative code built from
// the base units -(format x 1000 + decimals x 100 + kind).
void ParametriUdM(int32_t code, double& factor, int32_t& format, int32_t& decimals, int32_t& plus);
void ValuesUdMFormat(const std::byte* record, int32_t unitCode, double& factor, int32_t& format,
                     int32_t& decimals, int32_t& plus);

// Real8ToUString, then with plus 1 a positive value gets "+" in the blank nearest the digits.
void Real8ToUStringSign(double value, char16_t* text, int32_t width, int32_t format,
                        int32_t decimals, int32_t plus);
inline void CReal8ToUStringSign(double value, char16_t* text, int32_t width, int32_t format,
                                int32_t decimals, int32_t plus) {
    Real8ToUStringSign(value, text, width, format, decimals, plus);
}

// The unit of a cell in a column of unit 2001, from the row's "Tipo" and direction cells
// (row and column 1-based), and the same rule from the two codes directly.
void GetCodeUdMspeciali(const InputDescriptor& descriptor, int32_t row, int32_t column,
                        int32_t& unitCode);
void GetCodeUdMspecialiValue(int32_t& unitCode, int32_t unitClass, int32_t direction,
                             int32_t loadType);
// The symbol of 1401 to 1404 as a text of at most capacity - 1 units and a zero.
void GetCodeUdMAbbr(int32_t unitCode, char16_t* text, int32_t capacity);

// mode -1 packs the record in place, mode 1 unpacks it; both give the packed size. Other
// modes do nothing.
void UdM(std::byte* record, int32_t unitCode, int32_t& packedSize, int32_t mode);

// One printed table row: the template text with each "[§V]" replaced by the next field of the
// record (kind 13 a 32-bit integer, kind 34 a double shown in its unit) and "[§UdM]" by the
// field's unit symbol. Arrays of count entries; the fields lie one after the other by size.
void MKRowToUCString(char16_t* text, int32_t capacity, int32_t templateId, const void* record,
                     const int32_t* widths, const int32_t* kinds, const int32_t* sizes,
                     const int32_t* unitCodes, const int32_t* trimFlags, int32_t count);

} // namespace ruv
