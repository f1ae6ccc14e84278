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

constexpr double TableWidth = 9.0;
constexpr double Gravity = 9.81;
constexpr int32_t TextRoom = 260;
constexpr double NoLimit = 1.0e6;

struct Extent {
    double xmin = 0.0;
    double xmax = 0.0;
    double ymin = 0.0;
    double ymax = 0.0;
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
    Extent e;
    for (const PlacedPoint& p : local) {
        e.add(s * p.x, -s * p.y);
    }
    const double dx = cx - (e.xmin + e.xmax) / 2;
    const double dy = cy - (e.ymin + e.ymax) / 2;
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
    DrawIntLabel(x0 + 6.6, level, 0.0, beamdrawing::RoundToInt(diameter * 1000));
    s.textSize = 0.7;
    DrawIntLabel(x0 + 7.5, level, 0.0, beamdrawing::RoundToInt(length * 100));
    double mass = pieces * std::numbers::pi * 0.25 * diameter * diameter * length * gamma / Gravity;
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
    char16_t compact[Width];
    int32_t length = 0;
    for (char16_t c : field) {
        if (c != u' ') {
            compact[length++] = c;
        }
    }
    DrawText(x, y, angle, compact, length);
}

void ConcreteVolume(double& volume) {
    volume = 0.0;
    int32_t n = 0;
    const std::byte* rows = SpanTableRows(n);
    n = std::clamp(n, 0, SpanRecord::MaxSpans);
    if (!rows || n == 0) {
        return;
    }
    std::vector<double> area(static_cast<std::size_t>(n) + 1, 0.0);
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
        volume += (spans[static_cast<std::size_t>(i)].length - (w(i) + w(i + 1)) / 2) * a(i);
    }
    for (int32_t i = 2; i <= n; ++i) {
        volume += std::max(a(i - 1), a(i)) * w(i);
    }
    const DocumentBlock& block = Document().block;
    volume += (block.BeamEndLeft + w(1)) * a(1) + (block.BeamEndRight + w(n + 1)) * a(n);
}

void DrawStirrupDimTexts(const StirrupRecord& stirrup, const PlacedPoint* points) {
    struct DimensionText {
        int32_t a;
        int32_t b;
        int32_t alignment;
    };
    static constexpr DimensionText table[4][3] = {{{3, 4, 4}, {4, 5, 8}, {1, 2, 4}},
                                                  {{4, 5, 4}, {3, 4, 8}, {6, 7, 6}},
                                                  {{3, 4, 4}, {4, 5, 2}, {1, 2, 6}},
                                                  {{3, 4, 6}, {2, 3, 2}, {1, 2, 4}}};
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
    count = std::clamp(count, 1, StirrupMaxVertices);
    for (int32_t k = 0; k < StirrupRecord::MaxDimensions; ++k) {
        const int32_t t = beamdrawing::RoundToInt(100 * stirrup.dimensions[k]);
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

void DrawSteelSchedule(double x0, double y0, double& width) {
    width = TableWidth;
    const beamdrawing::BarList bars = beamdrawing::ReadBarList();
    const beamdrawing::StirrupList stirrups = beamdrawing::ReadStirrupList();
    std::vector<const RebarRecord*> keptBars;
    std::vector<int32_t> barMerge;
    for (std::size_t i = 0; i < bars.records.size(); ++i) {
        const RebarRecord& bar = bars.records[i];
        const int32_t kind = beamdrawing::BarKind(bar);
        if ((kind == 1 || kind == 2) && beamdrawing::DrawableBar(bar)) {
            keptBars.push_back(&bar);
            barMerge.push_back(bars.codes[i].mergeBar);
        }
    }
    std::vector<const StirrupRecord*> keptStirrups;
    std::vector<int32_t> stirrupMerge;
    for (std::size_t i = 0; i < stirrups.records.size(); ++i) {
        const StirrupRecord& stirrup = stirrups.records[i];
        const int32_t kind = beamdrawing::StirrupKind(stirrup);
        if ((kind == 1 || kind == 2) && beamdrawing::DrawableStirrup(stirrup)) {
            keptStirrups.push_back(&stirrup);
            stirrupMerge.push_back(stirrups.codes[i].mergeStirrup);
        }
    }
    // Rows: the kept marks not merged into another, each with its pieces.
    std::vector<std::size_t> barRows;
    std::vector<int32_t> barPieces;
    for (std::size_t i = 0; i < keptBars.size(); ++i) {
        if (barMerge[i] != 0) {
            continue;
        }
        int32_t n = keptBars[i]->barCount;
        for (std::size_t j = 0; j < keptBars.size(); ++j) {
            if (barMerge[j] == static_cast<int32_t>(i) + 1) {
                n += keptBars[j]->barCount;
            }
        }
        barRows.push_back(i);
        barPieces.push_back(n);
    }
    std::vector<std::size_t> stirrupRows;
    std::vector<int32_t> stirrupPieces;
    for (std::size_t i = 0; i < keptStirrups.size(); ++i) {
        if (stirrupMerge[i] != 0) {
            continue;
        }
        int32_t n = beamdrawing::StirrupPieces(*keptStirrups[i]);
        for (std::size_t j = 0; j < keptStirrups.size(); ++j) {
            if (stirrupMerge[j] == static_cast<int32_t>(i) + 1) {
                n += beamdrawing::StirrupPieces(*keptStirrups[j]);
            }
        }
        stirrupRows.push_back(i);
        stirrupPieces.push_back(n);
    }
    const auto J = static_cast<double>(barRows.size());
    const auto K = static_cast<double>(stirrupRows.size());

    DrawState& s = TheDrawState();
    s.colourPen = 22;
    s.lineStylePen = 1;
    std::vector<double> lines{y0, y0 - 1.1, y0 - 2.0};
    for (std::size_t j = 0; j < barRows.size(); ++j) {
        lines.push_back(lines.back() - 1.0);
    }
    for (std::size_t k = 0; k < stirrupRows.size(); ++k) {
        lines.push_back(lines.back() - 1.5);
    }
    lines.push_back(lines.back() - 1.0);
    for (double ly : lines) {
        DrawLine(x0, ly, x0 + TableWidth, ly);
    }
    DrawRectangle(x0 + 0.05, y0 - 0.05, 8.9, -1.0);
    const double bottom = y0 - 3.0 - J - 1.5 * K;
    const double totalsTop = y0 - 2.0 - J - 1.5 * K;
    DrawLine(x0, y0, x0, bottom);
    DrawLine(x0 + TableWidth, y0, x0 + TableWidth, bottom);
    for (double cx : {0.7, 5.4, 6.2, 7.0, 8.0}) {
        DrawLine(x0 + cx, y0 - 1.1, x0 + cx, totalsTop);
    }

    for (std::size_t j = 0; j < barRows.size(); ++j) {
        const beamdrawing::FieldText<16> label(*keptBars[barRows[j]], offsetof(RebarRecord, label));
        DrawMarkBubble(x0 + 0.35, y0 - 1.5 - static_cast<double>(j + 1), 0.5, 1.0, label.text, 16);
    }
    for (std::size_t k = 0; k < stirrupRows.size(); ++k) {
        const beamdrawing::FieldText<16> label(*keptStirrups[stirrupRows[k]],
                                               offsetof(StirrupRecord, label));
        DrawMarkBubble(x0 + 0.35, y0 - 2.0 - J - 1.5 * static_cast<double>(k + 1) + 0.75, 0.5, 1.0,
                       label.text, 16);
    }

    s.colourPen = 25;
    s.textStylePen = 3;
    s.textAlignment = 2;
    drawHeader(x0 + 0.25, y0 - 0.5, 15071, 1.2);
    s.textAlignment = 5;
    drawHeader(x0 + 0.35, y0 - 1.5, 15072, 0.6);
    drawHeader(x0 + 3.05, y0 - 1.5, 15073, 0.6);
    drawHeader(x0 + 5.8, y0 - 1.5, 15074, 0.6);
    drawHeader(x0 + 6.6, y0 - 1.4, 15075, 1.0);
    drawHeader(x0 + 7.5, y0 - 1.4, 15077, 0.6);
    drawHeader(x0 + 8.5, y0 - 1.4, 15079, 0.6);
    drawHeader(x0 + 6.6, y0 - 1.7, 15076, 0.6);
    drawHeader(x0 + 7.5, y0 - 1.7, 15078, 0.6);
    drawHeader(x0 + 8.5, y0 - 1.7, 15080, 0.6);

    // A row of no pieces keeps its slot, blank, so that every value stays beside its mark.
    s.colourPen = 24;
    s.textStylePen = 3;
    s.textAlignment = 5;
    double total = 0.0;
    for (std::size_t j = 0; j < barRows.size(); ++j) {
        if (barPieces[j] == 0) {
            continue;
        }
        const RebarRecord& bar = *keptBars[barRows[j]];
        double length = 0.0;
        ArmLength(bar, length);
        total += drawValues(x0, y0 - 1.5 - static_cast<double>(j + 1), barPieces[j], bar.diameter,
                            length);
    }
    for (std::size_t k = 0; k < stirrupRows.size(); ++k) {
        if (stirrupPieces[k] == 0) {
            continue;
        }
        const StirrupRecord& stirrup = *keptStirrups[stirrupRows[k]];
        double length = 0.0;
        StaLength(stirrup, length);
        total += drawValues(x0, y0 - 1.25 - J - 1.5 * static_cast<double>(k + 1), stirrupPieces[k],
                            stirrup.diameter, length);
    }

    double volume = 0.0;
    ConcreteVolume(volume);
    s.colourPen = 25;
    s.textStylePen = 3;
    s.textSize = 0.8;
    s.textAlignment = 2;
    const double totalsY = y0 - 2.5 - J - 1.5 * K;
    char16_t text[TextRoom] = {};
    LoadUCString(15081, text, TextRoom);
    InsertRValuesToUCString(text, TextRoom, &volume, 1, 1, 2);
    beamdrawing::DrawWide(x0 + 0.15, totalsY, 0.0, text, TextRoom);
    const double steel[2] = {total, volume > 0 ? total / volume : 0.0};
    LoadUCString(15082, text, TextRoom);
    InsertRValuesToUCString(text, TextRoom, steel, 2, 1, 0);
    beamdrawing::DrawWide(x0 + 4.0, totalsY, 0.0, text, TextRoom);

    // Sketches, one common scale for the bars and one for the stirrups, each mark drawn no
    // more than twice (bars) or one and a half times (stirrups) that scale.
    s.colourPen = 23;
    s.lineStylePen = 4;
    std::vector<PlacedPoint> placed;
    Extent all;
    for (std::size_t j = 0; j < barRows.size(); ++j) {
        if (barPieces[j] != 0) {
            for (const PlacedPoint& p : barLocal(*keptBars[barRows[j]])) {
                all.add(p.x, p.y);
            }
        }
    }
    const double common = std::min(fit(4.1, all.xmax - all.xmin), fit(0.7, all.ymax - all.ymin));
    for (std::size_t j = 0; j < barRows.size(); ++j) {
        const RebarRecord& bar = *keptBars[barRows[j]];
        if (barPieces[j] == 0 || bar.barCount == 0) {
            continue;
        }
        const std::vector<PlacedPoint> local = barLocal(bar);
        const Extent e = extentOf(local);
        const double scale =
            std::min({fit(4.1, e.xmax - e.xmin), fit(0.7, e.ymax - e.ymin), 2 * common});
        drawSketch(local, scale, x0 + 3.05, y0 - 1.5 - static_cast<double>(j + 1), placed);
        s.colourPen = 23;
        s.lineStylePen = 4;
        DrawBarDimTexts(bar, placed.data());
    }
    Extent allStirrups;
    for (std::size_t k = 0; k < stirrupRows.size(); ++k) {
        if (stirrupPieces[k] != 0) {
            for (const PlacedPoint& p : stirrupLocal(*keptStirrups[stirrupRows[k]])) {
                allStirrups.add(p.x, p.y);
            }
        }
    }
    const double stirrupCommon = std::min(fit(4.1, allStirrups.xmax - allStirrups.xmin),
                                          fit(1.1, allStirrups.ymax - allStirrups.ymin));
    for (std::size_t k = 0; k < stirrupRows.size(); ++k) {
        if (stirrupPieces[k] == 0) {
            continue;
        }
        const StirrupRecord& stirrup = *keptStirrups[stirrupRows[k]];
        const std::vector<PlacedPoint> local = stirrupLocal(stirrup);
        const Extent e = extentOf(local);
        const double scale =
            std::min({fit(4.1, e.xmax - e.xmin), fit(1.1, e.ymax - e.ymin), 1.5 * stirrupCommon});
        drawSketch(local, scale, x0 + 3.05, y0 - 2.0 - J - 1.5 * static_cast<double>(k + 1) + 0.75,
                   placed);
        s.colourPen = 23;
        s.lineStylePen = 4;
        DrawStirrupDimTexts(stirrup, placed.data());
    }
    s.textSize = 1.0;
}

} // namespace ruv
