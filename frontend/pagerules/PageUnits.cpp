// Item units for the dialogs, resolved by the units model unless another resolver is installed.
#include "frontend/pagerules/PageUnits.h"

#include "core/Units.h"
#include "core/UnitsModel.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace ruv::pagerules {

namespace {

ItemUnit modelUnit(int32_t code) {
    ItemUnit unit;
    unit.code = code;
    ResolveUnit(code, unit.format, unit.symbol, unit.factor);
    return unit;
}

// Being a local static, the resolver is set up on first use, whatever the order in which other
// files initialise. The reference lets InstallUnitResolver assign through it.
UnitResolver& resolver() {
    static UnitResolver installed = modelUnit;
    return installed;
}

} // namespace

// Null brings the units model back. A PageUnits table filled earlier keeps its units until it is
// resolved again.
void InstallUnitResolver(UnitResolver r) {
    resolver() = r ? r : modelUnit;
}

ItemUnit ResolveItemUnit(int32_t unitCode) {
    return resolver()(unitCode);
}

std::string BuildNumberFormat(int32_t plus, int32_t kind, int32_t decimals) {
    return BuildUnitFormat(plus, kind, decimals);
}

// Reads only the first conversion of the format and prints through to_chars, so the decimal
// separator does not follow the locale. "%+.2f" with 3.14159 gives "+3.14"; a format without '%'
// prints fixed with 6 decimals.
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
    // A double in fixed notation can need 309 digits before the point, which leaves room for about
    // 200 decimals.
    char buffer[512];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, kind, precision);
    std::string text(buffer, written.ec == std::errc() ? written.ptr : buffer);
    // Zero gets a plus, while negative zero keeps the minus that to_chars wrote and NaN gets no
    // sign added.
    if (plus && !std::signbit(value) && !std::isnan(value)) {
        text.insert(text.begin(), '+');
    }
    return text;
}

PageUnits ResolvePageUnits(const InputDescriptor& descriptor) {
    PageUnits units;
    // Runs to MaxItems rather than ItemCount, so CellUnit can index the table with any item it
    // lets through.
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
    // An item with SpecialUnitCode may have a different unit in each row, which a table with one
    // entry per item cannot hold, so its code is asked for by cell and resolved on each call.
    if (ItemWord(descriptor, inputword::ItemUnits, item) != SpecialUnitCode) {
        return units[static_cast<std::size_t>(item - 1)];
    }
    int32_t code = 0;
    GetCodeUdMspeciali(descriptor, row, item, code);
    return ResolveItemUnit(code);
}

} // namespace ruv::pagerules
