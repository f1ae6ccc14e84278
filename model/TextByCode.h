// The text of any caption, menu item or status line by its code, with the current values of
// the job filled into its placeholders: what the front end shows for every text id the data
// side hands it.
#pragma once

#include <cstdint>

namespace ruv {

// Codes with values of their own; the negative of a code gives the same text.
namespace textcode {
constexpr int32_t EquationCount = 11015;
constexpr int32_t BandWidth = 11016;
constexpr int32_t LoadConditionTitle = 11018;
constexpr int32_t LoadConditionLine = 11019;
constexpr int32_t LoadApplication = 11023; // shown indented by eight blanks
constexpr int32_t SectionName = 10081;
constexpr int32_t SpanStation = 11011;
constexpr int32_t CombinationGraph = 19103;   // 19103..19118: combination c - 19102
constexpr int32_t CoefficientColumn = 100100; // + k: "num. k"
constexpr int32_t CoefficientHelp = 100200;   // + k: the help line of condition k
constexpr int32_t BeamSheet = 150600;         // + n (4..99): "Disegno trave foglio n"
} // namespace textcode

// Fills text with at most capacity - 1 units and a zero; never fails (nothing for a capacity
// below 1).
void GetTextByCode(int32_t code, char16_t* text, int32_t capacity);

// The text of 11011 for a span and a station (1..81): the span's start abscissa and the
// station's offset from it, taken from the node table (a missing node counts as 0).
void SpanStationText(int32_t span, int32_t station, char16_t* text, int32_t capacity);

} // namespace ruv
