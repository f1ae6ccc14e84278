// The shipped units, set through the records' own fields so that the file carries exactly what
// the units dialogs would have stored.
#include "tools/units/ShippedUnits.h"

#include "core/FileMemory.h"
#include "core/UnitsFile.h"
#include "core/UnitsModel.h"
#include "core/WideText.h"
#include "platform/posix/Cp1252.h"

#include <cstdio>
#include <string>

namespace ruv::units {

namespace {

constexpr uint8_t Fixed = 1;
constexpr uint8_t Exponential = 2;
constexpr uint8_t DerivedChoice = 2;
constexpr uint8_t UserChoice = 3;
// The kilonewton among the force presets of the international system.
constexpr uint8_t KilonewtonChoice = 2;
constexpr double Kilonewton = 1000.0;

void decimals(int32_t code, uint8_t format, uint8_t count) {
    UnitData record = LoadUnitData(code);
    record.format = format;
    record.decimals = count;
    StoreUnitData(code, record);
}

// A derived unit of its own factor and symbol (Windows-1252), as the user choice stores it.
void user(int32_t code, double factor, const char* symbol, uint8_t count) {
    UnitData record = LoadUnitData(code);
    record.choice = UserChoice;
    record.factor = factor;
    record.format = Fixed;
    record.decimals = count;
    SetUnitSymbol(record, symbol);
    StoreUnitData(code, record);
}

} // namespace

void ApplyShippedUnits() {
    UnitData force = LoadUnitData(ForceUnitCode);
    force.choice = KilonewtonChoice;
    force.factor = Kilonewton;
    SetUnitSymbol(force, LoadAnsiString(20243));
    SetUnitName(force, LoadAnsiString(20239));
    StoreUnitData(ForceUnitCode, force);
    // Every unit derived from the base units follows them: kN, kN·m, kN/m, kN/m³ ...
    for (const int32_t code : {1001, 1103, 1401, 1402, 1403, 1404, 1405, 1407, 1408}) {
        UnitData record = LoadUnitData(code);
        record.choice = DerivedChoice;
        StoreUnitData(code, record);
    }
    RecomputeDerivedUnits();
    // Rotations are thousandths of a radian and less: four significant decimals in any size.
    decimals(1001, Exponential, 4);
    decimals(1103, Fixed, 3);

    user(1101, 0.01, "cm", 1);
    user(1102, 1.0e-4, "cm\xB2", 2);
    user(1104, 1.0e-6, "cm\xB3", 0);
    user(1105, 1.0e-8, "cm4", 0);
    user(1106, 0.001, "mm", 2);
    user(1406, 1.0e6, "N/mm\xB2", 0);
    user(1410, 1.0e6, "N/mm\xB2", 2);
}

bool WriteUnitsFile(const char* path) {
    const std::string name = posix::Utf8ToCp1252(path);
    if (posix::Cp1252ToUtf8(name) != path || name.size() >= 260) {
        return false;
    }
    // A fresh file each build: the header checks for overwriting have nothing to ask.
    std::remove(path);
    SaveUnitsFile(name.c_str());
    int32_t handle = 0;
    CreateFileHandle(handle, name.c_str(), file::OpenExisting, file::AccessRead);
    if (handle == 0) {
        return false;
    }
    int32_t size = 0;
    GetFileSize(handle, size);
    CloseFile(handle, name.c_str(), 0);
    return size > 0;
}

} // namespace ruv::units
