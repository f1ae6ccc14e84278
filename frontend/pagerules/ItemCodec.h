// The texts of dialog items and cells: a stored value shown in its unit, and a typed text
// read back into the row buffer in internal units. Rows and items are 1-based, as in the
// data side's callbacks; texts are Windows-1252.
#pragma once

#include "frontend/pagerules/PageUnits.h"
#include "model/InputDescriptor.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ruv::pagerules {

// The shown text of a cell; empty for a cell outside the row buffer.
std::string ItemText(const InputDescriptor& descriptor, const PageUnits& units, int32_t row,
                     int32_t item);
// An internal value as shown: divided by the factor (less the offset for code 1500), printed
// with the unit's format; a per-row unit (2001) adds a blank and its symbol.
std::string FormatReal(const InputDescriptor& descriptor, const PageUnits& units, int32_t row,
                       int32_t item, double value);
// A typed value into internal units, in place.
void ToInternalUnits(const InputDescriptor& descriptor, const PageUnits& units, int32_t row,
                     int32_t item, double& value);

// Why a typed text was refused: the user is told (FieldRules).
enum class Refusal {
    None,
    Empty,      // nothing but blanks
    NotANumber, // letters, a second decimal mark, "nan", "inf", a number out of any range
    OutOfRange, // a whole number the cell cannot hold
    TooLong,    // the value as shown back does not fit the field's width
};

// errorPosition: the 0-based position of the first character not read, -1 for an empty text
// (and for a value that is refused whole).
struct ParseResult {
    bool accepted = false;
    int32_t errorPosition = 0;
    Refusal reason = Refusal::None;
};
// A real typed alone: leading blanks and tabs skipped, the rest read whole. A decimal comma
// reads as the decimal point.
ParseResult ReadReal(std::string_view text, double& value);

// Reads the text into the cell. Texts are stored cut to the item; numbers must fill the whole
// text (leading blanks and tabs skipped), a real may have a decimal comma; reals are stored
// rounded to the shown decimals. A number whose shown text is wider than the item's width
// (when it has one) is refused. Nothing is stored when the text is refused.
ParseResult ParseItemText(InputDescriptor& descriptor, const PageUnits& units, int32_t row,
                          int32_t item, std::string_view text);

} // namespace ruv::pagerules
