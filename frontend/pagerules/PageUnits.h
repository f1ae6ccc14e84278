// The unit of a dialog item as the dialogs use it: a printf-style number format, the unit
// symbol and the factor (displayed = internal / factor; for code 1500 the factor is an
// offset). Resolved by the units model (ResolveUnit) unless a resolver of its own is installed.
#pragma once

#include "model/InputDescriptor.h"

#include <array>
#include <cstdint>
#include <string>

namespace ruv::pagerules {

struct ItemUnit {
    int32_t code = 0;
    std::string format = "%f"; // "%.Nf", "%+.Ne", "%.Ng" and the like
    std::string symbol;        // Windows-1252
    double factor = 1.0;
};

// The temperature code, whose factor is an additive offset.
constexpr int32_t OffsetUnitCode = 1500;

using UnitResolver = ItemUnit (*)(int32_t unitCode);
// nullptr restores the stand-in resolver.
void InstallUnitResolver(UnitResolver resolver);
ItemUnit ResolveItemUnit(int32_t unitCode);

// The printf format of a number format kind (1 fixed, 2 exponential, other general), its
// decimals and the forced sign.
std::string BuildNumberFormat(int32_t plus, int32_t kind, int32_t decimals);
// The value printed with such a format, independently of the C locale.
std::string PrintNumber(const std::string& format, double value);

// The units of every item of a descriptor (items 1..20 at indices 0..19).
using PageUnits = std::array<ItemUnit, inputword::MaxItems>;
PageUnits ResolvePageUnits(const InputDescriptor& descriptor);

// The unit of one cell: the item's own, or for unit 2001 the one its row's load type and
// direction give (row and item 1-based).
ItemUnit CellUnit(const InputDescriptor& descriptor, const PageUnits& units, int32_t row,
                  int32_t item);

} // namespace ruv::pagerules
