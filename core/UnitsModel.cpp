// The units model: per-code texts, formats, composition from the base units and resolution.
#include "core/UnitsModel.h"

#include "core/Regions.h"
#include "core/WideText.h"
#include "platform/posix/Cp1252.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

namespace ruv {

namespace {

// One row ties a unit code to its string-table ids and its menu command. A 0 marks a text the code
// lacks: the base codes have no caption, for instance. Callers of the lookups get the same 0 for a
// code that has no row.
struct UnitTexts {
    int32_t code;
    int32_t menuText;
    int32_t command;
    int32_t siSymbol;
    int32_t name;
    int32_t caption;
};

// The ids have to be listed, not computed from the code: 1106 has menu text 20410, after 1105's
// 20409, but SI symbol 20301, before 1101's 20302. Codes and commands must stay unique, since the
// searches stop at the first match. A row does not imply a record: there are 25 rows against 19
// records.
constexpr std::array<UnitTexts, 25> UnitTable = {{
    {1000, 20402, 21111, 20258, 20254, 0},     {1100, 20400, 21110, 20233, 20229, 0},
    {1400, 20401, 21112, 20242, 20238, 0},     {1001, 20404, 21113, 20300, 20270, 20430},
    {1101, 20405, 21114, 20302, 20272, 20432}, {1102, 20406, 21115, 20303, 20273, 20433},
    {1103, 20407, 21116, 20304, 20274, 20434}, {1104, 20408, 21117, 20305, 20275, 20435},
    {1105, 20409, 21118, 20306, 20276, 20436}, {1106, 20410, 21119, 20301, 20271, 20431},
    {1401, 20411, 21120, 20307, 20277, 20437}, {1402, 20412, 21121, 20308, 20278, 20438},
    {1403, 20413, 21122, 20309, 20279, 20439}, {1404, 20414, 21123, 20310, 20280, 20440},
    {1405, 20415, 21124, 20311, 20281, 20441}, {1406, 20416, 21125, 20312, 20282, 20442},
    {1407, 20417, 21126, 20313, 20283, 20443}, {1408, 20418, 21127, 20314, 20284, 20444},
    {1410, 20420, 21129, 20316, 20286, 20446}, {1200, 20403, 21131, 20262, 0, 0},
    {1300, 20421, 21130, 20267, 0, 0},         {1500, 20422, 21132, 20318, 0, 0},
    {1409, 20419, 21128, 20315, 20285, 20445}, {1601, 20423, 21133, 20320, 20287, 20450},
    {1602, 20424, 21134, 20321, 20288, 20451},
}};

// The member pointer selects the column, so the five text and command lookups share this one
// search.
int32_t fieldOf(int32_t code, int32_t UnitTexts::*field) {
    const auto* at = std::find_if(UnitTable.begin(), UnitTable.end(),
                                  [code](const UnitTexts& t) { return t.code == code; });
    return at == UnitTable.end() ? 0 : (*at).*field;
}

// The composed symbol pieces are single Windows-1252 bytes.
const std::string Squared = "\xB2";
const std::string Cubed = "\xB3";
const std::string Times = "\xB7";
const std::string Per = "/";

// The length must already lie within the field; the two callers clamp it. Trailing blanks and tabs
// are dropped so that a symbol can be joined to others without a gap: "m " composes to "m/m", not
// "m /m ".
std::string textOfUnits(const char16_t* units, int32_t length) {
    std::string text = posix::Utf16ToCp1252(std::u16string_view(units, std::size_t(length)));
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.pop_back();
    }
    return text;
}

// Clearing the field before the copy keeps the record rule that units after the length are zero,
// also when a shorter text replaces a longer one. Text beyond N units is cut, and with N at 16 or
// 32 the kept count fits the length byte.
template <std::size_t N>
void setUnits(std::array<char16_t, N>& field, uint8_t& length, const std::string& text) {
    const std::u16string units = posix::Cp1252ToUtf16(text);
    const std::size_t kept = std::min(units.size(), N);
    field.fill(0);
    std::copy_n(units.begin(), kept, field.begin());
    length = static_cast<uint8_t>(kept);
}

// Lower case holds the factors and upper case the symbols of length, angle and force.
struct BaseUnits {
    double l = 1, a = 1, f = 1;
    std::string L, A, F;
};

// Reads the three records afresh on every call, so a composed unit follows a change of base unit
// at once. The force factor is taken in newtons even when the record is in the technical system.
BaseUnits baseUnits() {
    const UnitData length = LoadUnitData(LengthUnitCode);
    const UnitData angle = LoadUnitData(AngleUnitCode);
    const UnitData force = LoadUnitData(ForceUnitCode);
    return {length.factor,          angle.factor,          EffectiveForceFactor(force),
            UnitSymbolText(length), UnitSymbolText(angle), UnitSymbolText(force)};
}

std::string siSymbolOf(int32_t code) {
    return LoadAnsiString(UnitSiSymbolTextId(code));
}

} // namespace

int32_t UnitMenuTextId(int32_t code) {
    return fieldOf(code, &UnitTexts::menuText);
}
int32_t UnitCommandId(int32_t code) {
    return fieldOf(code, &UnitTexts::command);
}
int32_t UnitSiSymbolTextId(int32_t code) {
    return fieldOf(code, &UnitTexts::siSymbol);
}
int32_t UnitNameTextId(int32_t code) {
    return fieldOf(code, &UnitTexts::name);
}
int32_t UnitCaptionTextId(int32_t code) {
    return fieldOf(code, &UnitTexts::caption);
}
int32_t UnitCodeOfCommand(int32_t command) {
    const auto* at = std::find_if(UnitTable.begin(), UnitTable.end(),
                                  [command](const UnitTexts& t) { return t.command == command; });
    return at == UnitTable.end() ? 0 : at->code;
}

// The buffer has the size of the larger layout (120 bytes), so either record form fits; the code
// tells the decoder which one it is.
UnitData LoadUnitData(int32_t code) {
    std::array<std::byte, sizeof(UnitRecordTwoFactors)> bytes{};
    LoadValueGV(bytes.data(), code);
    return DecodeUnitRecord(bytes.data(), code);
}

// Writes the whole record. To change one field, load the record, alter it and store it; a freshly
// made UnitData would reset the other fields to its defaults.
void StoreUnitData(int32_t code, const UnitData& data) {
    std::array<std::byte, sizeof(UnitRecordTwoFactors)> bytes{};
    EncodeUnitRecord(data, bytes.data(), code);
    StoreValueGV(bytes.data(), code);
}

// The length byte can hold up to 255, so it is clamped to the 16 units of the array before the
// text is read.
std::string UnitSymbolText(const UnitData& data) {
    return textOfUnits(data.symbol.data(), std::min<int32_t>(data.symbolLength, UnitSymbolUnits));
}

std::string UnitNameText(const UnitData& data) {
    return textOfUnits(data.name.data(), std::min<int32_t>(data.nameLength, UnitNameUnits));
}

void SetUnitSymbol(UnitData& data, const std::string& symbol) {
    setUnits(data.symbol, data.symbolLength, symbol);
}

void SetUnitName(UnitData& data, const std::string& name) {
    setUnits(data.name, data.nameLength, name);
}

std::string BuildUnitFormat(int32_t forceSign, int32_t formatKind, int32_t decimals) {
    const char letter = formatKind == 1 ? 'f' : formatKind == 2 ? 'e' : 'g';
    return std::string(forceSign != 0 ? "%+." : "%.") + std::to_string(decimals) + letter;
}

// With choice 11, factor 1000 and second factor 9.80665 this gives 9806.65 newtons; with choice 1
// the second factor is ignored.
double EffectiveForceFactor(const UnitData& force) {
    return InTechnicalSystem(force) ? force.factor * force.secondFactor : force.factor;
}

// The tens digit groups the kinds: 1 powers of length, 2 ratios and reciprocals of length, 3 force
// times length, 4 force per power of length, 5 angle. With kN (1000) and cm (0.01), kind 42 gives
// 1000 / 0.0001 = 1e7 and "kN/cm²". An unknown kind leaves both outputs untouched.
bool EncodedUnitKind(int32_t kind, double& factor, std::string& unitText) {
    const BaseUnits b = baseUnits();
    switch (kind) {
    case 0:
        factor = 1;
        unitText.clear();
        return true;
    case 11:
        factor = b.l;
        unitText = b.L;
        return true;
    case 12:
        factor = b.l * b.l;
        unitText = b.L + Squared;
        return true;
    case 13:
        factor = b.l * b.l * b.l;
        unitText = b.L + Cubed;
        return true;
    // Windows-1252 has no superscript four, so the plain digit stands in.
    case 14:
        factor = b.l * b.l * b.l * b.l;
        unitText = b.L + "4";
        return true;
    // The length cancels out of the factor but stays visible in the text.
    case 20:
        factor = 1;
        unitText = b.L + Per + b.L;
        return true;
    case 21:
        factor = 1 / b.l;
        unitText = "1/" + b.L;
        return true;
    case 22:
        factor = 1 / (b.l * b.l);
        unitText = "1/" + b.L + Squared;
        return true;
    case 30:
        factor = b.f;
        unitText = b.F;
        return true;
    case 31:
        factor = b.f * b.l;
        unitText = b.F + Times + b.L;
        return true;
    case 32:
        factor = b.f * b.l * b.l;
        unitText = b.F + Times + b.L + Squared;
        return true;
    case 41:
        factor = b.f / b.l;
        unitText = b.F + Per + b.L;
        return true;
    case 42:
        factor = b.f / (b.l * b.l);
        unitText = b.F + Per + b.L + Squared;
        return true;
    case 43:
        factor = b.f / (b.l * b.l * b.l);
        unitText = b.F + Per + b.L + Cubed;
        return true;
    case 50:
        factor = b.a;
        unitText = b.A;
        return true;
    case 51:
        factor = b.a / b.l;
        unitText = b.A + Per + b.L;
        return true;
    case 52:
        factor = b.a / (b.l * b.l);
        unitText = b.A + Per + b.L + Squared;
        return true;
    default:
        return false;
    }
}

void ComposeDerivedUnit(int32_t code, double& factor, std::string& symbol) {
    // Most derived units are one of the encoded kinds; two have rules of their own.
    static constexpr std::array<std::pair<int32_t, int32_t>, 14> KindOfCode = {{
        {1001, 50},
        {1101, 11},
        {1106, 11},
        {1102, 12},
        {1103, 13},
        {1104, 13},
        {1105, 14},
        {1401, 30},
        {1402, 41},
        {1407, 41},
        {1403, 31},
        {1405, 43},
        {1406, 42},
        {1410, 42},
    }};
    // For 1404 the length cancels, leaving the force factor, while the symbol still shows it, as
    // in "kN·m/m". For 1408 the angle divides: kN, m and degrees (0.0174533) give about 57296.
    if (code == 1404 || code == 1408) {
        const BaseUnits b = baseUnits();
        const bool perLength = code == 1404;
        factor = b.f * b.l / (perLength ? b.l : b.a);
        symbol = b.F + Times + b.L + Per + (perLength ? b.L : b.A);
        return;
    }
    // The result of EncodedUnitKind can be ignored because every kind in the table has a case
    // there.
    for (const auto& [derived, kind] : KindOfCode) {
        if (derived == code) {
            EncodedUnitKind(kind, factor, symbol);
            return;
        }
    }
}

// The choice decides factor and text, but the format comes from the record in all cases. Choice 1
// keeps the factor 1 set at the start and ignores the stored one; choice 2 composes anew and does
// not read the stored factor or symbol.
void ResolveDerivedUnit(int32_t code, double& factor, std::string& unitText, std::string& format) {
    factor = 1;
    const UnitData record = LoadUnitData(code);
    if (record.choice == 1) {
        unitText = siSymbolOf(code);
    } else if (record.choice == 2) {
        ComposeDerivedUnit(code, factor, unitText);
    } else {
        factor = record.factor;
        unitText = UnitSymbolText(record);
    }
    format = BuildUnitFormat(record.flags & UnitFlagPlusSign, record.format, record.decimals);
}

void ResolveUnit(int32_t code, std::string& format, std::string& unitText, double& factor) {
    factor = 1;
    if (code < 0) {
        // INT32_MIN has no absolute value; any other code's digits are read as usual.
        const int64_t c = -int64_t{code};
        // Code -2311 splits into format 2, decimals 3 and kind 11: "%.3e" in the length unit. Such
        // a code has no place for the plus sign, hence the 0.
        format = BuildUnitFormat(0, static_cast<int32_t>(c / 1000),
                                 static_cast<int32_t>((c / 100) % 10));
        // The format is kept for an unknown kind, and the text is cleared because the caller's old
        // one would otherwise remain.
        if (!EncodedUnitKind(static_cast<int32_t>(c % 100), factor, unitText)) {
            factor = 1;
            unitText.clear();
        }
        return;
    }
    if (code == 0) {
        format = "%f";
        unitText.clear();
        return;
    }
    // By now the factor is 1; format and text still hold what the caller passed in.
    if (code == SpecialUnitCode) {
        return;
    }
    // Base records must not reach ResolveDerivedUnit: their choice numbers a preset of their own,
    // and 1 or 2 would be taken there for SI or composed.
    if (code == AngleUnitCode || code == LengthUnitCode || code == ForceUnitCode) {
        const UnitData record = LoadUnitData(code);
        factor = record.factor;
        unitText = UnitSymbolText(record);
        // Angles are always shown in fixed format, whatever the record's format byte says.
        const int32_t kind = code == AngleUnitCode ? 1 : record.format;
        format = BuildUnitFormat(record.flags & UnitFlagPlusSign, kind, record.decimals);
        return;
    }
    ResolveDerivedUnit(code, factor, unitText, format);
}

// Callers share this one list by reference. UnitsMenuEntries clears and refills it, so it must not
// be called while the list is being iterated.
std::vector<int32_t>& DerivedUnitCodes() {
    static std::vector<int32_t> codes;
    return codes;
}

std::vector<UnitsMenuEntry> UnitsMenuEntries() {
    std::vector<UnitsMenuEntry> entries;
    std::vector<int32_t>& derived = DerivedUnitCodes();
    derived.clear();
    // Starts false so that no separator can open the menu; one is added where a derived code
    // directly follows a base code.
    bool afterBase = false;
    int32_t code = 0;
    for (NextCodeUdM(code); code != 0; NextCodeUdM(code)) {
        const bool base = IsBaseCodeUdM(code) == 1;
        if (!base) {
            if (afterBase) {
                entries.push_back({true, 0, {}});
            }
            derived.push_back(code);
        }
        afterBase = base;
        entries.push_back({false, UnitCommandId(code), LoadAnsiString(UnitMenuTextId(code))});
    }
    return entries;
}

void RecomputeDerivedUnits() {
    // The list comes with the units menu; a program without that menu still recomputes.
    if (DerivedUnitCodes().empty()) {
        // Called for its side effect of filling the list; the entries are dropped.
        UnitsMenuEntries();
    }
    for (const int32_t code : DerivedUnitCodes()) {
        UnitData record = LoadUnitData(code);
        if (record.choice != 2) {
            continue;
        }
        std::string symbol;
        // ResolveDerivedUnit composes choice 2 by itself, but WriteUnitsSection saves the stored
        // record, so its factor and symbol are refreshed here. Starting from the loaded record
        // preserves its name, format, decimals and flags.
        ComposeDerivedUnit(code, record.factor, symbol);
        SetUnitSymbol(record, symbol);
        StoreUnitData(code, record);
    }
}

} // namespace ruv
