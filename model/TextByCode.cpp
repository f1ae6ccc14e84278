// Texts by code with the job's current values.
#include "model/TextByCode.h"

#include "core/PacketRows.h"
#include "core/Regions.h"
#include "core/WideText.h"
#include "core/records/LoadRecords.h"
#include "core/records/ModelRecords.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace ruv {

namespace {

// The text with the column number, shared by the codes just above CoefficientColumn.
constexpr int32_t CoefficientColumnText = 12601; // "num. [§V]"
constexpr int32_t CoefficientHelpText = 11030;
constexpr int32_t LastCoefficientCode = 99;
constexpr int32_t BeamSheetText = 15064; // "Disegno trave foglio [§V]"
constexpr int32_t FirstFurtherSheet = 4;
constexpr int32_t LastFurtherSheet = 99;
constexpr int32_t LastCombinationGraph = 19118;
constexpr int32_t IndentUnits = 8;
// Cuts a span into equal parts between 81 stations: station 1 lies on the span's first node,
// station 81 on its second.
constexpr int32_t StationIntervals = 80;
constexpr int32_t DescriptionUnits = 128;

// Units before the first zero, or all of them when there is none.
int32_t unitsBeforeZero(const char16_t* text, int32_t capacity) {
    return static_cast<int32_t>(std::find(text, text + capacity, u'\0') - text);
}

// Hands back the result of the insertion, which the callers that append a description take as the
// length of the filled text.
int32_t loadWithValue(int32_t id, int32_t value, char16_t* text, int32_t capacity) {
    LoadUCString(id, text, capacity);
    return InsertValuesToUCString(text, capacity, &value, 1);
}

// The description of load condition k takes the place of the last unit of the filled text;
// nothing when k is not a condition of packet 4111.
void appendDescription(int32_t condition, int32_t length, char16_t* text, int32_t capacity) {
    const auto row = PacketRows<LoadConditionRecord>::Stored().row(condition);
    // Without at least one unit in the text there is no last unit to replace, and text + length -
    // 1 would point before the buffer.
    if (!row || length < 1) {
        return;
    }
    // Copied out whole: no pointer into the packed row is taken.
    char16_t description[DescriptionUnits];
    const LoadConditionRecord record = *row;
    std::memcpy(description,
                reinterpret_cast<const std::byte*>(&record) +
                    offsetof(LoadConditionRecord, description),
                sizeof description);
    // The description starts on the last unit, so capacity - length units still fit before the
    // zero. With capacity 100 and length 95 at most 5 are copied, to indices 94..98, and the zero
    // goes to 99.
    const int32_t units =
        std::clamp(unitsBeforeZero(description, DescriptionUnits), 0, capacity - length);
    std::copy_n(description, units, text + length - 1);
    text[std::min(length - 1 + units, capacity - 1)] = 0;
}

// Needs a capacity of at least 1, which GetTextByCode checks before it calls.
void indent(char16_t* text, int32_t capacity) {
    // No room for blanks and text together: the text is dropped and the buffer holds blanks up to
    // its zero.
    if (capacity <= IndentUnits) {
        std::fill(text, text + capacity - 1, u' ');
        text[capacity - 1] = 0;
        return;
    }
    // Source and target overlap with the target higher up, so the copy runs from the end. The last
    // eight units fall off, perhaps the text's zero among them, hence the zero set afterwards.
    std::copy_backward(text, text + capacity - IndentUnits, text + capacity);
    std::fill(text, text + IndentUnits, u' ');
    text[capacity - 1] = 0;
}

double nodeZ(int32_t row) {
    const auto node = PacketRows<NodeRecord>::Stored().row(row);
    return node ? node->z : 0.0;
}

} // namespace

void SpanStationText(int32_t span, int32_t station, char16_t* text, int32_t capacity) {
    // The two whole numbers are filled in before the two abscissas, which are inserted into the
    // text this leaves.
    const int32_t values[2] = {span, station};
    LoadUCString(textcode::SpanStation, text, capacity);
    InsertValuesToUCString(text, capacity, values, 2);
    // A span without both its nodes (none chosen yet, or a stale one after the beam lost
    // spans) has no abscissa.
    const int32_t nodes = PacketRows<NodeRecord>::Stored().count();
    // Span s runs from node s to node s + 1, so 5 nodes give spans 1..4 and an empty table gives
    // none.
    const bool known = span >= 1 && span <= nodes - 1;
    const double start = known ? nodeZ(span) : 0.0;
    // With nodes at 2.0 and 6.0, station 21 lies 20 * 4.0 / 80 = 1.0 past the start.
    const double offset =
        known ? (station - 1) * (nodeZ(span + 1) - start) / StationIntervals : 0.0;
    const double reals[2] = {start, offset};
    InsertRValuesToUCString(text, capacity, reals, 2, 1, 2);
}

// Takes the first branch that matches the absolute code. Codes with values go through
// loadWithValue or a filler of their own; the rest load the text of the same number unchanged.
void GetTextByCode(int32_t code, char16_t* text, int32_t capacity) {
    if (capacity < 1) {
        return;
    }
    // Cleared up front, so that a code no branch takes leaves an empty text.
    std::fill(text, text + capacity, u'\0');
    // Widened before the sign is dropped, because INT32_MIN has no positive 32-bit counterpart. It
    // becomes 2147483648, which the last branch refuses.
    const int64_t c = std::llabs(static_cast<int64_t>(code));
    const InterfaceRegion& region = Interface();
    const DocumentRegion& document = Document();
    const int32_t combination = region.currentCombination;
    if (c == textcode::EquationCount) {
        loadWithValue(textcode::EquationCount, document.equationCount, text, capacity);
    } else if (c == textcode::BandWidth) {
        loadWithValue(textcode::BandWidth, document.bandWidth, text, capacity);
    } else if (c == textcode::DeformationGraph || c == textcode::ShearGraph ||
               c == textcode::MomentGraph || c == textcode::CombinationItem ||
               c == textcode::ConditionItem) {
        loadWithValue(static_cast<int32_t>(c), combination, text, capacity);
    } else if (c == textcode::LoadConditionTitle || c == textcode::LoadConditionLine) {
        const int32_t length = loadWithValue(static_cast<int32_t>(c), combination, text, capacity);
        appendDescription(combination, length, text, capacity);
    } else if (c >= textcode::CombinationGraph && c <= LastCombinationGraph) {
        // All these codes share the text of the first one and differ in the number filled in:
        // 19103 gives 1, 19118 gives 16.
        loadWithValue(textcode::CombinationGraph,
                      static_cast<int32_t>(c) - (textcode::CombinationGraph - 1), text, capacity);
    } else if (c > textcode::CoefficientColumn &&
               c <= textcode::CoefficientColumn + LastCoefficientCode) {
        // 100101 gives column 1 and 100199 column 99. 100100 itself is outside the range and is
        // loaded as a plain text.
        loadWithValue(CoefficientColumnText, static_cast<int32_t>(c - textcode::CoefficientColumn),
                      text, capacity);
    } else if (c > textcode::CoefficientHelp &&
               c <= textcode::CoefficientHelp + LastCoefficientCode) {
        // 100203 fills 3 into the shared help text and then appends the description of condition
        // 3.
        const auto k = static_cast<int32_t>(c - textcode::CoefficientHelp);
        const int32_t length = loadWithValue(CoefficientHelpText, k, text, capacity);
        appendDescription(k, length, text, capacity);
    } else if (c >= textcode::BeamSheet + FirstFurtherSheet &&
               c <= textcode::BeamSheet + LastFurtherSheet) {
        // 150604 gives sheet 4. Codes for sheets below 4 miss this range and load the text of
        // their own number.
        loadWithValue(BeamSheetText, static_cast<int32_t>(c - textcode::BeamSheet), text, capacity);
    } else if (c == textcode::LoadApplication) {
        LoadUCString(textcode::LoadApplication, text, capacity);
        indent(text, capacity);
    } else if (c == textcode::SectionName) {
        LoadUCString(textcode::SectionName, text, capacity);
        InsertUCStringToUCString(text, capacity, region.captionBuffer, 256);
    } else if (c == textcode::SpanStation) {
        SpanStationText(region.currentSpan, region.currentStation, text, capacity);
    } else if (c <= INT32_MAX) {
        LoadUCString(static_cast<int32_t>(c), text, capacity);
    }
}

} // namespace ruv
