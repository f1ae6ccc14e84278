// Box 1 of the beam drawing: the job's name, the beam's outline over its supports with the
// face and axis dimension chains, then, each below what came before, the bars, the stirrup
// rows, the bar details, the support labels with their axes and the marked cross sections.
#include "drawing/BeamDrawing.h"

#include "core/Regions.h"
#include "drawing/Primitives.h"
#include "model/SectionGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <vector>

namespace ruv {

namespace {

constexpr double TitleToTopEdge = 1.5;
constexpr double ColumnStub = 0.5;
constexpr double BreakLineOverhang = 0.25;

SpanRecord spanRow(const SpanBuffer& spans, int32_t row) {
    SpanRecord record;
    std::memcpy(&record, spans.data() + static_cast<std::size_t>(row - 1) * sizeof record,
                sizeof record);
    return record;
}

int32_t supportKind(const SpanRecord& record) {
    return (record.support & SpanRecord::SupportTypeMask) >> SpanRecord::SupportTypeShift;
}

// Top and bottom of a span's section in drawing y (up), and the smallest outline y.
struct SectionLevels {
    double top = 0.0;
    double bottom = 0.0;
    double minimumY = 0.0;
};

SectionLevels sectionLevels(int32_t span) {
    SectionRecord section{};
    GetSezRuv(section, span);
    double low = 0.0;
    double high = 0.0;
    GetSezYRange(section, low, high);
    return {-low, -high, low};
}

// Spans on the two sides of support i (1..n+1): the first and last supports see one span.
int32_t leftSpan(int32_t i) {
    return std::max(i - 1, 1);
}
int32_t rightSpan(int32_t i, int32_t n) {
    return std::min(i, n);
}

int32_t spanCountOf(const SpanBuffer& /*spans*/) {
    int32_t spans = 0;
    SpanTableRows(spans);
    return std::clamp(spans, 0, SpanRecord::MaxSpans);
}

void drawChain(double x, double y, const std::vector<double>& distances) {
    std::vector<double> kept;
    for (double d : distances) {
        if (d > 0) {
            kept.push_back(d);
        }
    }
    DrawDimension(x, y, 0.0, kept.data(), static_cast<int32_t>(kept.size()));
}

// A support axis from top down to bottom, broken behind the stirrup texts it would run through.
void drawAxis(double x, double top, double bottom) {
    std::vector<drawfile::Bounds> gaps;
    for (const drawfile::Bounds& b : StirrupTextsOverAxes()) {
        if (b.minX < x && x < b.maxX) {
            gaps.push_back(b);
        }
    }
    std::sort(gaps.begin(), gaps.end(),
              [](const drawfile::Bounds& a, const drawfile::Bounds& b) { return a.maxY > b.maxY; });
    double y = top;
    for (const drawfile::Bounds& gap : gaps) {
        if (gap.maxY < y && gap.minY > bottom) {
            DrawLine(x, y, x, gap.maxY);
        }
        y = std::min(y, gap.minY);
    }
    if (y > bottom) {
        DrawLine(x, y, x, bottom);
    }
}

double keptSum(const std::vector<double>& distances) {
    double sum = 0.0;
    for (double d : distances) {
        sum += d > 0 ? d : 0.0;
    }
    return sum;
}

// Where a sheet's stretch of the beam cuts the outline, a break line crosses it, reaching
// beyond the deeper of the edges there as the break line of a cut column does.
void drawCuts(const std::vector<PlacedPoint>& top, const std::vector<PlacedPoint>& bottom) {
    const beamdrawing::ElevationWindow& window = beamdrawing::TheElevationWindow();
    DrawState& s = TheDrawState();
    const auto levelAt = [](const std::vector<PlacedPoint>& edge, double x, bool upper) {
        double level = upper ? -std::numeric_limits<double>::infinity()
                             : std::numeric_limits<double>::infinity();
        for (std::size_t k = 0; k + 1 < edge.size(); ++k) {
            const PlacedPoint a = edge[k];
            const PlacedPoint b = edge[k + 1];
            if (x < std::min(a.x, b.x) - 1e-9 || x > std::max(a.x, b.x) + 1e-9) {
                continue;
            }
            // Vertical steps count with both their ends.
            level = upper ? std::max({level, a.y, b.y}) : std::min({level, a.y, b.y});
        }
        return level;
    };
    for (const bool left : {true, false}) {
        if (left ? !window.cutsLeft() : !window.cutsRight()) {
            continue;
        }
        const double x = left ? window.from : window.to;
        const double high = levelAt(top, x, true);
        const double low = levelAt(bottom, x, false);
        if (!std::isfinite(high) || !std::isfinite(low)) {
            continue;
        }
        s.lineStylePen = 6;
        DrawLine(x, high + BreakLineOverhang, x, low - BreakLineOverhang);
        s.lineStylePen = 2;
    }
}

// The outline's points, four per support on each edge, in drawing coordinates, and the
// supports that are columns (their stubs break the bottom edge).
struct Outline {
    std::vector<PlacedPoint> top;
    std::vector<PlacedPoint> bottom;
    std::vector<int32_t> columns;
};

Outline outlinePoints(double x0, double y0, const SpanBuffer& spans, int32_t n, double beamEndLeft,
                      double beamEndRight) {
    std::vector<SectionLevels> levels(static_cast<std::size_t>(n) + 1);
    for (int32_t k = 1; k <= n; ++k) {
        levels[static_cast<std::size_t>(k)] = sectionLevels(k);
    }
    const std::size_t points = 4 * (static_cast<std::size_t>(n) + 1);
    Outline outline;
    std::vector<PlacedPoint>& top = outline.top;
    std::vector<PlacedPoint>& bottom = outline.bottom;
    top.resize(points);
    bottom.resize(points);
    double axis = 0.0;
    for (int32_t i = 1; i <= n + 1; ++i) {
        const SpanRecord record = spanRow(spans, i);
        const SectionLevels& a = levels[static_cast<std::size_t>(leftSpan(i))];
        const SectionLevels& b = levels[static_cast<std::size_t>(rightSpan(i, n))];
        const double w = record.supportWidth;
        const double higher = std::max(a.top, b.top);
        const double lower = std::min(a.bottom, b.bottom);
        const double xs[4] = {axis - w / 2, axis - w / 2, axis + w / 2, axis + w / 2};
        double tops[4] = {a.top, higher, higher, b.top};
        double bottoms[4] = {a.bottom, lower, lower, b.bottom};
        const int32_t kind = supportKind(record);
        if (kind == SpanRecord::SupportColumn) {
            bottoms[1] -= ColumnStub;
            bottoms[2] -= ColumnStub;
            outline.columns.push_back(i);
        } else if (kind == SpanRecord::SupportBeam) {
            const double h = record.supportHeight;
            if (h < 0) {
                tops[1] -= h;
                tops[2] -= h;
            } else if (h > 0) {
                bottoms[1] -= h;
                bottoms[2] -= h;
            }
        }
        for (int32_t j = 0; j < 4; ++j) {
            const std::size_t p = 4 * static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(j);
            top[p] = {xs[j], tops[j]};
            bottom[p] = {xs[j], bottoms[j]};
        }
        if (i <= n) {
            axis += record.length;
        }
    }
    if (beamEndLeft < 0) {
        top[0].x -= beamEndLeft;
        bottom[0].x -= beamEndLeft;
    }
    if (beamEndRight < 0) {
        top[points - 1].x += beamEndRight;
        bottom[points - 1].x += beamEndRight;
    }
    for (std::size_t p = 0; p < points; ++p) {
        top[p].x += x0;
        top[p].y += y0 - TitleToTopEdge;
        bottom[p].x += x0;
        bottom[p].y += y0 - TitleToTopEdge;
    }
    return outline;
}

// The top edge, the bottom edge broken at every column and the outlines of the beam's ends.
void drawOutline(const Outline& outline, double beamEndLeft, double beamEndRight) {
    DrawState& s = TheDrawState();
    const std::vector<PlacedPoint>& top = outline.top;
    const std::vector<PlacedPoint>& bottom = outline.bottom;
    const std::size_t points = top.size();
    s.colourPen = 22;
    s.lineStylePen = 2;
    DrawPolylineXY(top.data(), static_cast<int32_t>(points), sizeof(PlacedPoint), 0);
    // The bottom edge breaks at every column: a piece runs down the left face of the stub, the
    // next one starts up its right face, and a break line crosses the cut.
    std::size_t start = 0;
    for (int32_t c : outline.columns) {
        const std::size_t left = 4 * static_cast<std::size_t>(c - 1) + 1;
        DrawPolylineXY(&bottom[start], static_cast<int32_t>(left - start + 1), sizeof(PlacedPoint),
                       0);
        s.lineStylePen = 6;
        DrawLine(bottom[left].x - BreakLineOverhang, bottom[left].y,
                 bottom[left + 1].x + BreakLineOverhang, bottom[left + 1].y);
        s.lineStylePen = 2;
        start = left + 1;
    }
    DrawPolylineXY(&bottom[start], static_cast<int32_t>(points - start), sizeof(PlacedPoint), 0);

    const double endLeft = std::max(beamEndLeft, 0.0);
    const double endRight = std::max(beamEndRight, 0.0);
    const PlacedPoint leftEnd[4] = {
        top[0], {top[0].x - endLeft, top[0].y}, {top[0].x - endLeft, bottom[0].y}, bottom[0]};
    DrawPolylineXY(leftEnd, 4, sizeof(PlacedPoint), 0);
    const PlacedPoint& tr = top[points - 1];
    const PlacedPoint& br = bottom[points - 1];
    const PlacedPoint rightEnd[4] = {tr, {tr.x + endRight, tr.y}, {tr.x + endRight, br.y}, br};
    DrawPolylineXY(rightEnd, 4, sizeof(PlacedPoint), 0);
}

// The distances of the face chain: beam ends, supports and clear spans.
std::vector<double> faceChain(const SpanBuffer& spans, int32_t n, double beamEndLeft,
                              double beamEndRight) {
    std::vector<double> faces;
    if (beamEndLeft > 0) {
        faces.push_back(beamEndLeft);
    }
    for (int32_t k = 1; k <= n; ++k) {
        const SpanRecord record = spanRow(spans, k);
        const double next = spanRow(spans, k + 1).supportWidth;
        const double width = record.supportWidth;
        faces.push_back(width);
        faces.push_back(record.length - (width + next) / 2);
    }
    // Copied first: the record is packed, and push_back would bind a reference to its field.
    const double lastWidth = spanRow(spans, n + 1).supportWidth;
    faces.push_back(lastWidth);
    if (beamEndRight > 0) {
        faces.push_back(beamEndRight);
    }
    if (beamEndLeft < 0) {
        faces.front() += beamEndLeft;
    }
    if (beamEndRight < 0) {
        faces.back() += beamEndRight;
    }
    return faces;
}

// The distances of the axis chain: from the beam's left end to the first axis, the spans,
// and from the last axis to the right end.
std::vector<double> axisChain(const SpanBuffer& spans, int32_t n, double beamEndLeft,
                              double beamEndRight) {
    std::vector<double> axes;
    axes.push_back(spanRow(spans, 1).supportWidth / 2 + std::max(beamEndLeft, 0.0));
    for (int32_t k = 1; k <= n; ++k) {
        const double length = spanRow(spans, k).length;
        axes.push_back(length);
    }
    axes.push_back(spanRow(spans, n + 1).supportWidth / 2 + std::max(beamEndRight, 0.0));
    return axes;
}

} // namespace

void DrawBeamOutline(double x0, DrawBox& box, double y0, const SpanBuffer& spans, int32_t n) {
    DrawState& s = TheDrawState();
    // Copies: the block is packed, and the chains take references.
    const double beamEndLeft = Document().block.BeamEndLeft;
    const double beamEndRight = Document().block.BeamEndRight;
    s.colourPen = 25;
    s.textStylePen = 1;
    s.textAlignment = 3;
    beamdrawing::DrawWide(x0, y0, 0.0, Document().documentName, 128);

    const Outline outline = outlinePoints(x0, y0, spans, n, beamEndLeft, beamEndRight);
    drawOutline(outline, beamEndLeft, beamEndRight);
    drawCuts(outline.top, outline.bottom);

    double lowest = outline.bottom[0].y;
    for (const PlacedPoint& p : outline.bottom) {
        lowest = std::min(lowest, p.y);
    }
    const double w1 = spanRow(spans, 1).supportWidth;
    const double y1 = lowest - 0.5;
    s.dimensionStylePen = 1;
    drawChain(x0 - w1 / 2 - beamEndLeft, y1, faceChain(spans, n, beamEndLeft, beamEndRight));

    const std::vector<double> axes = axisChain(spans, n, beamEndLeft, beamEndRight);
    const double y2 = y1 - 0.5;
    drawChain(x0 - axes.front(), y2, axes);

    box.left = x0 - axes.front();
    box.bottom = y2 - 0.25;
    box.right = box.left + keptSum(axes);
    box.top = y0;
}

namespace beamdrawing {

std::vector<double> SupportAxes(double x0) {
    SpanBuffer spans;
    GetCampate(spans);
    const int32_t n = spanCountOf(spans);
    std::vector<double> axes;
    if (n == 0) {
        return axes;
    }
    double axis = x0;
    for (int32_t i = 1; i <= n + 1; ++i) {
        axes.push_back(axis);
        if (i <= n) {
            axis += spanRow(spans, i).length;
        }
    }
    return axes;
}

} // namespace beamdrawing

void DrawBeamElevation(double x0, double y0, double& rightEnd) {
    SpanBuffer spans;
    GetCampate(spans);
    const int32_t n = spanCountOf(spans);
    if (n == 0) {
        return;
    }
    DrawBox box;
    DrawBeamOutline(x0, box, y0, spans, n);
    rightEnd = box.right;
    DrawBarsElevation(x0, y0);
    DrawStirrupZones(x0, box, box.bottom - 0.25);
    rightEnd = std::max(rightEnd, box.right);
    DrawBarDetails(x0, box.bottom - 1.0, box);
    rightEnd = std::max(rightEnd, box.right);

    DrawState& s = TheDrawState();
    s.lineStylePen = 5;
    s.textStylePen = 1;
    s.textAlignment = 4;
    const std::vector<double> axes = beamdrawing::SupportAxes(x0);
    for (int32_t i = 1; i <= n + 1; ++i) {
        const SpanRecord record = spanRow(spans, i);
        const double m = std::min(
            {0.0, sectionLevels(leftSpan(i)).minimumY, sectionLevels(rightSpan(i, n)).minimumY});
        const double y = y0 - 1.25 - m;
        const double axis = axes[static_cast<std::size_t>(i - 1)];
        s.colourPen = 25;
        beamdrawing::FieldText<64>(record, offsetof(SpanRecord, supportLabel)).draw(axis, y, 0.0);
        s.colourPen = 21;
        drawAxis(axis, y, box.bottom - 0.5);
    }

    double along = 0.0;
    BeginSectionCaptions();
    for (int32_t k = 1; k <= n; ++k) {
        const SpanRecord record = spanRow(spans, k);
        along += record.length;
        if ((record.flags & SpanRecord::FlagDrawSection) != 0 &&
            beamdrawing::TheElevationWindow().holds(x0 + along - record.length / 2)) {
            const double middle = along - record.length / 2;
            DrawSpanSection(x0 + middle, box.bottom - 1.0, k, middle);
        }
    }
}

} // namespace ruv
