// Presets and sample lines of the units dialogs.
#include "frontend/UnitDialogRules.h"

#include "core/UnitsModel.h"
#include "core/WideText.h"
#include "report/CFormat.h"

#include <initializer_list>
#include <map>

namespace ruv {

namespace {
// Supplies the preset units of each quantity and turns one unit's settings into the line shown
// under the dialog. The line is made by choosing a printf-style format, checking the factor,
// converting the number 1 through it and filling the result into a text template. A factor states
// how much of the SI unit one unit is, so most lines show its reciprocal. Apart from constant
// tables nothing is kept between calls.
constexpr int32_t BadFactorText = 20250; // "Fattore di scala errato!"
constexpr double FullTurn = 6.283185307179584;
constexpr double CelsiusOffset = 273.15;

// Each "%s" of the template in turn replaced by the next argument.
std::string fill(const std::string& pattern, std::initializer_list<std::string> arguments) {
    std::string text;
    auto next = arguments.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's' &&
            next != arguments.end()) {
            // The argument is appended without being scanned again, so a "%s" inside a symbol
            // stays as typed. Once the arguments run out, further "%s" are copied unchanged.
            text += *next++;
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}
} // namespace

const std::vector<UnitPreset>& UnitPresets(int32_t kind) {
    // The position in a list is the radio's index, so reordering a row changes what a stored
    // choice means: index 1 of the lengths is 0.01. A symbol id of 0 marks angles whose symbol
    // comes from the dialog.
    static const std::map<int32_t, std::vector<UnitPreset>> presets = {
        {LengthUnitCode,
         {{1, 20229, 20233}, {0.01, 20230, 20234}, {0.001, 20231, 20235}, {0.0254, 20232, 20236}}},
        {TimeUnitCode, {{1, 20259, 20262}, {60, 20260, 20263}, {3600, 20261, 20264}}},
        {MassUnitCode, {{1, 20265, 20267}, {1000, 20266, 20268}}},
        {AngleUnitCode,
         {{1, 20254, 20258}, {0.01745329251994329, 20255, 0}, {0.01570796326794896, 20256, 0}}},
        {TemperatureUnitCode, {{0, 20289, 20318}, {CelsiusOffset, 20290, 20319}}},
        {ForceUnitCode, {{1, 20238, 20242}, {1000, 20239, 20243}}},
        {TechnicalForcePresets, {{1, 20240, 20244}, {1000, 20241, 20245}}},
    };
    static const std::vector<UnitPreset> none;
    const auto at = presets.find(kind);
    // An unknown kind gives the shared empty list, so callers must check the size before indexing.
    // Both results live until the program ends.
    return at == presets.end() ? none : at->second;
}

std::string UnitSampleFormat(const UnitSample& sample) {
    if (sample.kind == UnitSampleKind::Derived && sample.formatIndex == 2) {
        // The # flag makes %g keep trailing zeros: with 3 decimals and the sign on, the format is
        // "%#+.3g" and 1 prints as +1.00.
        return std::string(sample.forceSign != 0 ? "%#+." : "%#.") +
               std::to_string(sample.decimals) + "g";
    }
    // The sample counts formats from 0 and BuildUnitFormat is given them counted from 1.
    return BuildUnitFormat(sample.forceSign, sample.formatIndex + 1, sample.decimals);
}

std::string UnitSampleLine(const UnitSample& sample) {
    const std::string format = UnitSampleFormat(sample);
    const auto number = [&](double value) { return FormatReal(format, value); };
    const bool typedFactor =
        sample.kind != UnitSampleKind::Angle && sample.kind != UnitSampleKind::Temperature;
    // Written as a negated comparison so that a NaN is refused along with zero and negatives,
    // before any division by the factor.
    if (typedFactor && !(sample.factor > 0)) {
        return LoadAnsiString(BadFactorText);
    }
    const std::string one = number(1);
    switch (sample.kind) {
    case UnitSampleKind::Length:
        // With factor 0.0254 and two fixed decimals the second number is 1 / 0.0254, shown as
        // 39.37.
        return fill("%s metro = %s %s", {one, number(1 / sample.factor), sample.symbol});
    case UnitSampleKind::Time:
        // Time reads the other way round, from the unit to seconds, so the factor is used
        // directly: 60 shows as 60.00.
        return fill("%s %s = %s secondi", {one, sample.symbol, number(sample.factor)});
    case UnitSampleKind::Mass:
        return fill("%s kg = %s %s", {one, number(1 / sample.factor), sample.symbol});
    case UnitSampleKind::Force:
        return fill("%s N = %s %s", {one, number(1 / sample.factor), sample.symbol});
    case UnitSampleKind::Derived:
        return fill("%s %s = %s %s",
                    {one, sample.siSymbol, number(1 / sample.factor), sample.symbol});
    case UnitSampleKind::Angle: {
        // The turn is printed in fixed format whatever formatIndex says, and the blank before the
        // symbol is part of the format.
        const std::string turn = std::string(sample.forceSign != 0 ? "%+." : "%.") +
                                 std::to_string(sample.decimals) + "f ";
        // With no offset and factor 0.01745329251994329 this gives 6.283185307179584 /
        // 0.01745329251994329, or 360.
        return fill(
            "1 angolo giro = %s",
            {FormatReal(turn, (FullTurn - sample.secondFactor) / sample.factor) + sample.symbol});
    }
    case UnitSampleKind::Temperature:
        // The line converts absolute zero: -273.15 for degrees Celsius, 0 for kelvin.
        return fill("%s \xB0K = %s %s",
                    {number(0), number(sample.unitIndex == 1 ? -CelsiusOffset : 0), sample.symbol});
    }
    return {};
}

} // namespace ruv
