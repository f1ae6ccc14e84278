// Item units for the dialogs. The stand-in resolver takes factor, format and decimals from the
// unit parameters of the data layer and the symbol from the unit record.
#include "frontend/pagerules/PageUnits.h"

#include "core/Regions.h"
#include "core/Units.h"
#include "platform/posix/Cp1252.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace ruv::pagerules {

namespace {

ItemUnit parameterUnit(int32_t code) {
    ItemUnit unit;
    unit.code = code;
    if (code == 0 || code == SpecialUnitCode) {
        return unit;
    }
    if (code < 0) {
        const int32_t c = -code;
        const int32_t kind = c / 1000;
        const int32_t decimals = (c / 100) % 10;
        unit.format = BuildNumberFormat(0, kind, decimals);
        if (kind >= 1 && kind <= 3) {
            int32_t format = 0, places = 0, plus = 0;
            double factor = 1.0;
            ParametriUdM(code, factor, format, places, plus);
            unit.factor = factor;
        }
        return unit;
    }
    if (UnitRecordBytes(code) == nullptr) {
        return unit;
    }
    double factor = 1.0;
    int32_t format = 0, decimals = 0, plus = 0;
    ParametriUdM(code, factor, format, decimals, plus);
    unit.factor = factor;
    unit.format = BuildNumberFormat(plus, code == 1000 ? 1 : format, decimals);
    char16_t symbol[UnitSymbolUnits] = {};
    int32_t length = 0;
    ValuesUdM(code, symbol, length);
    unit.symbol = posix::Utf16ToCp1252(
        std::u16string_view(symbol, static_cast<std::size_t>(std::clamp(length, 0, 16))));
    return unit;
}

UnitResolver& resolver() {
    static UnitResolver installed = parameterUnit;
    return installed;
}

} // namespace

void InstallUnitResolver(UnitResolver r) {
    resolver() = r ? r : parameterUnit;
}

ItemUnit ResolveItemUnit(int32_t unitCode) {
    return resolver()(unitCode);
}

std::string BuildNumberFormat(int32_t plus, int32_t kind, int32_t decimals) {
    std::string format = plus ? "%+." : "%.";
    format += std::to_string(decimals);
    format += kind == 1 ? 'f' : kind == 2 ? 'e' : 'g';
    return format;
}

std::string PrintNumber(const std::string& format, double value) {
    // '%', an optional '+', an optional precision, the conversion letter.
    std::size_t i = format.find('%');
    bool plus = false;
    int precision = 6;
    char conversion = 'f';
    if (i != std::string::npos) {
        ++i;
        if (i < format.size() && format[i] == '+') {
            plus = true;
            ++i;
        }
        if (i < format.size() && format[i] == '.') {
            ++i;
            precision = 0;
            while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
                precision = precision * 10 + (format[i] - '0');
                ++i;
            }
        }
        if (i < format.size()) {
            conversion = format[i];
        }
    }
    const std::chars_format kind =
        conversion == 'e' || conversion == 'E'   ? std::chars_format::scientific
        : conversion == 'g' || conversion == 'G' ? std::chars_format::general
                                                 : std::chars_format::fixed;
    char buffer[512];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, kind, precision);
    std::string text(buffer, written.ec == std::errc() ? written.ptr : buffer);
    if (plus && !std::signbit(value) && !std::isnan(value)) {
        text.insert(text.begin(), '+');
    }
    return text;
}

PageUnits ResolvePageUnits(const InputDescriptor& descriptor) {
    PageUnits units;
    for (int32_t item = 1; item <= inputword::MaxItems; ++item) {
        units[static_cast<std::size_t>(item - 1)] =
            ResolveItemUnit(ItemWord(descriptor, inputword::ItemUnits, item));
    }
    return units;
}

ItemUnit CellUnit(const InputDescriptor& descriptor, const PageUnits& units, int32_t row,
                  int32_t item) {
    if (item < 1 || item > inputword::MaxItems) {
        return ItemUnit{};
    }
    if (ItemWord(descriptor, inputword::ItemUnits, item) != SpecialUnitCode) {
        return units[static_cast<std::size_t>(item - 1)];
    }
    int32_t code = 0;
    GetCodeUdMspeciali(descriptor, row, item, code);
    return ResolveItemUnit(code);
}

} // namespace ruv::pagerules
