// The widget-free part of the units dialogs: the presets of each quantity and the sample line
// that shows what one unit amounts to. Texts are Windows-1252.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ruv {

// A unit the user picks with a radio: its factor (for temperature the offset) and texts.
struct UnitPreset {
    double factor;
    int32_t nameId;
    int32_t symbolId;
};

// The presets of a dialog in radio order (the user choice, when there is one, follows them):
// 1100 length, 1200 time, 1300 mass, 1000 angle, 1500 temperature, 1400 the International
// System's forces and -1400 those of the technical system (a key of this table only).
constexpr int32_t TechnicalForcePresets = -1400;
const std::vector<UnitPreset>& UnitPresets(int32_t kind);

enum class UnitSampleKind { Length, Time, Mass, Force, Angle, Temperature, Derived };

struct UnitSample {
    UnitSampleKind kind = UnitSampleKind::Length;
    int32_t formatIndex = 0; // 0 fixed, 1 exponential, 2 mixed
    int32_t decimals = 2;
    int32_t forceSign = 0;
    double factor = 1;       // force: the effective factor (newtons per unit)
    double secondFactor = 0; // angle: the offset taken from the full turn
    int32_t unitIndex = 0;   // temperature: 0 kelvin, 1 degrees Celsius
    std::string symbol;
    std::string siSymbol; // derived: the quantity's SI symbol
};

// "1.00 metro = 100.00 cm" and the like; "Fattore di scala errato!" when a factor that the
// user can type is not above 0.
std::string UnitSampleLine(const UnitSample& sample);
// The number format of the sample's numbers (the derived dialog keeps trailing zeros in its
// mixed format).
std::string UnitSampleFormat(const UnitSample& sample);

} // namespace ruv
