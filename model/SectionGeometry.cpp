// Section outlines and their properties. The outline runs so that, with y downwards, the
// shoelace sums give a positive area.
#include "model/SectionGeometry.h"

#include "core/DialogServices.h"
#include "core/PacketStore.h"
#include "core/Regions.h"
#include "core/WideText.h"
#include "model/JobTables.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace ruv {

namespace {

// Stations are numbered from 1, so station s lies at (s - 1) / 80 of the span: 1 is the start, 41
// the middle and 81 the far end.
constexpr int32_t StationIntervals = 80;

// TypeNone is not among these, so a routine that accepts an empty section has to test for it
// before it gets here.
bool isKnownShape(int32_t type) {
    return type == SectionRecord::TypeRectangle || type == SectionRecord::TypeT ||
           type == SectionRecord::TypeInvertedT || type == SectionRecord::TypeL ||
           type == SectionRecord::TypeInvertedL;
}

double value(const SectionRecord& section, int32_t index) {
    return section.values[index];
}

// The span's record, or a stop naming the routine when span lies outside 1..spans.
SpanRecord spanRecordOf(int32_t span, const char* routine) {
    int32_t spans = 0;
    const std::byte* rows = SpanTableRows(spans);
    if (!rows || span < 1 || span > spans) {
        FatalStop(routine);
    }
    return ReadSpanRecord(rows, span);
}

// An empty section returns zeros early because GetSezRuvDMtoXY stops the program on TypeNone.
void range(const SectionRecord& section, bool alongY, double& minimum, double& maximum) {
    minimum = 0.0;
    maximum = 0.0;
    if (section.SectionType == SectionRecord::TypeNone) {
        return;
    }
    PolygonVertex vertices[SectionMaxVertices];
    int32_t count = 0;
    GetSezRuvDMtoXY(section, count, vertices);
    // The scan starts at the first x or y and steps by a whole vertex, so it reads a single
    // coordinate of the interleaved pairs.
    MinMaxReal8(alongY ? &vertices[0].y : &vertices[0].x, minimum, maximum, count,
                static_cast<int32_t>(sizeof(PolygonVertex)));
}

} // namespace

std::byte* SpanTableRows(int32_t& spans) {
    // The callers index the rows up to spans + 1: a table without its last support row is
    // refused whole.
    const jobtables::SpanTable table = jobtables::spanTable();
    if (!table.complete()) {
        spans = 0;
        return nullptr;
    }
    spans = table.spans;
    return table.data;
}

// Copying bytes avoids any alignment demand on the packet. Nothing checks row here, and changes to
// the copy reach the table only through WriteSpanRecord.
SpanRecord ReadSpanRecord(const std::byte* rows, int32_t row) {
    SpanRecord record;
    std::memcpy(&record, rows + static_cast<std::size_t>(row - 1) * sizeof record, sizeof record);
    return record;
}

void WriteSpanRecord(std::byte* rows, int32_t row, const SpanRecord& record) {
    std::memcpy(rows + static_cast<std::size_t>(row - 1) * sizeof record, &record, sizeof record);
}

void GetSezRuv(SectionRecord& section, int32_t span) {
    section = spanRecordOf(span, "GetSezRuv").section;
}

void GetSezDims(const SectionRecord& section, double& width1, double& height1, double& width2,
                double& height2) {
    width1 = height1 = width2 = height2 = 0.0;
    if (!isKnownShape(section.SectionType)) {
        FatalStop("*");
    }
    width1 = value(section, SectionRecord::ValueB);
    height1 = value(section, SectionRecord::ValueH);
    if (section.SectionType == SectionRecord::TypeRectangle) {
        width2 = width1;
        height2 = height1;
    } else {
        width2 = value(section, SectionRecord::ValueBan);
        height2 = value(section, SectionRecord::ValueHal);
    }
}

double CageCover() {
    const double cover = Document().block.BarCover;
    // A cover of zero or less counts as not set and gives 0.03.
    return cover > 0.0 ? cover : SectionCover;
}

void GetSezDZ(const SectionRecord& section, double& d, double& z) {
    d = z = 0.0;
    if (!isKnownShape(section.SectionType)) {
        FatalStop("*");
    }
    // With H = 0.50 and the default cover 0.03, d is 0.47 and z is 0.423.
    d = value(section, SectionRecord::ValueH) - CageCover();
    z = LeverArmRatio * d;
}

// The outline starts at the top right, runs down the right side and comes back up the left.
// Symmetric shapes list only their right half; the L shapes list every vertex. PolygonProps needs
// this direction for a positive area.
void GetSezRuvDMtoXY(const SectionRecord& section, int32_t& count,
                     std::span<PolygonVertex> vertices) {
    count = 0;
    const int32_t type = section.SectionType;
    // Room for eight vertices is required even for a rectangle, so the writes below need no check
    // of their own.
    if (!isKnownShape(type) || vertices.size() < static_cast<std::size_t>(SectionMaxVertices)) {
        FatalStop("GetSezRuvDMtoXY");
    }
    const double b = value(section, SectionRecord::ValueB);
    const double h = value(section, SectionRecord::ValueH);
    const double ban = value(section, SectionRecord::ValueBan);
    const double hal = value(section, SectionRecord::ValueHal);
    int32_t n = 0;
    bool mirrored = true;
    switch (type) {
    case SectionRecord::TypeRectangle:
        n = 4;
        vertices[0] = {b / 2, 0};
        vertices[1] = {b / 2, h};
        break;
    case SectionRecord::TypeT:
        n = 8;
        vertices[0] = {b / 2, 0};
        vertices[1] = {b / 2, hal};
        vertices[2] = {ban / 2, hal};
        vertices[3] = {ban / 2, h};
        break;
    case SectionRecord::TypeInvertedT:
        n = 8;
        vertices[0] = {ban / 2, 0};
        vertices[1] = {ban / 2, h - hal};
        vertices[2] = {b / 2, h - hal};
        vertices[3] = {b / 2, h};
        break;
    // The web, Ban wide, stays centred on x = 0 and the flange sticks out to the left. With B =
    // 0.8 and Ban = 0.3 the flange runs from -0.65 to 0.15.
    case SectionRecord::TypeL: // flange at the bottom, towards negative x
        n = 6;
        mirrored = false;
        vertices[0] = {ban / 2, 0};
        vertices[1] = {ban / 2, h};
        vertices[2] = {ban / 2 - b, h};
        vertices[3] = {ban / 2 - b, h - hal};
        vertices[4] = {-ban / 2, h - hal};
        vertices[5] = {-ban / 2, 0};
        break;
    default: // TypeInvertedL: flange at the top
        n = 6;
        mirrored = false;
        vertices[0] = {ban / 2, 0};
        vertices[1] = {ban / 2, h};
        vertices[2] = {-ban / 2, h};
        vertices[3] = {-ban / 2, hal};
        vertices[4] = {ban / 2 - b, hal};
        vertices[5] = {ban / 2 - b, 0};
        break;
    }
    // Vertex i is reflected into place n - 1 - i, which lists the left half from the bottom up and
    // keeps the outline continuous. For a rectangle, 1 gives 2 and 0 gives 3.
    if (mirrored) {
        for (int32_t i = 0; i < n / 2; ++i) {
            vertices[static_cast<std::size_t>(n - 1 - i)] = {
                -vertices[static_cast<std::size_t>(i)].x, vertices[static_cast<std::size_t>(i)].y};
        }
    }
    const double xo = value(section, SectionRecord::ValueXo);
    const double yo = value(section, SectionRecord::ValueYo);
    // The origin is added after mirroring, because the reflection is about x = 0 and would
    // otherwise flip Xo on the left half.
    for (int32_t i = 0; i < n; ++i) {
        vertices[static_cast<std::size_t>(i)].x += xo;
        vertices[static_cast<std::size_t>(i)].y += yo;
    }
    count = n;
}

void GetSezYRange(const SectionRecord& section, double& minimum, double& maximum) {
    range(section, true, minimum, maximum);
}

void GetSezXRange(const SectionRecord& section, double& minimum, double& maximum) {
    range(section, false, minimum, maximum);
}

void OutlineExtentAt(std::span<const PolygonVertex> outline, double y, double& lo, double& hi) {
    double from = std::numeric_limits<double>::infinity();
    double to = -from;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const PolygonVertex& a = outline[i];
        const PolygonVertex& b = outline[(i + 1) % outline.size()];
        if (!(std::min(a.y, b.y) <= y && y <= std::max(a.y, b.y))) {
            continue;
        }
        // A horizontal edge contributes both its ends; interpolating on it would divide by zero.
        const double x0 = a.y == b.y ? a.x : a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x);
        const double x1 = a.y == b.y ? b.x : x0;
        from = std::min({from, x0, x1});
        to = std::max({to, x0, x1});
    }
    // With no edge at this height the limits are still infinite and reversed, so the caller's
    // values survive.
    if (from <= to) {
        lo = from;
        hi = to;
    }
}

// Each edge forms a signed triangle with the origin, and the sums of their areas and moments give
// those of the polygon. Reversing the vertex order flips the sign of all six results. A rectangle
// 0.3 by 0.5 with its top at y = 0 gives area 0.15, firstY 0.0375 and secondYY 0.0125.
void PolygonProps(double& area, double& firstX, double& firstY, double& secondXX, double& productXY,
                  double& secondYY, std::span<const PolygonVertex> vertices, int32_t count) {
    area = firstX = firstY = secondXX = productXY = secondYY = 0.0;
    if (count < 1) {
        return;
    }
    if (static_cast<std::size_t>(count) > vertices.size()) {
        FatalStop("PolygonProps");
    }
    for (int32_t i = 0; i < count; ++i) {
        const PolygonVertex& p = vertices[static_cast<std::size_t>(i)];
        // The modulo joins the last vertex to the first, so the outline must not repeat its first
        // vertex.
        const PolygonVertex& q = vertices[static_cast<std::size_t>((i + 1) % count)];
        const double a = (p.x * q.y - q.x * p.y) / 2;
        area += a;
        firstX += (p.x + q.x) * a / 3;
        firstY += (p.y + q.y) * a / 3;
        secondXX += (p.x * p.x + p.x * q.x + q.x * q.x) * a / 6;
        secondYY += (p.y * p.y + p.y * q.y + q.y * q.y) * a / 6;
        productXY += ((2 * p.x + q.x) * p.y + (p.x + 2 * q.x) * q.y) * a / 12;
    }
}

void GetSezRuvProps(double& area, double& inertia, double& third, int32_t span) {
    area = inertia = third = 0.0;
    SectionRecord section;
    GetSezRuv(section, span);
    if (section.SectionType == SectionRecord::TypeNone) {
        return;
    }
    PolygonVertex vertices[SectionMaxVertices];
    int32_t count = 0;
    GetSezRuvDMtoXY(section, count, vertices);
    double a = 0, sx = 0, sy = 0, ixx = 0, ixy = 0, iyy = 0;
    PolygonProps(a, sx, sy, ixx, ixy, iyy, vertices, count);
    // A zero area would make the division below fail, so the outputs keep their zeros.
    if (a == 0.0) {
        return;
    }
    area = a;
    // The parallel axis theorem moves the moment to the centroid, which also removes the effect of
    // Yo. For the 0.3 by 0.5 rectangle: 0.0125 - 0.0375 * 0.0375 / 0.15 = 0.003125.
    inertia = iyy - sy * sy / a;
}

// The increments are added to the section passed in, so each call needs a fresh copy: a second
// call on the same one would add them again. A standard beam returns before span or shape is
// checked.
void SezForStation(SectionRecord& section, int32_t span, int32_t station) {
    const int32_t beamType = Document().block.BeamType;
    if (beamType == static_cast<int32_t>(BeamType::Standard)) {
        return;
    }
    if (beamType < static_cast<int32_t>(BeamType::WithHoles) ||
        beamType > static_cast<int32_t>(BeamType::PrecastJoists)) {
        FatalStop("*");
    }
    const SpanRecord record = spanRecordOf(span, "SezForStation");
    const double length = record.length;
    // The same six slots mean different things by beam type, so they may be read only through the
    // hole or widening names of the matching branch.
    double w[SpanRecord::ExtraGeometryCount];
    for (int32_t i = 0; i < SpanRecord::ExtraGeometryCount; ++i) {
        w[i] = record.extraGeometry[i];
    }
    // In a span of 4.0, station 21 gives m = 20 * 4.0 / 80 = 1.0.
    const double m = (station - 1) * length / StationIntervals;

    double dB = 0.0;
    double dBan = 0.0;
    if (beamType == static_cast<int32_t>(BeamType::WithHoles)) {
        using namespace hole;
        // Both bounds are strict, so a station exactly on the edge of a hole keeps the full width.
        // A hole at distance 0.5 with length 1.0 acts for 0.5 < m < 1.5. Only B is reduced; dBan
        // stays 0.
        if (w[LeftDistance] < m && m < w[LeftLength] + w[LeftDistance]) {
            dB = -w[LeftWidth];
        }
        // The right hole wins where both apply.
        if (length - w[RightLength] - w[RightDistance] < m && m < length - w[RightDistance]) {
            dB = -w[RightWidth];
        }
    } else {
        using namespace widening;
        // The increment varies linearly from the support value to the inner one. With 0.20 at the
        // support, 0.10 inside and length 1.0, m = 0.25 gives 0.175. Where the two end zones
        // overlap the left one wins, unlike with holes.
        if (m < w[LeftLength]) {
            dB = w[LeftLength] > 0
                     ? w[LeftSupport] + (w[LeftInner] - w[LeftSupport]) * m / w[LeftLength]
                     : 0.0;
        } else if (m > length - w[RightLength]) {
            dB = w[RightLength] > 0 ? w[RightSupport] + (w[RightInner] - w[RightSupport]) *
                                                            (length - m) / w[RightLength]
                                    : 0.0;
        }
        // A widening applies to the web as well as to B, so a flanged shape grows by the same
        // amount in both.
        dBan = dB;
    }

    if (!isKnownShape(section.SectionType)) {
        FatalStop("*");
    }
    section.values[SectionRecord::ValueB] += dB;
    if (section.SectionType != SectionRecord::TypeRectangle) {
        section.values[SectionRecord::ValueBan] += dBan;
    }
}

} // namespace ruv
