// Bar shapes, their placement in the elevation and the effectiveness profile. Counts taken
// from the record are bounded by the shape and by the record's arrays: the placed polyline
// never has more points than its 20 slots, whatever the record says.
#include "model/BarGeometry.h"

#include "core/DialogServices.h"
#include "model/JobTables.h"
#include "model/MarkCompare.h"

#include <algorithm>
#include <cmath>

namespace ruv {

namespace {

// Guards every lookup by shape - 1 in the tables below, which have one row for each of the shapes
// 1 to 13.
bool validShape(int32_t shape) {
    return shape >= RebarRecord::MinShape && shape <= RebarRecord::MaxShape;
}

// How many lengths describe a shape and how many corner points its polyline has; shape 2, for
// example, takes 3 lengths and has 4 vertices.
struct ShapeCounts {
    int32_t dimensions;
    int32_t vertices;
};

// Shapes 1 to 13.
constexpr ShapeCounts ShapeTable[] = {{1, 2}, {3, 4}, {3, 4}, {7, 6}, {7, 6}, {9, 8}, {9, 8},
                                      {6, 6}, {6, 6}, {5, 5}, {5, 5}, {2, 3}, {2, 3}};

// An unknown shape gets zero counts rather than a stop, so loops bounded by them do nothing.
ShapeCounts countsOf(int32_t shape) {
    return validShape(shape) ? ShapeTable[shape - 1] : ShapeCounts{0, 0};
}

// Short names that keep the rows of the code table below readable.
constexpr int32_t Seg1 = RebarRecord::SegmentNotCounted;
constexpr int32_t Seg11 = RebarRecord::SegmentUpperStraight;
constexpr int32_t Seg12 = RebarRecord::SegmentStraight;
constexpr int32_t Seg13 = RebarRecord::SegmentLowerStraight;
constexpr int32_t Seg21 = RebarRecord::SegmentInclined;

// Default codes of the segments of shapes 1 to 13, unused places 0.
constexpr int32_t DefaultCodes[13][7] = {
    {Seg12},
    {Seg1, Seg11, Seg1},
    {Seg1, Seg13, Seg1},
    {Seg1, Seg21, Seg11, Seg21, Seg1},
    {Seg11, Seg21, Seg13, Seg21, Seg11},
    {Seg1, Seg11, Seg21, Seg13, Seg21, Seg11, Seg1},
    {Seg1, Seg13, Seg21, Seg11, Seg21, Seg13, Seg1},
    {Seg1, Seg11, Seg21, Seg13, Seg1},
    {Seg1, Seg13, Seg21, Seg11, Seg1},
    {Seg1, Seg11, Seg21, Seg1},
    {Seg1, Seg21, Seg11, Seg1},
    {Seg1, Seg13},
    {Seg13, Seg1},
};

// Local vertex that lands on the placing point for the reference point start, middle, end
// of the bar; -1 where the local origin already is that point. Shapes 1-3 go by their run.
constexpr int32_t ReferenceVertex[13][3] = {
    {-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}, {0, -1, 5},  {0, -1, 5},  {1, -1, 6},  {1, -1, 6},
    {1, -1, -1},  {-1, -1, 4},  {-1, -1, 4},  {0, -1, -1}, {-1, -1, 2}, {0, -1, -1},
};

// The record's vertex count, bounded by what its shape defines (and so by every array).
int32_t usableVertexCount(const RebarRecord& record) {
    // A negative count becomes 0, a count of 5 on shape 1 becomes 2, and an unknown shape gives 0
    // whatever the record holds.
    return std::clamp(record.vertexCount, 0, countsOf(record.shape).vertices);
}

// Takes one field out of the packed position codes: the shift brings it to the low bits and the
// mask drops the fields above it.
int32_t codeField(int32_t codes, int32_t shift) {
    return (codes >> shift) & RebarRecord::CodeFieldMask;
}

// One point of the placed polyline while the profile is built.
struct ProfilePoint {
    // Code of the segment that begins at this point, which is why a point inserted into a segment
    // takes over the code of the point before it.
    int32_t code;
    double y;
    double z;
    double s; // developed length
    double u; // effectiveness
};

using ProfilePoints = std::array<ProfilePoint, RebarRecord::MaxPlacedPoints>;

// The placed vertices with their codes and their developed lengths along the bar.
void developedLengths(const RebarRecord& record, int32_t n, ProfilePoints& points) {
    for (int32_t k = 0; k < n; ++k) {
        ProfilePoint& p = points[static_cast<std::size_t>(k)];
        p.code = record.placedSegmentCodes[k];
        p.y = record.placedY[k];
        p.z = record.placedZ[k];
        // The first point has no predecessor and keeps the s it came with, so the caller must pass
        // zeroed points. Each later one adds the straight distance: steps of 3 in y and 4 in z add
        // 5.
        if (k > 0) {
            const ProfilePoint& q = points[static_cast<std::size_t>(k - 1)];
            const double dy = p.y - q.y;
            const double dz = p.z - q.z;
            p.s = q.s + std::sqrt(dy * dy + dz * dz);
        }
    }
}

// Breakpoints: effectiveness rises from 0 at A to r at B, stays r up to C and falls back to
// 0 at E.
struct Breakpoints {
    // Highest effectiveness reached: 1 where both anchorages fit, less where they meet, 0 where
    // the uncounted ends take up the whole bar.
    double r = 0.0;
    double pA = 0.0;
    double pB = 0.0;
    double pC = 0.0;
    double pE = 0.0;
};

// Example: a bar of 5 with 0.1 not counted and 0.5 of anchorage at each end gives A 0.1, B 0.6, C
// 4.4, E 4.9 and r 1.
Breakpoints breakpointsOf(const RebarRecord& record, double total) {
    const double p1 = record.startNotCounted;
    const double p2 = record.endNotCounted;
    // A zero anchorage becomes a ramp of 0.002. That keeps the slope finite and, at full length,
    // wider than the 0.001 within which mergeClosePoints would join its two ends.
    const double a1 = record.startAnchorage == 0.0 ? 0.002 : record.startAnchorage;
    const double a2 = record.endAnchorage == 0.0 ? 0.002 : record.endAnchorage;
    Breakpoints b;
    // These values stay when the uncounted ends leave nothing between them: with r, A and B at 0
    // and C and E at the bar's end, the effectiveness is 0 throughout and no breakpoint is
    // inserted.
    b.pC = total;
    b.pE = total;
    if (p1 + p2 < total) {
        b.pA = p1;
        b.pE = total - p2;
        // The anchorages overlap, so both ramps are cut in the same proportion and meet in one
        // peak. With total 1, nothing uncounted and anchorages 0.8 and 1.2, r is 1 / 2 = 0.5 and B
        // and C both lie at 0.4; each ramp keeps the slope it would have on a long bar.
        if (p1 + a1 + p2 + a2 > total) {
            b.r = (total - p1 - p2) / (a1 + a2);
            b.pB = p1 + a1 * b.r;
            b.pC = b.pB;
        } else {
            b.r = 1.0;
            b.pB = p1 + a1;
            b.pC = b.pE - a2;
        }
    }
    return b;
}

// The tests run in order along the bar and rely on A, B, C and E ascending. With A 0.1, B 0.6 and
// r 1, s = 0.35 gives 0.25 / 0.5 = 0.5.
double effectiveness(const Breakpoints& b, double s) {
    if (s <= b.pA) {
        return 0.0;
    }
    if (s < b.pB) {
        return b.pB == b.pA ? 0.0 : (s - b.pA) * b.r / (b.pB - b.pA);
    }
    if (s < b.pC) {
        return b.r;
    }
    if (s < b.pE) {
        return b.pE == b.pC ? 0.0 : b.r - (s - b.pC) * b.r / (b.pE - b.pC);
    }
    return 0.0;
}

// Appends each breakpoint that lies strictly inside one of the first n points' segments;
// gives the new point count.
int32_t insertBreakpoints(const Breakpoints& b, double total, int32_t n, ProfilePoints& points) {
    struct Breakpoint {
        double s;
        double u;
        bool used;
    };
    // A breakpoint still at the bar's start or end is skipped, since a vertex already stands
    // there.
    const Breakpoint breakpoints[] = {{b.pA, 0.0, b.pA != 0.0},
                                      {b.pB, b.r, b.pB != 0.0},
                                      {b.pC, b.r, b.pC != total},
                                      {b.pE, 0.0, b.pE != total}};
    int32_t count = n;
    for (const Breakpoint& bp : breakpoints) {
        if (!bp.used) {
            continue;
        }
        // Only the first n points are searched: they ascend in s, while the points appended behind
        // them are not yet sorted in. With at most 8 vertices and 4 breakpoints the array never
        // holds more than 12 points.
        for (int32_t j = 1; j < n; ++j) {
            const ProfilePoint& from = points[static_cast<std::size_t>(j - 1)];
            const ProfilePoint& to = points[static_cast<std::size_t>(j)];
            // Strict on both sides: a breakpoint on a vertex adds no second point, and a segment
            // of zero length can never match, so the division below has a nonzero divisor.
            if (from.s < bp.s && bp.s < to.s) {
                const double t = (bp.s - from.s) / (to.s - from.s);
                points[static_cast<std::size_t>(count)] = {from.code, from.y + t * (to.y - from.y),
                                                           from.z + t * (to.z - from.z), bp.s,
                                                           bp.u};
                ++count;
                break;
            }
        }
    }
    return count;
}

// Of two points less than a millimetre apart along the bar, the later one stays; gives the
// number kept.
int32_t mergeClosePoints(int32_t count, ProfilePoints& points) {
    // Compacts in place. kept never passes i, so a write cannot destroy a point that is still to
    // be read.
    int32_t kept = 0;
    for (int32_t i = 0; i < count; ++i) {
        // The last point has no successor to compare with and stays, so the bar's end survives. Of
        // points at 0, 1.0000, 1.0004 and 2, those at 0, 1.0004 and 2 remain.
        const bool last = i == count - 1;
        if (last ||
            points[static_cast<std::size_t>(i + 1)].s - points[static_cast<std::size_t>(i)].s >=
                0.001) {
            points[static_cast<std::size_t>(kept)] = points[static_cast<std::size_t>(i)];
            ++kept;
        }
    }
    return kept;
}

} // namespace

BarDimensions RebarDimensions(const RebarRecord& record) {
    BarDimensions d{};
    for (int32_t i = 0; i < RebarRecord::MaxDimensions; ++i) {
        d[static_cast<std::size_t>(i)] = record.dimensions[i];
    }
    return d;
}

// Gives the corner points in the bar's own y and z, in order along the bar. Where the local origin
// lies depends on the shape, and ReferenceVertex must agree with it: a changed origin or vertex
// order here needs the matching change there. Shape 2 with lengths 0.1, 4 and 0.2 gives (0.1, 0),
// (0, 0), (0, 4), (0.2, 4).
void ArmYZ(int32_t shape, BarVertices& vertices, const BarDimensions& dimensions) {
    const double d1 = dimensions[0];
    const double d2 = dimensions[1];
    const double d3 = dimensions[2];
    const double d4 = dimensions[3];
    const double d5 = dimensions[4];
    const double d6 = dimensions[5];
    const double d7 = dimensions[6];
    const double d8 = dimensions[7];
    const double d9 = dimensions[8];
    vertices = BarVertices{};
    switch (shape) {
    case 1:
        vertices = {{{0, 0}, {0, d1}}};
        return;
    case 2:
        vertices = {{{d1, 0}, {0, 0}, {0, d2}, {d3, d2}}};
        return;
    case 3:
        vertices = {{{-d1, 0}, {0, 0}, {0, d2}, {-d3, d2}}};
        return;
    case 4:
    case 5: {
        // z = 0 is the middle of the length d4, so the middle reference needs no vertex. Shape 5
        // is shape 4 with y negated.
        const double a = d4 / 2;
        const double side = shape == 4 ? 1.0 : -1.0;
        vertices = {{{side * d3, -a - d2 - d1},
                     {side * d3, -a - d2},
                     {0, -a},
                     {0, a},
                     {side * d5, a + d6},
                     {side * d5, a + d6 + d7}}};
        return;
    }
    case 6:
    case 7: {
        // b is the z of the first vertex, chosen so that z = 0 falls in the middle of d5. With d2
        // = 1, d3 = 0.5 and d5 = 4, b is -3.5 and the middle run goes from -2 to 2.
        const double b = -(d2 + d3 + d5 / 2);
        const double e = b + d2 + d3 + d5 + d7 + d8;
        if (shape == 6) {
            vertices = {{{d1 - d4, b},
                         {-d4, b},
                         {-d4, b + d2},
                         {0, b + d2 + d3},
                         {0, b + d2 + d3 + d5},
                         {-d6, b + d2 + d3 + d5 + d7},
                         {-d6, e},
                         {d9 - d6, e}}};
        } else {
            vertices = {{{d4 - d1, b},
                         {d4, b},
                         {d4, b + d2},
                         {0, b + d2 + d3},
                         {0, b + d2 + d3 + d5},
                         {d6, b + d2 + d3 + d5 + d7},
                         {d6, e},
                         {d6 - d9, e}}};
        }
        return;
    }
    case 8: {
        // The origin is the far end of d5, so the bar runs up to it from negative z; shape 9
        // starts its first run at the origin instead.
        const double c = -(d2 + d3 + d5);
        vertices = {{{d1 - d4, c}, {-d4, c}, {-d4, c + d2}, {0, -d5}, {0, 0}, {-d6, 0}}};
        return;
    }
    case 9:
        vertices = {{{-d1, 0},
                     {0, 0},
                     {0, d2},
                     {-d4, d2 + d3},
                     {-d4, d2 + d3 + d5},
                     {d6 - d4, d2 + d3 + d5}}};
        return;
    case 10:
        vertices = {{{d1, 0}, {0, 0}, {0, d2}, {d4, d2 + d3}, {d4, d2 + d3 + d5}}};
        return;
    case 11:
        vertices = {{{d2, -(d1 + d3 + d4)}, {d2, -(d3 + d4)}, {0, -d4}, {0, 0}, {d5, 0}}};
        return;
    case 12:
        vertices = {{{-d1, 0}, {0, 0}, {0, d2}}};
        return;
    case 13:
        vertices = {{{0, -d1}, {0, 0}, {-d2, 0}}};
        return;
    default:
        FatalStop("ArmYZ");
    }
}

// Unlike countsOf, treats an unknown shape as fatal. Shape 6 gives 9 dimensions and 8 vertices.
void ArmGetNumDim(int32_t shape, int32_t& dimensionCount, int32_t& vertexCount) {
    if (!validShape(shape)) {
        FatalStop("ArmGetNumDim");
    }
    dimensionCount = countsOf(shape).dimensions;
    vertexCount = countsOf(shape).vertices;
}

// Needs the record's shape and vertexCount set beforehand. Codes beyond the last segment are left
// as they were.
void ArmSegmentCodes(RebarRecord& record) {
    // The default table of a shape has (its vertices - 1) codes; an unknown shape has none.
    const int32_t segments = usableVertexCount(record) - 1;
    // For an unknown shape segments is -1, so the loop ends before the table is indexed with that
    // shape.
    for (int32_t i = 0; i < segments; ++i) {
        record.segmentCodes[i] = DefaultCodes[record.shape - 1][i];
    }
}

// Works out where the local origin lands, as distance plus measuring origin minus reference point,
// then shifts each local vertex by it. ArmProfile reads the placed vertices written here and
// replaces them with its own points, so this must run again before the profile is rebuilt.
void ArmYZtr(RebarRecord& record) {
    const int32_t shape = record.shape;
    if (!validShape(shape)) {
        FatalStop("ArmYZtr");
    }
    const int32_t spans = jobtables::spanCount();
    int32_t sectionSpan = record.transverseReferenceSpan;
    int32_t lengthSpan = record.longitudinalReferenceSpan;
    // A reference span that the job does not have falls back to the first span.
    if (sectionSpan < 1 || sectionSpan > spans) {
        sectionSpan = 1;
    }
    if (lengthSpan < 1 || lengthSpan > spans) {
        lengthSpan = 1;
    }

    BarVertices local;
    ArmYZ(shape, local, RebarDimensions(record));

    const int32_t codes = record.positionCodes;
    // With any other vertical origin code the distance is taken as y itself.
    double c = record.verticalDistance;
    const int32_t verticalOrigin = codeField(codes, RebarRecord::VerticalOriginShift);
    // Without any span there is no section to measure from.
    if (spans > 0 && (verticalOrigin == RebarRecord::VerticalOriginTop ||
                      verticalOrigin == RebarRecord::VerticalOriginBottom)) {
        SectionRecord section;
        jobtables::spanSection(sectionSpan, section);
        double top = 0.0;
        double bottom = 0.0;
        jobtables::sectionYRange(section, top, bottom);
        c += verticalOrigin == RebarRecord::VerticalOriginTop ? top : bottom;
    }

    double d = record.longitudinalDistance;
    switch (codeField(codes, RebarRecord::LongitudinalOriginShift)) {
    case RebarRecord::LongitudinalOriginStart:
        d += jobtables::spanStartZ(lengthSpan);
        break;
    case RebarRecord::LongitudinalOriginMiddle:
        // A span starting at 5 with length 4 has its middle at 7, so a distance of 0.5 gives 7.5.
        d += jobtables::spanStartZ(lengthSpan) + jobtables::spanLength(lengthSpan) / 2;
        break;
    case RebarRecord::LongitudinalOriginEnd:
        d += jobtables::spanStartZ(lengthSpan) + jobtables::spanLength(lengthSpan);
        break;
    default:
        break;
    }

    const int32_t reference = codeField(codes, RebarRecord::ReferencePointShift);
    int32_t vertex = -1;
    if (shape <= 3) {
        // The straight run of these shapes starts at the local origin.
        const double run = local[shape == 1 ? 1 : 2].z;
        // Moves the local origin back so that the chosen point lands on d: with d = 7 and a run of
        // 4, the middle reference puts the bar from 5 to 9.
        if (reference == RebarRecord::ReferenceBarMiddle) {
            d -= run / 2;
        } else if (reference == RebarRecord::ReferenceBarEnd) {
            d -= run;
        }
    } else if (reference >= 0 && reference <= 2) {
        // A field value outside the three columns skips this lookup and leaves the local origin on
        // the placing point.
        vertex = ReferenceVertex[shape - 1][reference];
    }
    if (vertex >= 0) {
        // After this shift the reference vertex itself falls on the placing point: with a local z
        // of -1 and d = 7 the origin moves to 8 and the vertex lands on 7.
        c -= local[static_cast<std::size_t>(vertex)].y;
        d -= local[static_cast<std::size_t>(vertex)].z;
    }

    const int32_t count = usableVertexCount(record);
    for (int32_t k = 0; k < count; ++k) {
        record.placedY[k] = c + local[static_cast<std::size_t>(k)].y;
        record.placedZ[k] = d + local[static_cast<std::size_t>(k)].z;
    }
    record.originY = c;
    record.originZ = d;
}

// Needs the segment codes and the vertices placed by ArmYZtr. A straight bar of 5 with anchorages
// of 0.5 and nothing uncounted ends up with points at 0, 0.5, 4.5 and 5 and effectiveness 0, 1, 1,
// 0.
void ArmProfile(RebarRecord& record) {
    for (int32_t i = 0; i < RebarRecord::MaxShapeSegments; ++i) {
        // Taken afresh from the segment codes, because an earlier profile left codes here that
        // belong to its points, not to the vertices.
        record.placedSegmentCodes[i] = record.segmentCodes[i];
    }
    const int32_t n = usableVertexCount(record);
    ProfilePoints points{};
    developedLengths(record, n, points);
    int32_t count = n;

    // Without vertices there is no last point to take the total from; count stays 0 and every slot
    // is cleared below.
    if (n > 0) {
        const double total = points[static_cast<std::size_t>(n - 1)].s;
        const Breakpoints breakpoints = breakpointsOf(record, total);
        for (int32_t k = 0; k < n; ++k) {
            points[static_cast<std::size_t>(k)].u =
                effectiveness(breakpoints, points[static_cast<std::size_t>(k)].s);
        }
        count = insertBreakpoints(breakpoints, total, n, points);
        // Ascending developed length; equal lengths keep their order.
        std::stable_sort(points.begin(), points.begin() + count,
                         [](const ProfilePoint& a, const ProfilePoint& b) { return a.s < b.s; });
        count = mergeClosePoints(count, points);
    }

    // The slots after the last point are cleared so that no stale point survives.
    for (int32_t i = 0; i < RebarRecord::MaxPlacedPoints; ++i) {
        const ProfilePoint p = i < count ? points[static_cast<std::size_t>(i)] : ProfilePoint{};
        record.placedSegmentCodes[i] = p.code;
        record.placedY[i] = p.y;
        record.placedZ[i] = p.z;
        record.developedLength[i] = p.s;
        record.effectiveness[i] = p.u;
    }
    // May exceed vertexCount, which stays the number of corners of the shape.
    record.pointCount = count;
}

// Measures the local shape, so the bar need not be placed first. Fewer than two vertices give 0
// before the shape is looked at.
void ArmLength(const RebarRecord& record, double& length) {
    length = 0.0;
    if (record.vertexCount < 2) {
        return;
    }
    BarVertices local;
    ArmYZ(record.shape, local, RebarDimensions(record));
    const int32_t n = usableVertexCount(record);
    for (int32_t k = 1; k < n; ++k) {
        const BarVertex& from = local[static_cast<std::size_t>(k - 1)];
        const BarVertex& to = local[static_cast<std::size_t>(k)];
        const double dy = to.y - from.y;
        const double dz = to.z - from.z;
        // Each segment is rounded to hundredths before it is added: 1.236 and 2.347 give 1.24 +
        // 2.35 = 3.59, where rounding the sum would give 3.58.
        length += std::floor(std::sqrt(dy * dy + dz * dz) * 100.0 + 0.5) / 100.0;
    }
}

// Collects one bit per kind of difference; the tests are independent, so several can be set, and 0
// means that none was found.
void ArmTestUguali(const RebarRecord& a, const RebarRecord& b, int32_t& result) {
    result = 0;
    if (!markcompare::labelsEqual(markcompare::labelOf(a), markcompare::labelOf(b))) {
        result |= MarkLabelDiffers;
    }
    if (a.shape != b.shape) {
        if (!validShape(a.shape)) {
            FatalStop("ArmTestUguali");
        }
        const int32_t low = std::min(a.shape, b.shape);
        const int32_t high = std::max(a.shape, b.shape);
        // Shapes 8 and 9, 10 and 11, 12 and 13 are the same bar turned end for end and do not
        // count as different. Neighbours such as 9 and 10 do, and so do 4 and 5, whose low number
        // is not listed.
        const bool mirrors = high == low + 1 && (low == 8 || low == 10 || low == 12);
        if (!mirrors) {
            result |= MarkShapeDiffers;
        }
    }
    if (!markcompare::sameSize(a, b, RebarRecord::MaxDimensions)) {
        result |= MarkSizeDiffers;
    }
}

} // namespace ruv
