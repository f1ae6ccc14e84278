// What a unit code means to whoever shows a number: the texts and commands of each code, the
// number format of a unit, the derived units composed from the base units of length, angle and
// force, and the resolution of an item's unit code into format, unit text and factor. No
// widgets: the dialogs, the grids and the report writers all resolve their units here.
#pragma once

#include "core/Units.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ruv {

constexpr int32_t AngleUnitCode = 1000;
constexpr int32_t LengthUnitCode = 1100;
constexpr int32_t TimeUnitCode = 1200;
constexpr int32_t MassUnitCode = 1300;
constexpr int32_t ForceUnitCode = 1400;
constexpr int32_t TemperatureUnitCode = 1500;

// String-table ids and the command of a unit code; 0 for a code that has none.
int32_t UnitMenuTextId(int32_t code);
int32_t UnitCommandId(int32_t code);
int32_t UnitSiSymbolTextId(int32_t code);
int32_t UnitNameTextId(int32_t code);
int32_t UnitCaptionTextId(int32_t code);
// The unit code whose command this is; 0 for any other command.
int32_t UnitCodeOfCommand(int32_t command);

// A record of the data layer as plain values (the code must hold a record).
UnitData LoadUnitData(int32_t code);
void StoreUnitData(int32_t code, const UnitData& data);
// Symbol and name of a record as Windows-1252 text, and back (cut to the field's units).
std::string UnitSymbolText(const UnitData& data);
std::string UnitNameText(const UnitData& data);
void SetUnitSymbol(UnitData& data, const std::string& symbol);
void SetUnitName(UnitData& data, const std::string& name);

// "%.2f" for (0, 1, 2), "%+.3e" for (1, 2, 3); any kind but 1 and 2 gives "g".
std::string BuildUnitFormat(int32_t forceSign, int32_t formatKind, int32_t decimals);
// Newtons per unit of a force record: in the technical system (choice 10-19) the factor is in
// kilogram force and the second factor gives its newtons.
double EffectiveForceFactor(const UnitData& force);

// Factor and unit text of the kind of an encoded code (its last two digits) from the current
// base units; false for a kind that has none.
bool EncodedUnitKind(int32_t kind, double& factor, std::string& unitText);
// Factor and symbol of a derived code composed from the current base units; other codes leave
// both as they are.
void ComposeDerivedUnit(int32_t code, double& factor, std::string& symbol);
// Factor, unit text and format of a derived record by its choice: 1 the SI unit, 2 composed,
// otherwise the record's own.
void ResolveDerivedUnit(int32_t code, double& factor, std::string& unitText, std::string& format);
// Format, unit text and factor of an item's unit code: 0 none, a record's code, 2001 (left
// as it is: resolved per row), or -(format x 1000 + decimals x 100 + kind) built from the base
// units. A code without a record stops the program in the value exchange.
void ResolveUnit(int32_t code, std::string& format, std::string& unitText, double& factor);

// The derived codes in menu order, filled by the units menu; lives for the whole process.
std::vector<int32_t>& DerivedUnitCodes();

// One entry of the units menu: a separator or a command with its text (Windows-1252).
struct UnitsMenuEntry {
    bool separator = false;
    int32_t command = 0;
    std::string text;
};
// The unit items in record order, one separator before the first derived code; fills
// DerivedUnitCodes afresh.
std::vector<UnitsMenuEntry> UnitsMenuEntries();

// Every derived record of choice 2 takes the factor and symbol composed from the current base
// units; the others are left as they are.
void RecomputeDerivedUnits();

} // namespace ruv
