// Box 2 of the beam drawing, the steel schedule "DISTINTA ACCIAIO": one row per bar mark and
// per stirrup mark with its sketch, pieces, diameter, length and mass, marks joined by UNISCI
// counted in their row, and under them the concrete volume and the steel totals.
#include "drawing/BeamDrawing.h"

#include "core/Regions.h"
#include "core/WideText.h"
#include "drawing/Primitives.h"
#include "model/SectionGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

namespace ruv {

namespace {

// Lays out and draws the steel schedule as a table 9 units wide, hanging down from its top left
// corner. The bar and stirrup lists are first reduced to rows, and separate passes then draw grid,
// marks, headers, values, totals and sketches over the same rows. Those passes share no positions
// except through the row number and the counts J and K, so row heights must agree in all of them.
// The mass total comes from the values pass and must be ready before the totals are written. Pens
// and text size go through the shared drawing state.
constexpr double TableWidth = 9.0;
// Divides the specific weight, turning weight per volume into mass per volume.
constexpr double Gravity = 9.81;
constexpr int32_t TextRoom = 260;
// Stands for a scale that a flat dimension does not limit. A straight bar has no height, so its
// width alone decides the scale.
constexpr double NoLimit = 1.0e6;

struct Extent {
    double xmin = 0.0;
    double xmax = 0.0;
    double ymin = 0.0;
    double ymax = 0.0;
    // Lets the first point set all four limits. Without it the zeros above would pull the origin
    // into every extent.
    bool empty = true;
    void add(double x, double y) {
        if (empty) {
            xmin = xmax = x;
            ymin = ymax = y;
            empty = false;
            return;
        }
        xmin = std::min(xmin, x);
        xmax = std::max(xmax, x);
        ymin = std::min(ymin, y);
        ymax = std::max(ymax, y);
    }
};

double fit(double room, double size) {
    return size > 0 ? room / size : NoLimit;
}

// A sketch: the local points scaled by s (y turned upward) and centred on (cx, cy).
void drawSketch(const std::vector<PlacedPoint>& local, double s, double cx, double cy,
                std::vector<PlacedPoint>& placed) {
    // The extent is taken after scaling and turning, so its middle can be moved straight onto the
    // centre. With y from 0 to 0.4 and s = 2 the turned points span -0.8 to 0, and dy becomes cy +
    // 0.4.
    Extent e;
    for (const PlacedPoint& p : local) {
        e.add(s * p.x, -s * p.y);
    }
    const double dx = cx - (e.xmin + e.xmax) / 2;
    const double dy = cy - (e.ymin + e.ymax) / 2;
    // The placed points are also a result: the caller passes them on to the dimension texts, which
    // must sit beside the lines just drawn. Old content is dropped because one vector serves many
    // rows.
    placed.clear();
    for (const PlacedPoint& p : local) {
        placed.push_back({s * p.x + dx, -s * p.y + dy});
    }
    DrawPolylineXY(placed.data(), static_cast<int32_t>(placed.size()), sizeof(PlacedPoint), 0);
}

// Local points as (along, down): z and y of a bar, x and y of a stirrup.
std::vector<PlacedPoint> barLocal(const RebarRecord& bar) {
    BarVertices local{};
    ArmYZ(bar.shape, local, RebarDimensions(bar));
    int32_t dimensions = 0;
    int32_t vertices = 0;
    ArmGetNumDim(bar.shape, dimensions, vertices);
    std::vector<PlacedPoint> points;
    for (int32_t k = 0; k < vertices; ++k) {
        points.push_back(
            {local[static_cast<std::size_t>(k)].z, local[static_cast<std::size_t>(k)].y});
    }
    return points;
}

// The vertices are computed first and then adjusted by the drawing offset, so the sketch and its
// scale both follow the adjusted outline rather than the raw one.
std::vector<PlacedPoint> stirrupLocal(const StirrupRecord& stirrup) {
    StirrupOutline outline{};
    int32_t count = 0;
    StaVertices(stirrup, outline, count);
    StaDrawOffset(stirrup, outline, 2.0);
    std::vector<PlacedPoint> points;
    for (int32_t k = 0; k < std::clamp(count, 0, StirrupMaxVertices); ++k) {
        points.push_back(
            {outline[static_cast<std::size_t>(k)].x, outline[static_cast<std::size_t>(k)].y});
    }
    return points;
}

Extent extentOf(const std::vector<PlacedPoint>& points) {
    Extent e;
    for (const PlacedPoint& p : points) {
        e.add(p.x, p.y);
    }
    return e;
}

void drawHeader(double x, double y, int32_t id, double size) {
    char16_t text[TextRoom] = {};
    LoadUCString(id, text, TextRoom);
    // The size stays set after the call; whatever is written next must set its own.
    TheDrawState().textSize = size;
    beamdrawing::DrawWide(x, y, 0.0, text, TextRoom);
}

// One row's values; the mass is rounded to 0.1 kg as written.
double drawValues(double x0, double level, int32_t pieces, double diameter, double length) {
    DrawState& s = TheDrawState();
    const double gamma = Document().steelSpecificWeight;
    s.textSize = 0.7;
    DrawIntLabel(x0 + 5.8, level, 0.0, pieces);
    s.textSize = 1.0;
    // Lengths are held in metres and written as whole numbers: diameters in millimetres, bar
    // lengths in centimetres. A diameter of 0.016 reads 16 and a length of 5.25 reads 525.
    DrawIntLabel(x0 + 6.6, level, 0.0, beamdrawing::RoundToInt(diameter * 1000));
    s.textSize = 0.7;
    DrawIntLabel(x0 + 7.5, level, 0.0, beamdrawing::RoundToInt(length * 100));
    // Volume of the pieces times density. Four bars of 0.016 diameter and length 5, with a
    // specific weight of 78500, give 0.00402 x 8002 = 32.18, written and returned as 32.2.
    double mass = pieces * std::numbers::pi * 0.25 * diameter * diameter * length * gamma / Gravity;
    // Rounding before returning makes the total equal the sum of the printed masses. A result that
    // is not finite counts as 0, so that one row cannot spoil the total.
    mass = std::isfinite(mass) ? std::round(mass * 10.0) / 10.0 : 0.0;
    DrawRealLabel(x0 + 8.5, level, 0.0, mass, 1, 1);
    return mass;
}

} // namespace

void DrawRealLabel(double x, double y, double angle, double value, int32_t format,
                   int32_t decimals) {
    constexpr int32_t Width = 24;
    char16_t field[Width];
    CReal8ToUString(value, field, Width, format, decimals);
    // The number is formatted into a field of fixed width, and the full width is passed on because
    // the blanks are dropped while drawing.
    DrawCompactText(x, y, angle, field, Width);
}

void ConcreteVolume(double& volume) {
    // Set first, so that the early return for a missing or empty span table leaves a defined 0.
    volume = 0.0;
    int32_t n = 0;
    const std::byte* rows = SpanTableRows(n);
    n = std::clamp(n, 0, SpanRecord::MaxSpans);
    if (!rows || n == 0) {
        return;
    }
    std::vector<double> area(static_cast<std::size_t>(n) + 1, 0.0);
    // Rows count from 1 and go up to n + 1, because the last support's width is kept in the record
    // after the last span. That makes n + 2 elements, with element 0 unused.
    std::vector<SpanRecord> spans(static_cast<std::size_t>(n) + 2);
    for (int32_t i = 1; i <= n + 1; ++i) {
        spans[static_cast<std::size_t>(i)] = ReadSpanRecord(rows, i);
    }
    for (int32_t i = 1; i <= n; ++i) {
        double inertia = 0.0;
        double third = 0.0;
        GetSezRuvProps(area[static_cast<std::size_t>(i)], inertia, third, i);
    }
    const auto w = [&](int32_t i) { return spans[static_cast<std::size_t>(i)].supportWidth; };
    const auto a = [&](int32_t i) { return area[static_cast<std::size_t>(i)]; };
    for (int32_t i = 1; i <= n; ++i) {
        // The clear length: half of each neighbouring support is taken off, and the supports are
        // added separately below. With spans of 5, supports of 0.3 and areas of 0.15 and 0.2, this
        // gives 4.7 x 0.15 + 4.7 x 0.2 = 1.645.
        volume += (spans[static_cast<std::size_t>(i)].length - (w(i) + w(i + 1)) / 2) * a(i);
    }
    for (int32_t i = 2; i <= n; ++i) {
        // An inner support is filled with the larger of the two sections that meet there: 0.2 x
        // 0.3 = 0.06 in that example.
        volume += std::max(a(i - 1), a(i)) * w(i);
    }
    const DocumentBlock& block = Document().block;
    // The end supports count with their full width plus the beam's end lengths. With end lengths
    // of 0 the example adds 0.045 + 0.06, for a total of 1.81.
    volume += (block.BeamEndLeft + w(1)) * a(1) + (block.BeamEndRight + w(n + 1)) * a(n);
}

// The points must be the placed vertices of this same stirrup, in the order StaVertices gives
// them, because the table picks them by number.
void DrawStirrupDimTexts(const StirrupRecord& stirrup, const PlacedPoint* points) {
    struct DimensionText {
        int32_t a;
        int32_t b;
        int32_t alignment;
    };
    // One line per shape and one entry per dimension: two vertex numbers counted from 1, then the
    // text alignment. For shape 1 the first dimension is written midway between vertices 3 and 4.
    static constexpr DimensionText table[4][3] = {{{3, 4, 4}, {4, 5, 8}, {1, 2, 4}},
                                                  {{4, 5, 4}, {3, 4, 8}, {6, 7, 6}},
                                                  {{3, 4, 4}, {4, 5, 2}, {1, 2, 6}},
                                                  {{3, 4, 6}, {2, 3, 2}, {1, 2, 4}}};
    // Must come before the table is used: shape - 1 is an index into four lines, so shapes outside
    // 1 to 4 may not get past this test.
    if (!beamdrawing::DrawableStirrup(stirrup)) {
        return;
    }
    const beamdrawing::PenGuard guard;
    DrawState& s = TheDrawState();
    s.colourPen = 26;
    s.textStylePen = 5;
    StirrupOutline outline{};
    int32_t count = 0;
    StaVertices(stirrup, outline, count);
    // At least 1, so that the vertex numbers limited by it still give an index of 0 or more.
    count = std::clamp(count, 1, StirrupMaxVertices);
    for (int32_t k = 0; k < StirrupRecord::MaxDimensions; ++k) {
        const int32_t t = beamdrawing::RoundToInt(100 * stirrup.dimensions[k]);
        // Dimensions are written in whole centimetres. One that rounds to 0, such as 0.004, gets
        // no text.
        if (t == 0) {
            continue;
        }
        const DimensionText d = table[stirrup.shape - 1][k];
        const PlacedPoint a = points[std::min(d.a, count) - 1];
        const PlacedPoint b = points[std::min(d.b, count) - 1];
        s.textAlignment = d.alignment;
        DrawIntLabel((a.x + b.x) / 2, (a.y + b.y) / 2, 0.0, t);
    }
}

namespace {

// A row of the schedule: a kept mark not merged into another, with its pieces and those of
// the marks merged into it.
template <typename Record> struct Row {
    // Points into the bar or stirrup list, which must therefore outlive the rows and stay
    // unchanged while they are in use.
    const Record* record;
    int32_t pieces;
};

template <typename Record, typename Pieces>
std::vector<Row<Record>> rowsOf(const std::vector<const Record*>& kept,
                                const std::vector<int32_t>& merge, Pieces pieces) {
    std::vector<Row<Record>> rows;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (merge[i] != 0) {
            continue;
        }
        int32_t n = pieces(*kept[i]);
        for (std::size_t j = 0; j < kept.size(); ++j) {
            // A merge code is the target's position in the kept list, counted from 1, and 0 marks
            // a row of its own. With pieces 4, 2, 3 and codes 0, 1, 0 the result is two rows, of 6
            // and 3 pieces.
            if (merge[j] == static_cast<int32_t>(i) + 1) {
                n += pieces(*kept[j]);
            }
        }
        rows.push_back({kept[i], n});
    }
    return rows;
}

std::vector<Row<RebarRecord>> barRows(const beamdrawing::BarList& bars) {
    std::vector<const RebarRecord*> kept;
    std::vector<int32_t> merge;
    for (std::size_t i = 0; i < bars.records.size(); ++i) {
        const RebarRecord& bar = bars.records[i];
        const int32_t kind = beamdrawing::BarKind(bar);
        // Marks failing this test get no row and add no pieces. The merge codes are collected in
        // the same step, so both vectors keep the same order and length.
        if ((kind == 1 || kind == 2) && beamdrawing::DrawableBar(bar)) {
            kept.push_back(&bar);
            merge.push_back(bars.codes[i].mergeBar);
        }
    }
    return rowsOf(kept, merge, [](const RebarRecord& bar) { return bar.barCount; });
}

std::vector<Row<StirrupRecord>> stirrupRows(const beamdrawing::StirrupList& stirrups) {
    std::vector<const StirrupRecord*> kept;
    std::vector<int32_t> merge;
    for (std::size_t i = 0; i < stirrups.records.size(); ++i) {
        const StirrupRecord& stirrup = stirrups.records[i];
        const int32_t kind = beamdrawing::StirrupKind(stirrup);
        if ((kind == 1 || kind == 2) && beamdrawing::DrawableStirrup(stirrup)) {
            kept.push_back(&stirrup);
            merge.push_back(stirrups.codes[i].mergeStirrup);
        }
    }
    return rowsOf(kept, merge,
                  [](const StirrupRecord& stirrup) { return beamdrawing::StirrupPieces(stirrup); });
}

// Where the mark and the sketch of a row sit: the middle of bar row j, of stirrup row k.
double barRowLevel(double y0, std::size_t j) {
    // The first bar row lies between 2 and 3 below the top, so its middle is at 2.5.
    return y0 - 1.5 - static_cast<double>(j + 1);
}
double stirrupRowLevel(double y0, double J, std::size_t k) {
    // Stirrup rows are 1.5 high and start below the bar rows. With three bar rows the first spans
    // 5 to 6.5 below the top, with its middle at 5.75.
    return y0 - 2.0 - J - 1.5 * static_cast<double>(k + 1) + 0.75;
}

void drawGrid(double x0, double y0, std::size_t barCount, std::size_t stirrupCount) {
    const auto J = static_cast<double>(barCount);
    const auto K = static_cast<double>(stirrupCount);
    DrawState& s = TheDrawState();
    s.colourPen = 22;
    s.lineStylePen = 1;
    // Title band, header band, then one line under each row, each measured from the line before.
    // The last line closes the totals row.
    std::vector<double> lines{y0, y0 - 1.1, y0 - 2.0};
    for (std::size_t j = 0; j < barCount; ++j) {
        lines.push_back(lines.back() - 1.0);
    }
    for (std::size_t k = 0; k < stirrupCount; ++k) {
        lines.push_back(lines.back() - 1.5);
    }
    lines.push_back(lines.back() - 1.0);
    for (double ly : lines) {
        DrawLine(x0, ly, x0 + TableWidth, ly);
    }
    // The negative height makes the frame go down from its corner, around the title.
    DrawRectangle(x0 + 0.05, y0 - 0.05, 8.9, -1.0);
    // The same sum as the list of lines, in closed form: 3 bar rows and 2 stirrup rows put the
    // bottom 9 below the top and the top of the totals row 8 below. A changed row height has to be
    // changed here too.
    const double bottom = y0 - 3.0 - J - 1.5 * K;
    const double totalsTop = y0 - 2.0 - J - 1.5 * K;
    DrawLine(x0, y0, x0, bottom);
    DrawLine(x0 + TableWidth, y0, x0 + TableWidth, bottom);
    for (double cx : {0.7, 5.4, 6.2, 7.0, 8.0}) {
        // Column lines start under the title and stop above the totals, whose text runs across the
        // columns.
        DrawLine(x0 + cx, y0 - 1.1, x0 + cx, totalsTop);
    }
}

void drawPositionMarks(double x0, double y0, const std::vector<Row<RebarRecord>>& bars,
                       const std::vector<Row<StirrupRecord>>& stirrups, double J) {
    // Marks are drawn for rows without pieces as well, which is why the other passes keep a slot
    // for such rows.
    for (std::size_t j = 0; j < bars.size(); ++j) {
        const beamdrawing::FieldText<16> label(*bars[j].record, offsetof(RebarRecord, label));
        DrawMarkBubble(x0 + 0.35, barRowLevel(y0, j), 0.5, 1.0, label.text, 16);
    }
    for (std::size_t k = 0; k < stirrups.size(); ++k) {
        const beamdrawing::FieldText<16> label(*stirrups[k].record, offsetof(StirrupRecord, label));
        DrawMarkBubble(x0 + 0.35, stirrupRowLevel(y0, J, k), 0.5, 1.0, label.text, 16);
    }
}

void drawTitleAndHeaders(double x0, double y0) {
    DrawState& s = TheDrawState();
    s.colourPen = 25;
    s.textStylePen = 3;
    s.textAlignment = 2;
    drawHeader(x0 + 0.25, y0 - 0.5, 15071, 1.2);
    s.textAlignment = 5;
    drawHeader(x0 + 0.35, y0 - 1.5, 15072, 0.6);
    // Headers stand in the middle of their columns: 3.05 lies halfway between the column lines at
    // 0.7 and 5.4. The values and sketches use the same centres.
    drawHeader(x0 + 3.05, y0 - 1.5, 15073, 0.6);
    drawHeader(x0 + 5.8, y0 - 1.5, 15074, 0.6);
    // The last three columns have headings of two lines, one 1.4 and the other 1.7 below the top,
    // instead of one at 1.5.
    drawHeader(x0 + 6.6, y0 - 1.4, 15075, 1.0);
    drawHeader(x0 + 7.5, y0 - 1.4, 15077, 0.6);
    drawHeader(x0 + 8.5, y0 - 1.4, 15079, 0.6);
    drawHeader(x0 + 6.6, y0 - 1.7, 15076, 0.6);
    drawHeader(x0 + 7.5, y0 - 1.7, 15078, 0.6);
    drawHeader(x0 + 8.5, y0 - 1.7, 15080, 0.6);
}

// The values of every row; gives the total of the rounded masses. A row of no pieces keeps
// its slot, blank, so that every value stays beside its mark.
double drawRowValues(double x0, double y0, const std::vector<Row<RebarRecord>>& bars,
                     const std::vector<Row<StirrupRecord>>& stirrups, double J) {
    DrawState& s = TheDrawState();
    s.colourPen = 24;
    s.textStylePen = 3;
    s.textAlignment = 5;
    double total = 0.0;
    for (std::size_t j = 0; j < bars.size(); ++j) {
        // Skipping happens inside the loop, so j still counts the row and the later ones keep
        // their level. The row adds nothing to the total.
        if (bars[j].pieces == 0) {
            continue;
        }
        const RebarRecord& bar = *bars[j].record;
        double length = 0.0;
        ArmLength(bar, length);
        total += drawValues(x0, barRowLevel(y0, j), bars[j].pieces, bar.diameter, length);
    }
    for (std::size_t k = 0; k < stirrups.size(); ++k) {
        if (stirrups[k].pieces == 0) {
            continue;
        }
        const StirrupRecord& stirrup = *stirrups[k].record;
        double length = 0.0;
        StaLength(stirrup, length);
        // This level equals stirrupRowLevel, written out: 2.0 - 0.75 = 1.25. Both must change
        // together, or values and marks drift apart.
        total += drawValues(x0, y0 - 1.25 - J - 1.5 * static_cast<double>(k + 1),
                            stirrups[k].pieces, stirrup.diameter, length);
    }
    return total;
}

void drawTotals(double x0, double y0, double J, double K, double total) {
    double volume = 0.0;
    ConcreteVolume(volume);
    DrawState& s = TheDrawState();
    s.colourPen = 25;
    s.textStylePen = 3;
    s.textSize = 0.8;
    s.textAlignment = 2;
    // The middle of the totals row, half a unit below its upper line.
    const double totalsY = y0 - 2.5 - J - 1.5 * K;
    char16_t text[TextRoom] = {};
    LoadUCString(15081, text, TextRoom);
    InsertRValuesToUCString(text, TextRoom, &volume, 1, 1, 2);
    beamdrawing::DrawWide(x0 + 0.15, totalsY, 0.0, text, TextRoom);
    // Total mass and mass per unit of concrete volume: 181 of steel in 1.81 gives 100. A volume of
    // 0 gives a ratio of 0 instead of a division by zero.
    const double steel[2] = {total, volume > 0 ? total / volume : 0.0};
    LoadUCString(15082, text, TextRoom);
    InsertRValuesToUCString(text, TextRoom, steel, 2, 1, 0);
    beamdrawing::DrawWide(x0 + 4.0, totalsY, 0.0, text, TextRoom);
}

// Sketches: one common scale for the rows of one kind with pieces, each mark drawn no larger
// than a given multiple of it.
template <typename Record, typename Local>
double commonScale(const std::vector<Row<Record>>& rows, Local local, double height) {
    Extent all;
    for (const Row<Record>& row : rows) {
        if (row.pieces != 0) {
            for (const PlacedPoint& p : local(*row.record)) {
                all.add(p.x, p.y);
            }
        }
    }
    // The extent joins the local coordinates of the rows with pieces, and the tighter direction
    // decides. The 4.1 leaves a margin in the sketch column, which is 4.7 wide. With no such row
    // the result is NoLimit, but then no sketch is drawn.
    return std::min(fit(4.1, all.xmax - all.xmin), fit(height, all.ymax - all.ymin));
}

double sketchScale(const std::vector<PlacedPoint>& local, double height, double largest) {
    const Extent e = extentOf(local);
    // The third limit keeps short bars from looking as long as the longest. If a straight bar of
    // 8.2 sets a common scale of 0.5, one of length 1 would fit at 4.1 but is held to 1.0.
    return std::min({fit(4.1, e.xmax - e.xmin), fit(height, e.ymax - e.ymin), largest});
}

void drawBarSketches(double x0, double y0, const std::vector<Row<RebarRecord>>& bars) {
    DrawState& s = TheDrawState();
    s.colourPen = 23;
    s.lineStylePen = 4;
    std::vector<PlacedPoint> placed;
    const double common = commonScale(bars, barLocal, 0.7);
    for (std::size_t j = 0; j < bars.size(); ++j) {
        const RebarRecord& bar = *bars[j].record;
        // A row can have pieces from merged marks while its own bar count is 0; it then shows
        // values but no sketch.
        if (bars[j].pieces == 0 || bar.barCount == 0) {
            continue;
        }
        const std::vector<PlacedPoint> local = barLocal(bar);
        drawSketch(local, sketchScale(local, 0.7, 2 * common), x0 + 3.05, barRowLevel(y0, j),
                   placed);
        s.colourPen = 23;
        s.lineStylePen = 4;
        DrawBarDimTexts(bar, placed.data());
    }
}

void drawStirrupSketches(double x0, double y0, const std::vector<Row<StirrupRecord>>& stirrups,
                         double J) {
    DrawState& s = TheDrawState();
    std::vector<PlacedPoint> placed;
    const double common = commonScale(stirrups, stirrupLocal, 1.1);
    for (std::size_t k = 0; k < stirrups.size(); ++k) {
        if (stirrups[k].pieces == 0) {
            continue;
        }
        const StirrupRecord& stirrup = *stirrups[k].record;
        const std::vector<PlacedPoint> local = stirrupLocal(stirrup);
        // Stirrups may grow to 1.5 times their common scale, bars to twice theirs. The pens are
        // set only after this call, so the first sketch takes those left by drawBarSketches, which
        // must run before; that sets them even for an empty list.
        drawSketch(local, sketchScale(local, 1.1, 1.5 * common), x0 + 3.05,
                   stirrupRowLevel(y0, J, k), placed);
        s.colourPen = 23;
        s.lineStylePen = 4;
        DrawStirrupDimTexts(stirrup, placed.data());
    }
}

} // namespace

void DrawSteelSchedule(double x0, double y0, double& width) {
    width = TableWidth;
    // The lists are kept as locals for the whole call because the rows below point into their
    // records.
    const beamdrawing::BarList barList = beamdrawing::ReadBarList();
    const beamdrawing::StirrupList stirrupList = beamdrawing::ReadStirrupList();
    const std::vector<Row<RebarRecord>> bars = barRows(barList);
    const std::vector<Row<StirrupRecord>> stirrups = stirrupRows(stirrupList);
    const auto J = static_cast<double>(bars.size());
    const auto K = static_cast<double>(stirrups.size());

    drawGrid(x0, y0, bars.size(), stirrups.size());
    drawPositionMarks(x0, y0, bars, stirrups, J);
    drawTitleAndHeaders(x0, y0);
    // The total exists only after the value rows are drawn, so this pass has to precede
    // drawTotals.
    const double total = drawRowValues(x0, y0, bars, stirrups, J);
    drawTotals(x0, y0, J, K, total);
    drawBarSketches(x0, y0, bars);
    drawStirrupSketches(x0, y0, stirrups, J);
    // The passes above leave different text sizes behind, so later drawing starts from 1.0 again.
    TheDrawState().textSize = 1.0;
}

} // namespace ruv
