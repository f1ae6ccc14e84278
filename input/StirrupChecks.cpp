// The check of the stirrup list, on a copy of the stored list; each fault is an error with the
// stirrup number, and no value of a record reaches a routine that stops on it.
#include "input/Stirrups.h"

#include "core/DialogServices.h"
#include "core/records/StirrupRecord.h"
#include "input/RecordList.h"
#include "model/DrawCodes.h"
#include "model/JobLists.h"
#include "model/SectionGeometry.h"
#include "model/StirrupGeometry.h"
#include "model/TableIds.h"

#include <algorithm>
#include <array>
#include <vector>

namespace ruv {

namespace {

namespace text {
// Checks the stirrup list page by page and adds numbered errors to a message list. ControlSTA
// passes the Pages table and the list reader GetStaList to the shared CheckPages, which works with
// the check functions below; each takes the whole list and changes no record. Several of them hand
// their comparison rules and texts on to the helpers shared with the bar list. ReorderStaRows
// stands apart from the checks: it serves the type page when its rows are copied back.
constexpr int32_t UnknownShape = 14331;
constexpr int32_t Diameter = 14332;
constexpr int32_t DiameterAboveLimit = 14330;
constexpr int32_t NegativeDimension = 14333;
constexpr int32_t ReferenceSpan = 14334;
constexpr int32_t Placement = 14335;
constexpr int32_t LongitudinalOrigin = 14336;
constexpr int32_t ZoneReference = 14337;
constexpr int32_t ZoneLength = 14338;
constexpr int32_t Spacing = 14339;
constexpr int32_t Kind = 14340;
constexpr int32_t SameLabel = 14184;
constexpr int32_t MergeDiffers = 14182;
} // namespace text

using Stirrups = std::vector<StirrupRecord>;

// Takes one small code out of the packed position word: shift the field down to bit 0, then mask
// off its neighbours.
int32_t field(int32_t codes, int32_t shift) {
    return (codes >> shift) & StirrupRecord::CodeFieldMask;
}

void checkType(MessageList& list, const Stirrups& stirrups) {
    for (int32_t n = 1; n <= static_cast<int32_t>(stirrups.size()); ++n) {
        const StirrupRecord& s = stirrups[static_cast<std::size_t>(n - 1)];
        if (!recordlist::ValidShape(s)) {
            AddError(list, text::UnknownShape, n);
        }
        // The masked field is not negative, so the upper bound alone is enough. A kind typed out
        // of range was stored as 7 by StoredKind, and that is how it still reaches this test.
        if (field(s.positionCodes, StirrupRecord::KindShift) > StirrupRecord::KindDrawingOnly) {
            AddError(list, text::Kind, n);
        }
        // The diameter is judged in whole millimetres, as the type page shows it: 0.0003 m scales
        // to 0.3, rounds to 0 and is an error, while 0.008 m gives 8. The upper limit is compared
        // in metres, and just one of the two errors is added.
        if (!(recordlist::RoundedUnits(s.diameter, 1000.0) >= 1)) {
            AddError(list, text::Diameter, n);
        } else if (s.diameter > recordlist::LargestStirrupDiameter) {
            AddError(list, text::DiameterAboveLimit, n);
        }
    }
    // Comparing labels takes the whole list rather than one record, so it follows the loop.
    recordlist::CheckSameLabels<StirrupRecord>(list, stirrups, StaTestUguali, text::SameLabel,
                                               MarkLabelDiffers, MarkShapeDiffers);
}

void checkDimensions(MessageList& list, const Stirrups& stirrups) {
    recordlist::CheckDimensions(list, stirrups, text::NegativeDimension);
}

void checkPosition(MessageList& list, const Stirrups& stirrups) {
    // Each entry ties the shift of a packed field to the code constant it is tested with and the
    // text to report; all three must belong to the same field.
    constexpr std::array<recordlist::CodeField, 3> Fields = {{
        {StirrupRecord::PlacementShift, StirrupRecord::PlacementBottomFlange, text::Placement},
        {StirrupRecord::LongitudinalOriginShift, StirrupRecord::LongitudinalOriginEnd,
         text::LongitudinalOrigin},
        {StirrupRecord::ZoneReferenceShift, StirrupRecord::ZoneReferenceEnd, text::ZoneReference},
    }};
    // The number of spans comes back through the argument and is what the reference spans are
    // checked against.
    int32_t spans = 0;
    SpanTableRows(spans);
    recordlist::CheckPosition(list, stirrups, spans, text::ReferenceSpan, Fields);
}

void checkZones(MessageList& list, const Stirrups& stirrups) {
    for (int32_t n = 1; n <= static_cast<int32_t>(stirrups.size()); ++n) {
        const StirrupRecord& s = stirrups[static_cast<std::size_t>(n - 1)];
        // The stored count may be damaged, so it is limited before it indexes the arrays: a
        // negative count checks no zone and one above MaxZones checks MaxZones. Zone z is 1-based
        // in the messages and sits at index z - 1.
        const int32_t zones = std::clamp(s.zoneCount, 0, StirrupRecord::MaxZones);
        for (int32_t z = 1; z <= zones; ++z) {
            // Both zone tests are negated comparisons so that a NaN counts as a fault. A length of
            // 0 is an error, whereas a spacing of 0 is allowed.
            if (!(s.zoneLengths[z - 1] > 0.0)) {
                AddError(list, text::ZoneLength, n, z);
            }
            // A spacing of 0 leaves the zone without stirrups.
            if (!(s.zoneSpacings[z - 1] >= 0.0)) {
                AddError(list, text::Spacing, n, z);
            }
        }
    }
}

void checkDrawingCodes(MessageList& list, const Stirrups& stirrups) {
    StaDrawCodeTable entries{};
    // Must run before CheckMerges, whose callback reads the merge stirrup from the entries filled
    // here; entry n - 1 belongs to stirrup n. The message list goes in as well, so parsing can
    // report its own findings.
    ParseStaDrawCodes(list, stirrups.data(), entries, static_cast<int32_t>(stirrups.size()));
    recordlist::CheckMerges<StirrupRecord>(
        list, stirrups,
        [&](int32_t n) { return entries[static_cast<std::size_t>(n - 1)].mergeStirrup; },
        StaTestUguali, text::MergeDiffers);
}

// Links each page id to its check. A new page needs an entry here and a larger array size.
constexpr std::array<recordlist::PageCheck<StirrupRecord>, 5> Pages = {{
    {tableid::StirrupType, checkType},
    {tableid::StirrupDimensions, checkDimensions},
    {tableid::StirrupPlacement, checkPosition},
    {tableid::StirrupZones, checkZones},
    {tableid::StirrupDrawingCodes, checkDrawingCodes},
}};

} // namespace

void ControlSTA(MessageList& list, int32_t page) {
    recordlist::CheckPages(list, page, Pages, tableid::Stirrups, GetStaList, "ControlSTA");
}

// Matches the reorder callback of CopyListRows, which calls it on the type page in mode 2 before
// reading the stored list. Row n is then copied into record n, so the packet has to be in grid
// order by the time this returns.
void ReorderStaRows(std::byte* rows, int32_t rowCount, int32_t rowSize) {
    recordlist::ReorderRows(rows, rowCount, rowSize, StirrupRecord::Packet,
                            static_cast<int32_t>(sizeof(StirrupRecord)), StirrupRecord::MaxRecords,
                            "ReorderStaRows");
}

} // namespace ruv
