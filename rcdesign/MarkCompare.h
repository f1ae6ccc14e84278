// Pieces shared by the comparison of two bar marks and of two stirrup marks: the label as the
// record holds it, label equality up to the first zero unit, and dimensions rounded to whole
// tenths of a millimetre.
#pragma once

#include "core/WideText.h"
#include "rcdesign/BarLists.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace ruv::markcompare {

constexpr int32_t LabelUnits = 16;
using Label = std::array<char16_t, LabelUnits>;

// Copied unit by unit: the label is a member of a packed record.
template <class Record> Label labelOf(const Record& record) {
    Label label{};
    for (int32_t i = 0; i < LabelUnits; ++i) {
        label[static_cast<std::size_t>(i)] = record.label[i];
    }
    return label;
}

// A label without a zero unit within its 16 units counts as empty, as in the document's
// stream form.
inline bool labelsEqual(const Label& a, const Label& b) {
    return EqualBytes(a.data(), b.data(), 2 * LengthUCString(a.data(), LabelUnits),
                      2 * LengthUCString(b.data(), LabelUnits)) == 1;
}

// Halves away from zero; kept as a double so that no value can overflow an integer.
inline double tenthsOfMillimetre(double value) {
    return std::round(value * 10000.0);
}

} // namespace ruv::markcompare
