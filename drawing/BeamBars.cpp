// The bars in their place in the beam's elevation, and the stirrups as rows of zones under it,
// ordered by their drawing codes ORDINA and ALLINEA, each zone with its texts (in its box, or on
// a line over or under the row where the box is too short), and a dimension chain of every zone
// boundary under the rows.
#include "drawing/BeamDrawing.h"

#include "drawing/Primitives.h"
#include "drawing/ZoneTexts.h"
#include "drawing/format/EntityBounds.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace ruv {

namespace {

constexpr double RowStep = 0.3;
constexpr double RowHeight = 0.25;
// A row with lines of texts stands this much further from the rows before and after it, so that
// its texts are seen to be its own.
constexpr double GroupGap = 0.15;
constexpr double BoundaryTolerance = 0.01;
// The chain stands this far under the last row.
constexpr double ChainGap = 0.25;
// Its figures at most this high: with the room a figure's bounds take above the line they
// stay clear of the zone boxes over it.
constexpr double ChainFigureHeight = ChainGap / 2;
// A distance shorter than this (a stub at a support face) does not set the figures' height.
constexpr double ShortestSizingZone = 0.3;
constexpr int32_t MaxOrder = 100;
constexpr int32_t ZoneTextPen = 6;

// What each row of the last stirrup zones drawn covers, with its lines of texts; and the texts
// of those rows that a support axis would run through.
std::vector<drawfile::Bounds> rowGroups;
std::vector<drawfile::Bounds> textsOverAxes;

// A sheet showing a stretch of the beam gives rows only to the stirrups found in it.
bool shownOnSheet(const StirrupRecord& stirrup, double x0) {
    double start = 0.0;
    StaZoneStartX(stirrup, start);
    double end = start;
    const int32_t zoneCount = stirrup.zoneCount;
    for (int32_t k = 0; k < std::clamp(zoneCount, 0, StirrupRecord::MaxZones); ++k) {
        end += stirrup.zoneLengths[k];
    }
    return beamdrawing::DrawableStirrup(stirrup) &&
           beamdrawing::TheElevationWindow().overlaps(x0 + start, x0 + end);
}

// The zone boundaries of the shown stirrups, those with code errors included, ascending; a
// boundary closer than the tolerance to the one kept before it is dropped.
std::vector<double> zoneBoundaries(const std::vector<const StirrupRecord*>& kept, double x0) {
    std::vector<double> values;
    for (const StirrupRecord* stirrup : kept) {
        if (!shownOnSheet(*stirrup, x0)) {
            continue;
        }
        double at = 0.0;
        StaZoneStartX(*stirrup, at);
        values.push_back(at);
        const int32_t zoneCount = stirrup->zoneCount;
        const int32_t zones = std::clamp(zoneCount, 0, StirrupRecord::MaxZones);
        for (int32_t k = 0; k < zones; ++k) {
            at += stirrup->zoneLengths[k];
            values.push_back(at);
        }
    }
    std::sort(values.begin(), values.end());
    std::vector<double> boundaries;
    for (double v : values) {
        if (boundaries.empty() || v - boundaries.back() >= BoundaryTolerance - 1e-9) {
            boundaries.push_back(v);
        }
    }
    return boundaries;
}

int32_t zoneCountOf(const StirrupRecord& stirrup) {
    const int32_t zoneCount = stirrup.zoneCount; // a copy: the record is packed
    return std::clamp(zoneCount, 0, StirrupRecord::MaxZones);
}

// " ø", the diameter in whole millimetres, "/" and the spacing in centimetres, with its
// millimetre digit after a point when that is not 0.
std::u16string spacingText(const StirrupRecord& stirrup, int32_t zone) {
    const double spacing = stirrup.zoneSpacings[zone];
    const int32_t millimetre = beamdrawing::TruncateToInt(spacing * 1000) % 10;
    return beamdrawing::Joined(
        {u" ø", beamdrawing::Digits(beamdrawing::RoundToInt(stirrup.diameter * 1000)), u"/",
         beamdrawing::Digits(beamdrawing::TruncateToInt(spacing * 100)),
         millimetre != 0 ? u"." : u"",
         millimetre != 0 ? beamdrawing::Digits(std::abs(millimetre)) : std::u16string()});
}

// A zone's label ends at x, its spacing begins there, both on the middle of the row at y.
void drawZoneTexts(const beamdrawing::FieldText<16>& label, const std::u16string& spacing, double x,
                   double y) {
    DrawState& s = TheDrawState();
    s.colourPen = 25;
    s.textStylePen = ZoneTextPen;
    s.textSize = 1.0;
    s.textAlignment = 8;
    label.draw(x, y + RowHeight / 2, 0.0);
    s.textSize = 0.8;
    s.textAlignment = 2;
    DrawText(x, y + RowHeight / 2, 0.0, spacing.data(), static_cast<int32_t>(spacing.size()));
}

// The zones of a row's stirrups, one after the other, as the texts' layout sees them.
std::vector<zonetexts::Zone> rowZones(const std::vector<const StirrupRecord*>& row, double x0) {
    std::vector<zonetexts::Zone> zones;
    for (const StirrupRecord* stirrup : row) {
        double start = 0.0;
        StaZoneStartX(*stirrup, start);
        double a = x0 + start;
        const beamdrawing::FieldText<16> label(*stirrup, offsetof(StirrupRecord, label));
        const double labelWidth =
            beamdrawing::TextWidth(ZoneTextPen, 1.0, std::u16string_view(label.text).size());
        for (int32_t k = 0; k < zoneCountOf(*stirrup); ++k) {
            const double length = stirrup->zoneLengths[k];
            zones.push_back(
                {a, a + length, labelWidth,
                 beamdrawing::TextWidth(ZoneTextPen, 0.8, spacingText(*stirrup, k).size()),
                 a + length / 2 - 0.1});
            a += length;
        }
    }
    return zones;
}

// The row's texts that stand on lines over and under it, the row being at y.
void drawTextLines(const std::vector<const StirrupRecord*>& row,
                   const std::vector<zonetexts::Placement>& texts, double y) {
    std::size_t next = 0;
    for (const StirrupRecord* stirrup : row) {
        const beamdrawing::FieldText<16> label(*stirrup, offsetof(StirrupRecord, label));
        for (int32_t k = 0; k < zoneCountOf(*stirrup); ++k) {
            const zonetexts::Placement& p = texts[next++];
            if (p.line != 0) {
                drawZoneTexts(label, spacingText(*stirrup, k), p.anchor, y - p.line * RowStep);
            }
        }
    }
    TheDrawState().textSize = 1.0;
}

// The lines of texts a row takes over it and under it.
struct TextLines {
    int32_t over = 0;
    int32_t under = 0;
};

TextLines linesOf(const std::vector<zonetexts::Placement>& texts) {
    TextLines lines;
    for (const zonetexts::Placement& p : texts) {
        lines.over = std::max(lines.over, -p.line);
        lines.under = std::max(lines.under, p.line);
    }
    return lines;
}

// Keeps what the row at y covers with its lines, and where a text of it stands over an axis.
void keepRowExtent(const std::vector<zonetexts::Zone>& zones,
                   const std::vector<zonetexts::Placement>& texts, double y, TextLines lines) {
    drawfile::Bounds group;
    for (std::size_t k = 0; k < zones.size(); ++k) {
        const double left = texts[k].anchor - zones[k].labelWidth;
        const double right = texts[k].anchor + zones[k].spacingWidth;
        group.include(std::min(zones[k].left, left), y - lines.under * RowStep);
        group.include(std::max(zones[k].right, right), y + RowHeight + lines.over * RowStep);
        if (texts[k].overAxis) {
            const double line = y - texts[k].line * RowStep;
            drawfile::Bounds gap;
            gap.include(left, line);
            gap.include(right, line + RowHeight);
            textsOverAxes.push_back(gap);
        }
    }
    if (group.valid) {
        rowGroups.push_back(group);
    }
}

void drawBoundaryChain(double x0, double y, const std::vector<double>& boundaries) {
    if (boundaries.size() < 2) {
        return;
    }
    std::vector<double> distances;
    for (std::size_t k = 1; k < boundaries.size(); ++k) {
        distances.push_back(boundaries[k] - boundaries[k - 1]);
    }
    // Each figure is at most a tenth of its distance high: sized by the chain's shortest
    // zone, the figures of one chain are of one height, the long middle zone's no taller than
    // its neighbours'. A stub shorter than a zone (a stirrup starting at a support face) keeps
    // the smaller figure its distance allows rather than shrink the whole chain to it.
    double shortest = 0.0;
    for (double d : distances) {
        if (d >= ShortestSizingZone - 1e-9 && (shortest == 0.0 || d < shortest)) {
            shortest = d;
        }
    }
    if (shortest == 0.0) {
        shortest = *std::max_element(distances.begin(), distances.end());
    }
    const double height = std::min(ChainFigureHeight, drawfile::DimensionTextShare * shortest);
    const beamdrawing::PenGuard pens;
    DrawState& s = TheDrawState();
    s.dimensionStylePen = 1;
    // Rounded, so that the subtraction's noise in the distance stays out of the drawing file.
    s.textSize = std::round(height / drawfile::DimensionTextHeight * 1e6) / 1e6;
    DrawDimension(x0 + boundaries.front(), y - ChainGap, 0.0, distances.data(),
                  static_cast<int32_t>(distances.size()));
}

} // namespace

void DrawBarsElevation(double x0, double y0) {
    const beamdrawing::BarList list = beamdrawing::ReadBarList();
    DrawState& s = TheDrawState();
    s.colourPen = 11;
    s.lineStylePen = 3;
    for (const RebarRecord& bar : list.records) {
        if (beamdrawing::BarKind(bar) == 0 || !beamdrawing::DrawableBar(bar)) {
            continue;
        }
        BarVertices local{};
        ArmYZ(bar.shape, local, RebarDimensions(bar));
        int32_t dimensions = 0;
        int32_t vertices = 0;
        ArmGetNumDim(bar.shape, dimensions, vertices);
        beamdrawing::BarPoints points{};
        for (int32_t k = 0; k < vertices; ++k) {
            const BarVertex v = local[static_cast<std::size_t>(k)];
            points[static_cast<std::size_t>(k)] = {x0 + bar.originZ + v.z,
                                                   y0 - 1.5 - bar.originY - v.y};
        }
        DrawPolylineXY(points.data(), vertices, sizeof(PlacedPoint), 0);
    }
}

void DrawStirrupZoneRow(const StirrupRecord& stirrup, double y, double x0,
                        const zonetexts::Placement* texts) {
    DrawState& s = TheDrawState();
    double start = 0.0;
    StaZoneStartX(stirrup, start);
    double a = x0 + start;
    const beamdrawing::FieldText<16> label(stirrup, offsetof(StirrupRecord, label));
    for (int32_t k = 0; k < zoneCountOf(stirrup); ++k) {
        const double length = stirrup.zoneLengths[k];
        const double xs[4] = {a, a + length, a + length, a};
        const double ys[4] = {y, y, y + RowHeight, y + RowHeight};
        s.colourPen = 22;
        s.lineStylePen = 2;
        DrawPolyline(xs, ys, 4, 1);
        a += length;
        if (texts[k].line == 0) {
            drawZoneTexts(label, spacingText(stirrup, k), texts[k].anchor, y);
        }
    }
    s.textSize = 1.0;
}

const std::vector<drawfile::Bounds>& StirrupRowGroups() {
    return rowGroups;
}

const std::vector<drawfile::Bounds>& StirrupTextsOverAxes() {
    return textsOverAxes;
}

void DrawStirrupZones(double x0, DrawBox& box, double y) {
    rowGroups.clear();
    textsOverAxes.clear();
    beamdrawing::StirrupList list = beamdrawing::ReadStirrupList();
    if (list.records.empty()) {
        return;
    }
    // Kept stirrups and their codes; ORDINA and ALLINEA count positions in this list.
    std::vector<const StirrupRecord*> kept;
    std::vector<StaDrawCodeEntry> codes;
    for (std::size_t i = 0; i < list.records.size(); ++i) {
        if (beamdrawing::StirrupKind(list.records[i]) != 0) {
            kept.push_back(&list.records[i]);
            codes.push_back(list.codes[i]);
        }
    }
    const std::size_t count = kept.size();
    std::vector<bool> drawn(count, false);
    // A shape the program cannot draw gets no row, as a code error does.
    const auto waiting = [&](std::size_t i) {
        return !drawn[i] && codes[i].error == 0 && shownOnSheet(*kept[i], x0);
    };
    const std::vector<double> axes = beamdrawing::SupportAxes(x0);
    // A row takes the lines of texts it needs over it and under it.
    const auto drawRowOf = [&](std::size_t i) {
        std::vector<const StirrupRecord*> row{kept[i]};
        drawn[i] = true;
        const auto position = static_cast<int32_t>(i) + 1;
        for (std::size_t j = 0; j < count; ++j) {
            if (waiting(j) && codes[j].alignStirrup == position) {
                row.push_back(kept[j]);
                drawn[j] = true;
            }
        }
        const std::vector<zonetexts::Zone> zones = rowZones(row, x0);
        const std::vector<zonetexts::Placement> texts = zonetexts::PlaceZoneTexts(zones, axes);
        const TextLines lines = linesOf(texts);
        y -= RowStep * (1 + lines.over) + (lines.over > 0 ? GroupGap : 0.0);
        keepRowExtent(zones, texts, y, lines);
        std::size_t first = 0;
        for (const StirrupRecord* stirrup : row) {
            DrawStirrupZoneRow(*stirrup, y, x0, texts.data() + first);
            first += static_cast<std::size_t>(zoneCountOf(*stirrup));
        }
        drawTextLines(row, texts, y);
        y -= RowStep * lines.under + (lines.under > 0 ? GroupGap : 0.0);
    };
    for (int32_t d = 1; d <= MaxOrder; ++d) {
        for (std::size_t i = 0; i < count; ++i) {
            if (waiting(i) && codes[i].order == d) {
                drawRowOf(i);
            }
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (waiting(i)) {
            drawRowOf(i);
        }
    }

    const std::vector<double> boundaries = zoneBoundaries(kept, x0);
    drawBoundaryChain(x0, y, boundaries);
    box.bottom = y - 0.5;
    // Without a boundary the box keeps its right end.
    if (!boundaries.empty()) {
        box.right = x0 + boundaries.back();
    }
}

} // namespace ruv
