// Pieces shared by the comparison of two bar marks and of two stirrup marks: the result bits,
// the byte comparison, the label as the record holds it, label equality up to the first zero
// unit, and dimensions rounded to whole tenths of a millimetre.
#pragma once

#include "core/WideText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace ruv {

// Result bits of the comparison of two bar marks or two stirrup marks.
constexpr int32_t MarkLabelDiffers = 1;
constexpr int32_t MarkShapeDiffers = 2;
constexpr int32_t MarkSizeDiffers = 4; // diameter or dimensions

// 1 when both lengths are equal and the blocks hold the same bytes over that length (two
// empty blocks are equal), else 0. A negative length is no block: the answer is 0.
int32_t EqualBytes(const void* a, const void* b, int32_t lengthA, int32_t lengthB);

} // namespace ruv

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

// Two marks of the same diameter and dimension count have the same size when their first
// count dimensions (clamped to the record's array) agree to a tenth of a millimetre, in the
// same or in the reverse order. Read element by element: the arrays are packed members.
template <class Record> bool sameSize(const Record& a, const Record& b, int32_t maxDimensions) {
    if (a.diameter != b.diameter || a.dimensionCount != b.dimensionCount) {
        return false;
    }
    const int32_t count = std::clamp(a.dimensionCount, 0, maxDimensions);
    bool sameOrder = true;
    bool reverseOrder = true;
    for (int32_t i = 0; i < count; ++i) {
        const double da = tenthsOfMillimetre(a.dimensions[i]);
        sameOrder = sameOrder && da == tenthsOfMillimetre(b.dimensions[i]);
        reverseOrder = reverseOrder && da == tenthsOfMillimetre(b.dimensions[count - 1 - i]);
    }
    return sameOrder || reverseOrder;
}

} // namespace ruv::markcompare
