// The check of the bar list. It reads a copy of the stored list and reports each fault with
// the record number; no value of a record, whatever it holds, reaches a routine that stops on
// it. The transverse-position page checks every bar at every station of every span and can
// give hundreds of thousands of warnings, so its loops work on small extracts of the records.
#include "input/Bars.h"

#include "core/DialogServices.h"
#include "core/records/ModelRecords.h"
#include "core/records/RebarRecord.h"
#include "core/records/SpanRecord.h"
#include "input/RecordList.h"
#include "model/BarGeometry.h"
#include "model/DrawCodes.h"
#include "model/JobLists.h"
#include "model/ModelTables.h"
#include "model/SectionGeometry.h"
#include "model/TableIds.h"

#include <algorithm>
#include <array>
#include <limits>
#include <span>
#include <vector>

namespace ruv {

namespace {

namespace text {
// Message numbers passed to AddError, MessageListAddValues and the shared list checks; each names
// one kind of fault.
constexpr int32_t UnknownShape = 14311;
constexpr int32_t BarCount = 14312;
constexpr int32_t Diameter = 14313;
constexpr int32_t DiameterAboveLimit = 14319;
constexpr int32_t NegativeDimension = 14314;
constexpr int32_t ReferenceSpan = 14315;
constexpr int32_t LongitudinalOrigin = 14316;
constexpr int32_t VerticalOrigin = 14317;
constexpr int32_t ReferencePoint = 14318;
constexpr int32_t Kind = 14320;
constexpr int32_t NegativeAnchorage = 14321;
constexpr int32_t SegmentCode = 14322;
constexpr int32_t OutsideAcross = 14323;
constexpr int32_t OutsideHeight = 14324;
constexpr int32_t SameLabel = 14183;
constexpr int32_t MergeDiffers = 14181;
} // namespace text

using Bars = std::vector<RebarRecord>;

// Takes one code out of the packed position codes: the shift brings it to the lowest bits and the
// mask drops its neighbours.
int32_t field(int32_t codes, int32_t shift) {
    return (codes >> shift) & RebarRecord::CodeFieldMask;
}

void checkType(MessageList& list, const Bars& bars) {
    // Records are numbered from 1 in the messages while the vector counts from 0, hence the n - 1
    // here and in the checks below.
    for (int32_t n = 1; n <= static_cast<int32_t>(bars.size()); ++n) {
        const RebarRecord& r = bars[static_cast<std::size_t>(n - 1)];
        if (!recordlist::ValidShape(r)) {
            AddError(list, text::UnknownShape, n);
        }
        // The count says how many transverse positions of the record are used, so it may not
        // exceed MaxBars.
        if (r.barCount < 1 || r.barCount > RebarRecord::MaxBars) {
            AddError(list, text::BarCount, n);
        }
        if (field(r.positionCodes, RebarRecord::KindShift) > RebarRecord::KindDrawingOnly) {
            AddError(list, text::Kind, n);
        }
        // The diameter is judged in thousandths of its stored unit, as the type page shows it:
        // 0.016 becomes 16. The upper limit is tested only when this test passes, so a record gets
        // at most one diameter error.
        if (!(recordlist::RoundedUnits(r.diameter, 1000.0) >= 1)) {
            AddError(list, text::Diameter, n);
        } else if (r.diameter > recordlist::LargestBarDiameter) {
            AddError(list, text::DiameterAboveLimit, n);
        }
    }
    recordlist::CheckSameLabels<RebarRecord>(list, bars, ArmTestUguali, text::SameLabel,
                                             MarkLabelDiffers, MarkShapeDiffers);
}

void checkDimensions(MessageList& list, const Bars& bars) {
    recordlist::CheckDimensions(list, bars, text::NegativeDimension);
}

void checkSegmentCodes(MessageList& list, const Bars& bars) {
    for (int32_t n = 1; n <= static_cast<int32_t>(bars.size()); ++n) {
        const RebarRecord& r = bars[static_cast<std::size_t>(n - 1)];
        // A shape of v vertices has v - 1 segments: 4 vertices give 3 and a count of 0 gives none.
        // The clamp keeps the index inside segmentCodes whatever the record holds. An unknown
        // shape has its count set to 0 by copyType, so its codes are not looked at.
        const int32_t segments = std::clamp(r.vertexCount - 1, 0, RebarRecord::MaxShapeSegments);
        for (int32_t s = 1; s <= segments; ++s) {
            const int32_t code = r.segmentCodes[s - 1];
            // The codes are compared one by one, so a value that merely lies between two known
            // ones is still reported. The segment number goes with the record number into the
            // message.
            if (code != RebarRecord::SegmentNotCounted &&
                code != RebarRecord::SegmentUpperStraight && code != RebarRecord::SegmentStraight &&
                code != RebarRecord::SegmentLowerStraight && code != RebarRecord::SegmentInclined) {
                AddError(list, text::SegmentCode, n, s);
            }
        }
    }
}

void checkPosition(MessageList& list, const Bars& bars) {
    // One row for each packed field of the position codes, so that each of the three origins is
    // reported under a message of its own.
    constexpr std::array<recordlist::CodeField, 3> Fields = {{
        {RebarRecord::VerticalOriginShift, RebarRecord::VerticalOriginBottom, text::VerticalOrigin},
        {RebarRecord::LongitudinalOriginShift, RebarRecord::LongitudinalOriginEnd,
         text::LongitudinalOrigin},
        {RebarRecord::ReferencePointShift, RebarRecord::ReferenceBarEnd, text::ReferencePoint},
    }};
    int32_t spans = 0;
    // Only the number of spans is wanted here, for judging the reference spans; the returned row
    // pointer is not needed.
    SpanTableRows(spans);
    recordlist::CheckPosition(list, bars, spans, text::ReferenceSpan, Fields);
}

void checkAnchorage(MessageList& list, const Bars& bars) {
    for (int32_t n = 1; n <= static_cast<int32_t>(bars.size()); ++n) {
        const RebarRecord& r = bars[static_cast<std::size_t>(n - 1)];
        for (const double value :
             {r.startNotCounted, r.startAnchorage, r.endNotCounted, r.endAnchorage}) {
            // Written as a negation so that a NaN is reported too; value < 0.0 would let it pass.
            // Each bad length gives its own message, so one record can give four.
            if (!(value >= 0.0)) {
                AddError(list, text::NegativeAnchorage, n);
            }
        }
    }
}

// The counted segments of a bar record and the transverse positions of its bars, as the
// station loop reads them.
struct CountedSegment {
    // The two ends of a segment: z runs along the beam and y is the height, so the bar goes from
    // (z0, y0) to (z1, y1).
    double z0, z1, y0, y1;
};
// A segment applies to every position in x, because the bars of one record share their shape and
// differ only across the section.
struct PlacedBars {
    int32_t number; // of the record
    std::vector<CountedSegment> segments;
    std::vector<double> x;
};

// Collects what checkTransverse has to test. Disabled records, and records without a counted
// segment or without bars, are left out, so the station loop needs no test for them.
std::vector<PlacedBars> placedBars(const Bars& bars) {
    std::vector<PlacedBars> placed;
    for (int32_t n = 1; n <= static_cast<int32_t>(bars.size()); ++n) {
        const RebarRecord& r = bars[static_cast<std::size_t>(n - 1)];
        if (field(r.positionCodes, RebarRecord::KindShift) == RebarRecord::KindDisabled) {
            continue;
        }
        // The record number is kept with the entry because records are skipped, so an index in the
        // result is not a record number.
        PlacedBars p{n, {}, {}};
        // The stored count is clamped before it serves as a loop limit. Each segment joins points
        // i and i + 1, so 5 points give at most 4 segments and fewer than 2 give none.
        const int32_t points = std::clamp(r.pointCount, 0, RebarRecord::MaxPlacedPoints);
        for (int32_t i = 0; i + 1 < points; ++i) {
            const int32_t code = r.placedSegmentCodes[i];
            if (code >= RebarRecord::SegmentUpperStraight &&
                code <= RebarRecord::SegmentLowerStraight) {
                p.segments.push_back(
                    {r.placedZ[i], r.placedZ[i + 1], r.placedY[i], r.placedY[i + 1]});
            }
        }
        // The type check reports a count outside the range; here it is only bounded so that the
        // reading stays within transversePositions.
        const int32_t count = std::clamp(r.barCount, 0, RebarRecord::MaxBars);
        for (int32_t k = 0; k < count; ++k) {
            p.x.push_back(r.transversePositions[k]);
        }
        if (!p.segments.empty() && !p.x.empty()) {
            placed.push_back(std::move(p));
        }
    }
    return placed;
}

// checkTransverse asks this before it hands a section to the geometry routines, so a new section
// type must be added here or its spans are passed over.
bool knownSectionType(int32_t type) {
    return type == SectionRecord::TypeNone || type == SectionRecord::TypeRectangle ||
           type == SectionRecord::TypeT || type == SectionRecord::TypeInvertedT ||
           type == SectionRecord::TypeL || type == SectionRecord::TypeInvertedL;
}

// A value on a limit is not inside: with limits 0 and 0.3, a bar at 0.3 gets a warning. A NaN
// fails both comparisons and is warned about as well.
bool strictlyInside(double value, double minimum, double maximum) {
    return minimum < value && value < maximum;
}

// Warnings for every bar that lies outside the section of its span at a station.
void checkTransverse(MessageList& list, const Bars& bars) {
    const std::vector<PlacedBars> placed = placedBars(bars);
    int32_t spans = 0;
    const std::byte* rows = SpanTableRows(spans);
    if (placed.empty() || rows == nullptr) {
        return;
    }
    // GetStationZ reads node rows s and s + 1 of the model.
    const int32_t nodes = PacketRows<NodeRecord>::Stored().count();
    std::array<double, StationCount> abscissae{};
    // Four nodes allow spans 1 to 3, even when the span table has more rows.
    for (int32_t s = 1; s <= spans && s < nodes; ++s) {
        double length = 0.0;
        int32_t missing = 0;
        GetAstaLength(length, s, missing);
        const SpanRecord start = ReadSpanRecord(rows, s);
        // A section of an unknown type has no outline; the section check reports it.
        if (missing != 0 || !knownSectionType(start.section.SectionType)) {
            continue;
        }
        double xMin = 0.0, xMax = 0.0, yMin = 0.0, yMax = 0.0;
        GetSezXRange(start.section, xMin, xMax);
        GetSezYRange(start.section, yMin, yMax);
        std::array<PolygonVertex, SectionMaxVertices> vertices{};
        int32_t corners = 0;
        // A section without a type keeps corners at 0, so the outline below is empty and the
        // limits start from the ranges just read.
        if (start.section.SectionType != SectionRecord::TypeNone) {
            GetSezRuvDMtoXY(start.section, corners, vertices);
        }
        const std::span<const PolygonVertex> outline(
            vertices.data(), static_cast<std::size_t>(std::clamp(corners, 0, SectionMaxVertices)));
        // Half of each support's width is taken off the span. For a length of 5 and supports 0.4
        // wide, only stations between 0.2 and 4.8 are tested.
        const double from = start.supportWidth / 2;
        const double to = length - ReadSpanRecord(rows, s + 1).supportWidth / 2;
        StationAbscissae(abscissae, length, StationCount);
        for (int32_t k = 1; k <= StationCount; ++k) {
            // Two coordinates belong to station k: local counts from the start of the span and is
            // compared with the supports, z is compared with the placed points of the bars.
            const double local = abscissae[static_cast<std::size_t>(k - 1)];
            if (!(local > from && local < to)) {
                continue;
            }
            double z = 0.0;
            GetStationZ(z, s, k);
            // The message carries the station as z times 100, rounded: 3.25 is given as 325.
            const int32_t centimetres = recordlist::RoundedUnits(z, 100.0);
            for (const PlacedBars& p : placed) {
                for (const CountedSegment& g : p.segments) {
                    // The interval is half-open, so a station where two segments meet is tested
                    // once, with the segment that begins there. It also guarantees z0 < z1, so the
                    // division below is never by zero.
                    if (!(g.z0 <= z && z < g.z1)) {
                        continue;
                    }
                    // Linear interpolation between the ends: from (2, 0.05) to (4, 0.25) the
                    // height at z = 3 is 0.05 + 0.5 * 0.2 = 0.15.
                    const double y = g.y0 + (z - g.z0) / (g.z1 - g.z0) * (g.y1 - g.y0);
                    const bool heightInside = strictlyInside(y, yMin, yMax);
                    // The limits start from the whole section and are passed on with the height,
                    // because the width can depend on it: the web of a T is narrower than its
                    // flange.
                    double acrossMin = xMin, acrossMax = xMax;
                    OutlineExtentAt(outline, y, acrossMin, acrossMax);
                    for (const double x : p.x) {
                        if (!strictlyInside(x, acrossMin, acrossMax)) {
                            MessageListAddValues(list, text::OutsideAcross, p.number, centimetres,
                                                 msg::Warning);
                        }
                        // The height is the same for all bars of the record and is worked out
                        // once, but it is reported for each bar. A bar outside both ways gives two
                        // warnings.
                        if (!heightInside) {
                            MessageListAddValues(list, text::OutsideHeight, p.number, centimetres,
                                                 msg::Warning);
                        }
                    }
                }
            }
        }
    }
}

void checkDrawingCodes(MessageList& list, const Bars& bars) {
    ArmDrawCodeTable entries{};
    // Must run before the merge check, which looks up in entries the bar each record is to be
    // merged with.
    ParseArmDrawCodes(list, bars.data(), entries, static_cast<int32_t>(bars.size()));
    recordlist::CheckMerges<RebarRecord>(
        list, bars, [&](int32_t n) { return entries[static_cast<std::size_t>(n - 1)].mergeBar; },
        ArmTestUguali, text::MergeDiffers);
}

// Ties each page to its check. The page numbers are those layout() in the bar pages knows, so a
// new page needs an entry in both, and the array size must grow with it.
constexpr std::array<recordlist::PageCheck<RebarRecord>, 7> Pages = {{
    {tableid::BarType, checkType},
    {tableid::BarDimensions, checkDimensions},
    {tableid::BarSegmentCodes, checkSegmentCodes},
    {tableid::BarPlacement, checkPosition},
    {tableid::BarAnchorage, checkAnchorage},
    {tableid::BarTransverse, checkTransverse},
    {tableid::BarDrawingCodes, checkDrawingCodes},
}};

} // namespace

void ControlARM(MessageList& list, int32_t page) {
    recordlist::CheckPages(list, page, Pages, tableid::Bars, GetArmList, "ControlARM");
}

// InputARM_Copy passes this on as a callback, which is why it takes raw rows with their count and
// size.
void ReorderArmRows(std::byte* rows, int32_t rowCount, int32_t rowSize) {
    recordlist::ReorderRows(rows, rowCount, rowSize, RebarRecord::Packet,
                            static_cast<int32_t>(sizeof(RebarRecord)), RebarRecord::MaxRecords,
                            "ReorderArmRows");
}

} // namespace ruv
