// The bar details under the elevation: every bar drawn apart at its true place along the beam
// with its mark, count, diameter, developed length and the value of each dimension; bars
// aligned by ALLINEA share a row, rows follow ORDINA and then the list, and each row moves
// down until it overlaps no earlier one. The dimension texts and the mark bubble also serve
// the steel schedule and the cross sections.
#include "drawing/BeamDrawing.h"

#include "core/Regions.h"
#include "drawing/Primitives.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <span>
#include <string>

namespace ruv {

namespace {

// DrawBarDetailLabel both measures and draws the count with this pen and size; if the two
// differed, the gap it leaves for the mark bubble would no longer fit the text.
constexpr int32_t CountTextPen = 1;
constexpr double CountTextSize = 0.7;

// Progress marks written into the error field of a bar's code entry: 0 means the bar still waits
// for a row, StatePlaced that it belongs to the row being formed, StateDrawn that it is finished
// or left out.
constexpr int32_t StatePlaced = 1000;
constexpr int32_t StateDrawn = 1001;
// An order above this gets no pass of its own; such a bar is picked up by the pass with order 0,
// which accepts any order.
constexpr int32_t MaxOrder = 100;
// Added on all four sides of a row's box, so bars of two rows stacked directly on each other stay
// 0.5 apart: 0.25 from each box.
constexpr double RowMargin = 0.25;

// p and q are vertex numbers counted from 1, which leaves the sign free to carry the rule below;
// index 0 could not be negated.
struct DimensionText {
    int32_t p;
    int32_t q;
    int32_t alignment;
};

// Per shape, for D1, D2, ...: the two vertices the value sits between and its alignment.
// A negative vertex takes only its x (first) or its y (second); a negative alignment pads.
std::span<const DimensionText> dimensionTexts(int32_t shape) {
    static constexpr DimensionText s1[] = {{1, 2, 6}};
    static constexpr DimensionText s2[] = {{1, 2, -8}, {2, 3, 6}, {3, 4, -2}};
    // An inclined leg takes two entries, one for each side of its right triangle. For the leg 2-3,
    // {3, -2} puts the horizontal value halfway in x at the height of vertex 2, and {-3, 2} puts
    // the vertical value at the x of vertex 3, halfway in y. These are the sides that mode 0 draws
    // in DrawBarDimTexts, so this table and inclinedSegments have to change together.
    static constexpr DimensionText s4[] = {{1, 2, 4},  {3, -2, 6}, {-3, 2, 2}, {3, 4, 6},
                                           {-4, 5, 8}, {4, -5, 6}, {5, 6, 4}};
    static constexpr DimensionText s5[] = {{1, 2, 4},  {3, -2, 4}, {-3, 2, 2}, {3, 4, 6},
                                           {-4, 5, 8}, {4, -5, 4}, {5, 6, 4}};
    static constexpr DimensionText s6[] = {{1, 2, -8}, {2, 3, 4}, {4, -3, 4},
                                           {-4, 3, 2}, {4, 5, 6}, {-5, 6, 8},
                                           {5, -6, 4}, {6, 7, 4}, {7, 8, -2}};
    static constexpr DimensionText s7[] = {{1, 2, -8}, {2, 3, 4}, {4, -3, 6},
                                           {-4, 3, 2}, {4, 5, 6}, {-5, 6, 8},
                                           {5, -6, 6}, {6, 7, 4}, {7, 8, -2}};
    static constexpr DimensionText s8[] = {{1, 2, -8}, {2, 3, 4}, {4, -3, 4},
                                           {-4, 3, 2}, {4, 5, 6}, {5, 6, -2}};
    static constexpr DimensionText s9[] = {{1, 2, -8}, {2, 3, 6}, {4, -3, 6},
                                           {-4, 3, 2}, {4, 5, 4}, {5, 6, -2}};
    static constexpr DimensionText s10[] = {
        {1, 2, -8}, {2, 3, 6}, {3, -4, 6}, {-3, 4, 8}, {4, 5, 6}};
    static constexpr DimensionText s11[] = {
        {1, 2, 6}, {-3, 2, 2}, {3, -2, 6}, {3, 4, 6}, {4, 5, -2}};
    static constexpr DimensionText s12[] = {{1, 2, -8}, {2, 3, 4}};
    static constexpr DimensionText s13[] = {{1, 2, 4}, {2, 3, -2}};
    switch (shape) {
    case 1:
        return s1;
    case 2:
    case 3:
        return s2;
    case 4:
        return s4;
    case 5:
        return s5;
    case 6:
        return s6;
    case 7:
        return s7;
    case 8:
        return s8;
    case 9:
        return s9;
    case 10:
        return s10;
    case 11:
        return s11;
    case 12:
        return s12;
    case 13:
        return s13;
    default:
        return {};
    }
}

// Vertex numbers count from 1, as in DimensionText. The mode picks which of the two possible right
// triangles is drawn beside the leg.
struct InclinedSegment {
    int32_t from;
    int32_t to;
    int32_t mode; // 0 horizontal leg first, 1 vertical leg first
};

// The alignment handed back is for the true length written along the leg, not for the values of
// its two sides. Shapes without an inclined leg get an empty span and alignment 0.
std::span<const InclinedSegment> inclinedSegments(int32_t shape, int32_t& alignment) {
    static constexpr InclinedSegment twoThree[] = {{2, 3, 0}, {4, 5, 1}};
    static constexpr InclinedSegment threeFour[] = {{3, 4, 0}, {5, 6, 1}};
    static constexpr InclinedSegment single8[] = {{3, 4, 0}};
    static constexpr InclinedSegment single10[] = {{3, 4, 1}};
    static constexpr InclinedSegment single11[] = {{2, 3, 0}};
    switch (shape) {
    case 4:
        alignment = 4;
        return twoThree;
    case 5:
        alignment = 6;
        return twoThree;
    case 6:
        alignment = 6;
        return threeFour;
    case 7:
        alignment = 4;
        return threeFour;
    case 8:
        alignment = 6;
        return single8;
    case 9:
        alignment = 4;
        return single8;
    case 10:
        alignment = 4;
        return single10;
    case 11:
        alignment = 4;
        return single11;
    default:
        alignment = 0;
        return {};
    }
}

// The bar's local vertices placed at (x0 + origin z + z, level - y).
int32_t placeBar(const RebarRecord& bar, double x0, double level, beamdrawing::BarPoints& points) {
    // The bar's originY is left out on purpose of the layout: the height comes from the row's
    // level alone, while originZ keeps the bar at its place along the beam. Returns the number of
    // vertices written to points.
    BarVertices local{};
    ArmYZ(bar.shape, local, RebarDimensions(bar));
    int32_t dimensions = 0;
    int32_t vertices = 0;
    ArmGetNumDim(bar.shape, dimensions, vertices);
    for (int32_t k = 0; k < vertices; ++k) {
        const BarVertex v = local[static_cast<std::size_t>(k)];
        points[static_cast<std::size_t>(k)] = {x0 + bar.originZ + v.z, level - v.y};
    }
    return vertices;
}

RowBox unite(const RowBox& a, const RowBox& b) {
    return {std::min(a.xmin, b.xmin), std::min(a.ymin, b.ymin), std::max(a.xmax, b.xmax),
            std::max(a.ymax, b.ymax)};
}

// Row boxes are compared and moved in whole millimetres, so that floating-point noise cannot make
// two boxes that merely touch count as overlapping.
double toMillimetre(double value) {
    return std::round(value * 1000.0) / 1000.0;
}

// Redraws over the bar the stretches that are not fully effective. The stretch lands on the
// outline from placeBar when placedY counts from the same zero as originY: level + originY -
// placedY is then level minus the local y.
void drawEffectiveness(const RebarRecord& bar, double x0, double level) {
    DrawState& s = TheDrawState();
    const int32_t pointCount = bar.pointCount; // a copy: the record is packed
    const int32_t points = std::clamp(pointCount, 0, RebarRecord::MaxPlacedPoints);
    const double y = level + bar.originY;
    for (int32_t k = 0; k + 1 < points; ++k) {
        // The sum of both ends decides: 1 and 1 give 2 and the stretch is skipped, 1 and 0.5 give
        // 1.5 and pen 13, 0 and 0 give pen 18. Stretches with less than 0.01 of developed length
        // are skipped too.
        const double e = bar.effectiveness[k] + bar.effectiveness[k + 1];
        if (e > 1.9999 || std::fabs(bar.developedLength[k + 1] - bar.developedLength[k]) < 0.01) {
            continue;
        }
        s.colourPen = e > 0 ? 13 : 18;
        DrawLine(x0 + bar.placedZ[k], y - bar.placedY[k], x0 + bar.placedZ[k + 1],
                 y - bar.placedY[k + 1]);
    }
}

} // namespace

// Needs at least one point, since the box starts from points[0]. The result already includes
// RowMargin on each side.
RowBox DetailRowBox(const PlacedPoint* points, int32_t count) {
    RowBox box{points[0].x, points[0].y, points[0].x, points[0].y};
    for (int32_t k = 1; k < count; ++k) {
        box = unite(box, {points[k].x, points[k].y, points[k].x, points[k].y});
    }
    return {box.xmin - RowMargin, box.ymin - RowMargin, box.xmax + RowMargin, box.ymax + RowMargin};
}

// Finds the first free height at or below the row's own, adds the box there to placed, and returns
// the move in shift, which is 0 or negative. The caller must add the same shift to every bar of
// the row.
void PlaceDetailRow(std::vector<RowBox>& placed, RowBox box, double& shift) {
    box = {toMillimetre(box.xmin), toMillimetre(box.ymin), toMillimetre(box.xmax),
           toMillimetre(box.ymax)};
    shift = 0.0;
    std::size_t k = 0;
    while (k < placed.size()) {
        const RowBox& old = placed[k];
        // The comparisons are strict, so boxes sharing an edge do not overlap; without that, a box
        // just moved against another would be moved again.
        if (box.xmin < old.xmax && box.ymin < old.ymax && old.xmin < box.xmax &&
            old.ymin < box.ymax) {
            // The box's top goes to the bottom of the one it hit. With both at -0.5 to 0.5, move
            // is 1.0, the box becomes -1.5 to -0.5 and shift -1.0.
            const double move = toMillimetre(box.ymax - old.ymin);
            box.ymin = toMillimetre(box.ymin - move);
            // Copied rather than computed, so the two edges are exactly equal and the pair no
            // longer overlaps.
            box.ymax = old.ymin;
            shift -= move;
            // The lower position may hit a box already passed, as placed is not sorted by height,
            // so the search starts over. It ends because each move lowers the top to the bottom of
            // one of finitely many boxes.
            k = 0;
            continue;
        }
        ++k;
    }
    placed.push_back(box);
}

// Reads the alignment from the shared draw state, so the caller has to set it first. The space
// goes on the side facing the anchor, before the digits for 2 and after them for 8, and keeps them
// off a vertical leg; other alignments get none.
void DrawIntLabelPadded(double x, double y, double angle, int32_t value) {
    std::u16string text = beamdrawing::Digits(value);
    const int32_t alignment = TheDrawState().textAlignment;
    if (alignment == 2) {
        text = beamdrawing::Joined({u" ", text});
    } else if (alignment == 8) {
        text += u" ";
    }
    DrawText(x, y, angle, text.data(), static_cast<int32_t>(text.size()));
}

// capacity is the size of the label field in UTF-16 units, not the length of its text.
void DrawMarkBubble(double x, double y, double diameter, double textSize, const char16_t* label,
                    int32_t capacity) {
    const beamdrawing::PenGuard guard;
    DrawState& s = TheDrawState();
    s.colourPen = 21;
    s.lineStylePen = 1;
    DrawArc(x, y, 0.0, diameter / 2, 2 * std::numbers::pi, 32);
    s.colourPen = 24;
    s.textStylePen = 4;
    s.textAlignment = 5;
    s.textSize = textSize;
    beamdrawing::DrawWide(x, y, 0.0, label, capacity);
}

// points are the bar's vertices in ArmYZ order, at whatever place or scale the caller draws them.
// They decide only where texts and lines go; the figures come from the record, in whole
// centimetres.
void DrawBarDimTexts(const RebarRecord& bar, const PlacedPoint* points) {
    if (!beamdrawing::DrawableBar(bar)) {
        return;
    }
    const beamdrawing::PenGuard guard;
    DrawState& s = TheDrawState();
    s.colourPen = 26;
    s.lineStylePen = 1;
    s.textStylePen = 5;
    int32_t dimensions = 0;
    int32_t vertices = 0;
    ArmGetNumDim(bar.shape, dimensions, vertices);
    const std::span<const DimensionText> table = dimensionTexts(bar.shape);
    const BarDimensions values = RebarDimensions(bar);
    // Drops the sign, keeps the number within the bar's vertices and turns it into an index: -3
    // reads points[2].
    const auto vertex = [&](int32_t number) {
        return points[std::clamp(std::abs(number), 1, vertices) - 1];
    };
    // Table rows and dimensions pair up by index, so the shorter of the two lists sets the end.
    const int32_t count = std::min(dimensions, static_cast<int32_t>(table.size()));
    for (int32_t k = 0; k < count; ++k) {
        // Metres to whole centimetres: 0.25 is written as 25. A value that rounds to 0 gets no
        // text.
        const int32_t t = beamdrawing::RoundToInt(100 * values[static_cast<std::size_t>(k)]);
        if (t == 0) {
            continue;
        }
        const DimensionText d = table[static_cast<std::size_t>(k)];
        const PlacedPoint a = vertex(d.p);
        const PlacedPoint b = vertex(d.q);
        const double x = d.p < 0 ? a.x : (a.x + b.x) / 2;
        const double y = d.q < 0 ? b.y : (a.y + b.y) / 2;
        s.textAlignment = std::abs(d.alignment);
        if (d.alignment < 0) {
            DrawIntLabelPadded(x, y, 0.0, t);
        } else {
            DrawIntLabel(x, y, 0.0, t);
        }
    }

    // The true length of an inclined leg comes from the bar's own vertices, so that a scaled
    // sketch still writes it in real centimetres.
    int32_t alignment = 0;
    const std::span<const InclinedSegment> segments = inclinedSegments(bar.shape, alignment);
    BarVertices local{};
    ArmYZ(bar.shape, local, values);
    for (const InclinedSegment& segment : segments) {
        const BarVertex la = local[static_cast<std::size_t>(segment.from - 1)];
        const BarVertex lb = local[static_cast<std::size_t>(segment.to - 1)];
        // Sides of 0.30 and 0.40 give 0.50, written as 50.
        const int32_t t = beamdrawing::RoundToInt(100 * std::hypot(lb.z - la.z, lb.y - la.y));
        if (t == 0) {
            continue;
        }
        const PlacedPoint a = vertex(segment.from);
        const PlacedPoint b = vertex(segment.to);
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        s.textAlignment = alignment;
        // The angle is taken from the drawn points, not the local ones, so the text follows the
        // leg as it appears even in a sketch with other proportions.
        DrawIntLabel((a.x + b.x) / 2, (a.y + b.y) / 2, std::atan2(dy, dx), t);
        if (segment.mode == 0) {
            DrawLine(a.x, a.y, a.x + dx, a.y);
            DrawLine(a.x + dx, a.y, a.x + dx, a.y + dy);
        } else {
            DrawLine(a.x, a.y, a.x, a.y + dy);
            DrawLine(a.x, a.y + dy, a.x + dx, a.y + dy);
        }
    }
}

// Writes the callout on one chosen leg: mark bubble, then count and diameter, then developed
// length. points must hold the bar's placed vertices, and barNumber is its position in the list
// counted from 1.
void DrawBarDetailLabel(const RebarRecord& bar, int32_t barNumber, const PlacedPoint* points) {
    struct LabelSegment {
        int32_t a;
        int32_t b;
        double offset;
    };
    LabelSegment segment{};
    switch (bar.shape) {
    case 1:
        segment = {1, 2, 0.0};
        break;
    case 2:
    case 3:
    case 9:
    case 10:
        segment = {2, 3, 0.0};
        break;
    case 4:
    case 5:
    case 11:
        segment = {3, 4, 0.0};
        break;
    case 6:
    case 7:
    case 8:
        segment = {4, 5, 0.0};
        break;
    case 12:
        // Shapes 12 and 13 have the callout lowered by 0.4 from the middle of the leg.
        segment = {2, 3, -0.4};
        break;
    case 13:
        segment = {1, 2, -0.4};
        break;
    default:
        return; // a shape the program cannot draw is left out
    }
    const beamdrawing::PenGuard guard;
    DrawState& s = TheDrawState();
    s.colourPen = 25;
    s.lineStylePen = 1;
    s.textStylePen = 3;
    const PlacedPoint a = points[segment.a - 1];
    const PlacedPoint b = points[segment.b - 1];
    const double h = (a.x + b.x) / 2;
    const double c = (a.y + b.y) / 2 + segment.offset;
    const int32_t millimetres = beamdrawing::RoundToInt(bar.diameter * 1000);
    // Room for the count by its number of digits: 5 bars of 8 mm give 0.6, 12 bars of 16 mm give
    // 0.7 + 0.1 = 0.8.
    double m = bar.barCount < 10 ? 0.6 : 0.7;
    if (millimetres >= 10) {
        m += 0.1;
    }
    const std::u16string count = beamdrawing::Joined(
        {beamdrawing::Digits(bar.barCount), u"ø", beamdrawing::Digits(millimetres)});
    // The mark stands m before the count, or further out when the count is wider than that
    // leaves room for: a circle touching its callout reads as part of it.
    constexpr double MarkDiameter = 0.35;
    constexpr double MarkGap = 0.05;
    const double countWidth = beamdrawing::TextWidth(CountTextPen, CountTextSize, count.size());
    // The count ends at h, so its left end is at h - countWidth. With a width of 0.9 and m = 0.8,
    // shift is 0.9 + 0.175 + 0.05 - 0.8 = 0.325; the bubble's centre is then at h - 1.125 and its
    // right edge at h - 0.95, which is MarkGap from the text.
    const double shift = std::max(0.0, countWidth + MarkDiameter / 2 + MarkGap - m);
    const bool screen = Document().drawingPurpose == 1;
    if (screen) {
        s.colourPen = 17;
        s.textAlignment = 5;
        DrawIntLabel(h - 1.5 * m - shift, c + 0.2, 0.0, barNumber);
    }
    // On screen, a bar whose count has reached MaxBars stands out in pen 1.
    const int32_t colour = screen && bar.barCount == RebarRecord::MaxBars ? 1 : 25;
    s.colourPen = colour;
    const beamdrawing::FieldText<16> label(bar, offsetof(RebarRecord, label));
    DrawMarkBubble(h - m - shift, c + 0.2, MarkDiameter, 0.9, label.text, 16);

    s.textSize = CountTextSize;
    s.textStylePen = CountTextPen;
    // Count and developed length are anchored at the same point from opposite sides, so they read
    // as one line; the space before L keeps them apart.
    s.textAlignment = 7;
    DrawText(h, c, 0.0, count.data(), static_cast<int32_t>(count.size()));
    double length = 0.0;
    ArmLength(bar, length);
    const std::u16string developed = beamdrawing::Joined(
        {u" L=", beamdrawing::Digits(beamdrawing::RoundToInt(length * 100)), u" cm"});
    s.textSize = 0.5;
    s.textAlignment = 1;
    DrawText(h, c, 0.0, developed.data(), static_cast<int32_t>(developed.size()));
    s.textSize = 1.0;
}

// Forms and draws at most one row, and returns false when no bar can lead one. The state lives in
// entries and placed, so the caller repeats the call with the same two. An order of 0 accepts a
// bar of any order.
bool DrawBarDetailRow(double x0, double y, int32_t order, std::vector<RowBox>& placed,
                      const RebarRecord* bars, int32_t barCount, ArmDrawCodeTable& entries) {
    // A bar aligned to a bar still waiting for its row joins that row when it is formed, so
    // it does not lead one itself, even when it comes first in the list.
    const auto waitsForItsRow = [&](const ArmDrawCodeEntry& e, int32_t i) {
        // alignBar counts from 1, so 0 becomes -1 and means no alignment. Once the target is
        // placed, drawn or left out, it no longer holds the bar back, and the bar can lead a row
        // itself.
        const int32_t target = e.alignBar - 1;
        return target >= 0 && target < barCount && target != i &&
               (entries[static_cast<std::size_t>(target)].error == 0 ||
                entries[static_cast<std::size_t>(target)].error == 1);
    };
    int32_t leader = -1;
    int32_t fallback = -1;
    for (int32_t i = 0; i < barCount && leader < 0; ++i) {
        const ArmDrawCodeEntry& e = entries[static_cast<std::size_t>(i)];
        if (e.error == 0 && (order == 0 || e.order == order)) {
            if (!waitsForItsRow(e, i)) {
                leader = i;
            } else if (fallback < 0) {
                fallback = i;
            }
        }
    }
    // Bars aligned to one another in a ring: the first of them leads.
    if (leader < 0 && order == 0) {
        // With bar 1 aligned to bar 2 and bar 2 to bar 1, both wait, bar 1 becomes the leader and
        // bar 2 joins it. Passes with a set order leave such bars for later.
        leader = fallback;
    }
    if (leader < 0) {
        return false;
    }
    const auto level = [&](int32_t i) {
        return y + entries[static_cast<std::size_t>(i)].alignOffset;
    };
    beamdrawing::BarPoints points{};
    // Marked before the search for followers, so that a bar aligned to itself is not taken twice.
    entries[static_cast<std::size_t>(leader)].error = StatePlaced;
    int32_t n = placeBar(bars[leader], x0, level(leader), points);
    RowBox box = DetailRowBox(points.data(), n);
    for (int32_t j = 0; j < barCount; ++j) {
        ArmDrawCodeEntry& e = entries[static_cast<std::size_t>(j)];
        // Followers join whatever their own order is, but only when aligned to the leader
        // directly. A bar aligned to a follower gets a later row.
        if (e.error == 0 && e.alignBar == leader + 1) {
            e.error = StatePlaced;
            n = placeBar(bars[j], x0, level(j), points);
            box = unite(box, DetailRowBox(points.data(), n));
        }
    }
    double shift = 0.0;
    // The box covers the whole row at its unshifted level, so the bars move down together and keep
    // their offsets from one another.
    PlaceDetailRow(placed, box, shift);

    DrawState& s = TheDrawState();
    const bool screen = Document().drawingPurpose == 1;
    for (int32_t i = 0; i < barCount; ++i) {
        ArmDrawCodeEntry& e = entries[static_cast<std::size_t>(i)];
        const RebarRecord& bar = bars[i];
        const int32_t kind = beamdrawing::BarKind(bar);
        if (e.error != StatePlaced || kind == 0) {
            continue;
        }
        e.error = StateDrawn;
        const double at = level(i) + shift;
        // Computed again because points is one buffer reused for each bar, and because the shift
        // is known only now.
        n = placeBar(bar, x0, at, points);
        s.lineStylePen = 4;
        s.colourPen = kind == RebarRecord::KindDrawingOnly ? 18 : 11;
        DrawPolylineXY(points.data(), n, sizeof(PlacedPoint), 0);
        DrawBarDimTexts(bar, points.data());
        DrawBarDetailLabel(bar, i + 1, points.data());
        if (screen && kind == RebarRecord::KindStructural) {
            drawEffectiveness(bar, x0, at);
        }
        s.lineStylePen = 4;
    }
    return true;
}

// Leaves box untouched when the list is empty or no row is formed.
void DrawBarDetails(double x0, double y, DrawBox& box) {
    beamdrawing::BarList list = beamdrawing::ReadBarList();
    const auto count = static_cast<int32_t>(list.records.size());
    if (count == 0) {
        return;
    }
    ArmDrawCodeTable& entries = list.codes;
    // A shape the program cannot draw is left out, and so is a bar outside the stretch of
    // the beam a sheet shows: it counts as drawn from the start.
    const beamdrawing::ElevationWindow& window = beamdrawing::TheElevationWindow();
    for (int32_t i = 0; i < count; ++i) {
        const RebarRecord& bar = list.records[static_cast<std::size_t>(i)];
        bool out = !beamdrawing::DrawableBar(bar);
        if (!out && (window.cutsLeft() || window.cutsRight())) {
            beamdrawing::BarPoints points{};
            const int32_t n = placeBar(bar, x0, y, points);
            const RowBox extent = DetailRowBox(points.data(), n);
            // The margins are taken off again, so the bar's own extent is tested and not the space
            // around it.
            out = !window.overlaps(extent.xmin + RowMargin, extent.xmax - RowMargin);
        }
        if (out) {
            // This also releases bars aligned to the one left out, which then lead rows of their
            // own.
            entries[static_cast<std::size_t>(i)].error = StateDrawn;
        }
    }
    std::vector<RowBox> placed;
    // Up to one row per bar in each pass; a pass ends at the first call that forms none.
    const auto rows = [&](int32_t order) {
        // Each successful call uses up at least its leader, so count calls are enough for any
        // pass.
        for (int32_t k = 0; k < count; ++k) {
            if (!DrawBarDetailRow(x0, y, order, placed, list.records.data(), count, entries)) {
                break;
            }
        }
    };
    for (int32_t order = 1; order <= MaxOrder; ++order) {
        rows(order);
    }
    // Takes what the numbered passes left: bars without an order from 1 to MaxOrder, and rings of
    // aligned bars.
    rows(0);
    for (int32_t i = 0; i < count; ++i) {
        // Bars with error 1 become ordinary waiting bars only now, so their rows are placed after
        // all the others. Bars with another error code stay undrawn.
        if (entries[static_cast<std::size_t>(i)].error == 1) {
            entries[static_cast<std::size_t>(i)].error = 0;
        }
    }
    rows(0);
    if (placed.empty()) {
        return;
    }
    // The boxes in placed carry their final shifted position and margins, so the result covers the
    // rows as drawn.
    RowBox all = placed.front();
    for (const RowBox& b : placed) {
        all = unite(all, b);
    }
    box = {all.xmin, all.ymin, all.xmax, all.ymax};
}

} // namespace ruv
