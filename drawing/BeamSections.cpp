// The cross sections under the bar details: the section of a marked span at mid-span, drawn
// 2.5 times its size with its height and width chains, the stirrups and bars found there with
// a leader and label for each bar mark, the caption naming the span's supports, and a sketch
// of each stirrup with its dimensions, mark, diameter, spacing and length.
#include "drawing/BeamDrawing.h"

#include "core/Regions.h"
#include "core/WideText.h"
#include "drawing/Primitives.h"
#include "model/BarsAtStation.h"
#include "model/JobLists.h"
#include "model/SectionGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <string>
#include <vector>

namespace ruv {

namespace {

constexpr double SectionFactor = 2.5;
// An abscissa exactly on the border of two zones matches both within this tolerance, and StaZoneAt
// then takes the earlier one.
constexpr double ZoneTolerance = 1e-6;
// Bars are looked for a millimetre beyond the section's height on either side.
constexpr double BarSearchMargin = 0.001;
// Measured in the section's own units, downwards from the sketch's origin. At a factor of 2.5 it
// is 0.075 on the sheet.
constexpr double SketchTopLimit = 0.03;

double shiftX(const SectionRecord& section) {
    return section.values[SectionRecord::ValueXo];
}
double shiftY(const SectionRecord& section) {
    return section.values[SectionRecord::ValueYo];
}

// The stirrups drawn in a section: kind 1 or 2 with stirrups at the abscissa.
std::vector<StirrupRecord> stirrupsAt(double abscissa) {
    std::vector<StirrupRecord> found;
    // The list has its full capacity before GetStaList fills it, and the returned count is clamped
    // to that capacity before it is used as an index limit.
    std::vector<StirrupRecord> list(StirrupRecord::MaxRecords);
    int32_t count = 0;
    GetStaList(list, count);
    for (int32_t i = 0; i < std::clamp(count, 0, StirrupRecord::MaxRecords); ++i) {
        const StirrupRecord& stirrup = list[static_cast<std::size_t>(i)];
        const int32_t kind = beamdrawing::StirrupKind(stirrup);
        // Zone 0 means that the abscissa lies outside the stirrup's zones or in one without
        // spacing, so nothing is cut by the section there.
        int32_t zone = 0;
        StaZoneAt(stirrup, zone, abscissa);
        if ((kind == 1 || kind == 2) && beamdrawing::DrawableStirrup(stirrup) && zone != 0) {
            found.push_back(stirrup);
        }
    }
    return found;
}

// The stirrup's outline in the section, placed at (x - s px, y - s py).
int32_t placeStirrup(const StirrupOutline& outline, int32_t count, double x, double y, double s,
                     beamdrawing::StirrupPoints& points) {
    // The clamp keeps the loop within the fixed outline and point arrays. Callers must draw with
    // the returned count, not the one they passed in.
    count = std::clamp(count, 0, StirrupMaxVertices);
    for (int32_t k = 0; k < count; ++k) {
        const StirrupVertex v = outline[static_cast<std::size_t>(k)];
        points[static_cast<std::size_t>(k)] = {x - s * v.x, y - s * v.y};
    }
    return count;
}

bool flangedTop(int32_t type) {
    return type == SectionRecord::TypeT || type == SectionRecord::TypeInvertedL;
}
bool flangedBottom(int32_t type) {
    return type == SectionRecord::TypeInvertedT || type == SectionRecord::TypeL;
}

} // namespace

void StaZoneAt(const StirrupRecord& stirrup, int32_t& zone, double abscissa) {
    zone = 0;
    double start = 0.0;
    StaZoneStartX(stirrup, start);
    const int32_t zoneCount = stirrup.zoneCount; // a copy: the record is packed
    const int32_t zones = std::clamp(zoneCount, 0, StirrupRecord::MaxZones);
    for (int32_t k = 0; k < zones; ++k) {
        const double end = start + stirrup.zoneLengths[k];
        if (abscissa >= start - ZoneTolerance && abscissa <= end + ZoneTolerance) {
            // The search ends at the first matching zone even when its spacing is zero. The answer
            // is then 0, and a neighbouring zone that shares the border is not tried.
            zone = stirrup.zoneSpacings[k] > 0 ? k + 1 : 0;
            return;
        }
        start = end;
    }
}

// Places the section with its top at y and depth running down the sheet, so vertices are
// subtracted from x and y after their own offset is taken off. The pens set here stay set in the
// shared draw state.
void DrawSectionOutline(double x, const SectionRecord& section, double y, double s) {
    DrawState& st = TheDrawState();
    st.colourPen = 22;
    st.lineStylePen = 2;
    st.dimensionStylePen = 2;
    std::array<PolygonVertex, PolygonCapacity> vertices{};
    int32_t count = 0;
    GetSezRuvDMtoXY(section, count, vertices);
    count = std::clamp(count, 0, SectionMaxVertices);
    std::vector<double> xs;
    std::vector<double> ys;
    for (int32_t k = 0; k < count; ++k) {
        const PolygonVertex v = vertices[static_cast<std::size_t>(k)];
        xs.push_back(x - s * (v.x - shiftX(section)));
        ys.push_back(y - s * (v.y - shiftY(section)));
    }
    DrawPolyline(xs.data(), ys.data(), count, 1);

    double b = 0.0, h = 0.0, b2 = 0.0, h2 = 0.0;
    GetSezDims(section, b, h, b2, h2);
    const int32_t type = section.SectionType;
    // For the two L shapes this moves the dimension chains so that the web, not the whole width,
    // is centred on x. With b = 0.8 and b2 = 0.3 it is -0.25: the section then reaches 0.15 to the
    // left of x and 0.65 to the right, before scaling.
    const double o =
        type == SectionRecord::TypeL || type == SectionRecord::TypeInvertedL ? (b2 - b) / 2 : 0.0;
    // Heights are listed from the bottom up and widths from left to right, the directions in which
    // the two chains are drawn. A T with h = 0.6 and h2 = 0.15 gives heights 0.45 and 0.15, web
    // first and flange last.
    std::vector<double> heights;
    std::vector<double> widths;
    switch (type) {
    case SectionRecord::TypeRectangle:
        heights = {h};
        widths = {b};
        break;
    case SectionRecord::TypeT:
        heights = {h - h2, h2};
        widths = {(b - b2) / 2, b2, (b - b2) / 2};
        break;
    case SectionRecord::TypeInvertedT:
        heights = {h2, h - h2};
        widths = {(b - b2) / 2, b2, (b - b2) / 2};
        break;
    case SectionRecord::TypeL:
        heights = {h2, h - h2};
        widths = {b2, b - b2};
        break;
    case SectionRecord::TypeInvertedL:
        heights = {h - h2, h2};
        widths = {b2, b - b2};
        break;
    default:
        // A section of another type keeps its outline but gets no dimension chains.
        return;
    }
    for (double& d : heights) {
        d *= s;
    }
    for (double& d : widths) {
        d *= s;
    }
    // The height chain starts level with the section's bottom, 0.5 to the right of its right edge,
    // and is turned a quarter so that it climbs. The width chain starts at the left edge, 0.7
    // below the bottom.
    DrawDimension(x + 0.5 + s * (b / 2 - o), y - s * h, std::numbers::pi / 2, heights.data(),
                  static_cast<int32_t>(heights.size()));
    DrawDimension(x - s * (b / 2 + o), y - 0.7 - s * h, 0.0, widths.data(),
                  static_cast<int32_t>(widths.size()));
}

// Draws each bar record's points at the abscissa, then one leader and label for the whole record.
// The depth of the record's first bar picks the leader's form, and a counter per form moves each
// further label outwards so that labels of one form don't share a level.
void DrawSectionBars(double x, const SectionRecord& section, double y, double abscissa, double s) {
    std::vector<RebarRecord> bars(RebarRecord::MaxRecords);
    int32_t records = 0;
    GetArmList(bars, records);
    records = std::clamp(records, 0, RebarRecord::MaxRecords);
    if (records == 0) {
        return;
    }
    double b = 0.0, h = 0.0, b2 = 0.0, h2 = 0.0;
    GetSezDims(section, b, h, b2, h2);
    const int32_t type = section.SectionType;
    // Depths below the section's top that separate top, middle and bottom bars. With h = 0.5 they
    // are 0.1 and 0.4. A flange replaces the limit on its own side with half its thickness, so
    // bars in its inner half get leaders of their own.
    double c = h / 5;
    double o = 4 * h / 5;
    if (flangedTop(type)) {
        c = h2 / 2;
    } else if (flangedBottom(type)) {
        o = h - h2 / 2;
    }
    // The range is in the section's unshifted coordinates, as GetArmRuvXY is given it. The shift
    // ys comes off only afterwards, when a bar is placed or its depth is taken.
    double low = 0.0;
    double high = 0.0;
    GetSezYRange(section, low, high);
    const double ys = shiftY(section);

    DrawState& st = TheDrawState();
    int32_t topCount = 0;
    int32_t flangeCount = 0;
    int32_t bottomCount = 0;
    int32_t webCount = 0;
    std::vector<BarPosition> positions;
    for (int32_t r = 0; r < records; ++r) {
        const RebarRecord& bar = bars[static_cast<std::size_t>(r)];
        if (!beamdrawing::DrawableBar(bar)) {
            continue;
        }
        int32_t n = 0;
        GetArmRuvXY(bar, positions, n, abscissa, low - BarSearchMargin, high + BarSearchMargin);
        // A record with no bar at this abscissa gets neither points nor label and uses up no label
        // level. The calls to front() below rely on this test.
        if (positions.empty()) {
            continue;
        }
        st.colourPen = 23;
        st.pointStylePen = 1;
        std::vector<PlacedPoint> placed;
        for (const BarPosition& p : positions) {
            placed.push_back({x - s * p.x, y - s * (p.y - ys)});
            DrawPoint(placed.back().x, placed.back().y, 0.0);
        }
        const double t = positions.front().y - ys;
        st.colourPen = 21;
        st.lineStylePen = 1;
        PlacedPoint label{};
        // Leaders lean left by 0.3 of the height between the first bar and the label level, so
        // they run parallel. For a level 0.5 away the shift is 0.15. One horizontal line then
        // joins their feet, from the rightmost one to the label.
        const auto slanted = [&](double level) {
            label = {x - 0.25 - s * b / 2, level};
            const double l = -0.3 * std::fabs(level - placed.front().y);
            double reach = label.x;
            for (const PlacedPoint& p : placed) {
                DrawLine(p.x, p.y, p.x + l, level);
                reach = std::max(reach, p.x + l);
            }
            DrawLine(reach, level, label.x, level);
        };
        if (t < c) {
            // Top labels alternate sides and rise one step per pair: the first goes left at 0.25
            // above y, the second right at 0.25, the third left at 0.5. All bars of the record
            // meet at a knee close to the axis.
            const int32_t k = ++topCount;
            const double side = k % 2 == 1 ? -1.0 : 1.0;
            const double level = y + 0.25 * std::floor((k + 1) / 2);
            label = {x + side * (s * b / 2 + 0.25), level};
            const PlacedPoint knee{x + 0.25 * side, level};
            for (const PlacedPoint& p : placed) {
                DrawLine(p.x, p.y, knee.x, knee.y);
            }
            DrawLine(knee.x, knee.y, label.x, label.y);
        } else if (flangedTop(type) && t < h2) {
            // Reached only by bars too deep for the top test but still within the flange. Their
            // labels hang under the flange, 0.15 lower for each record.
            slanted(y - s * h2 - 0.15 * ++flangeCount);
        } else if (t > o) {
            slanted(y - s * h - 0.25 * ++bottomCount);
        } else if (flangedBottom(type) && t > h - h2) {
            // Labels for bars in the upper half of a bottom flange stand beside the web, above the
            // flange, 0.15 higher for each record. Deeper bars were already taken by the bottom
            // test.
            slanted(y - s * (h - h2) + 0.15 * ++webCount);
        } else {
            // Middle bars are labelled on the right at the height of the first one. The line
            // starts at the leftmost bar, so it passes through the others at that height.
            label = {x + 0.1 + s * b / 2, placed.front().y};
            double leftmost = placed.front().x;
            for (const PlacedPoint& p : placed) {
                leftmost = std::min(leftmost, p.x);
            }
            DrawLine(leftmost, label.y, label.x, label.y);
        }
        st.colourPen = 24;
        st.textStylePen = 1;
        st.textSize = 0.6;
        st.textAlignment = label.x < x ? 8 : 2;
        beamdrawing::FieldText<16>(bar, offsetof(RebarRecord, label)).draw(label.x, label.y, 0.0);
    }
    // The draw state is shared, so a size left at 0.6 would carry over to later texts that don't
    // set their own.
    st.textSize = 1.0;
}

namespace {
// The captions placed so far under the elevation, by level: short spans side by side would
// have them run into each other, so a caption that meets one goes a line lower.
std::vector<std::vector<std::pair<double, double>>> captionLevels;
constexpr double CaptionStep = 0.3;
// What each section drawn under the elevation covers, outline to its last stirrup sketch.
std::vector<drawfile::Bounds> sectionGroups;
} // namespace

// Call this before the sections of a new elevation are drawn. Both lists outlive a single drawing,
// and old entries would push new captions down and add foreign groups.
void BeginSectionCaptions() {
    captionLevels.clear();
    sectionGroups.clear();
}

// Refers to the live list: DrawSpanSection adds to it and BeginSectionCaptions empties it. A
// caller that needs the groups beyond that must copy them.
const std::vector<drawfile::Bounds>& SectionGroups() {
    return sectionGroups;
}

// Spans count from 1, and the supports of a span are its own row and the next one, so the table
// must hold one row more than there are spans. Without a table, or for a span out of range,
// nothing is drawn or reserved.
void DrawSectionCaption(double x, int32_t span, double y) {
    int32_t spans = 0;
    const std::byte* rows = SpanTableRows(spans);
    if (!rows || span < 1 || span > spans) {
        return;
    }
    char16_t text[260] = {};
    LoadUCString(11361, text, 260);
    std::u16string caption(text, static_cast<std::size_t>(LengthUCString(text, 260)));
    const SpanRecord from = ReadSpanRecord(rows, span);
    const SpanRecord to = ReadSpanRecord(rows, span + 1);
    const beamdrawing::FieldText<64> a(from, offsetof(SpanRecord, supportLabel));
    const beamdrawing::FieldText<64> b(to, offsetof(SpanRecord, supportLabel));
    // A support without a label (a cantilever's free end) leaves no bare dash.
    const std::u16string_view first(a.text, static_cast<std::size_t>(LengthUCString(a.text, 64)));
    const std::u16string_view second(b.text, static_cast<std::size_t>(LengthUCString(b.text, 64)));
    caption += u" ";
    caption += first;
    if (!first.empty() && !second.empty()) {
        caption += u"-";
    }
    caption += second;
    constexpr int32_t CaptionPen = 1;
    const double half = beamdrawing::TextWidth(CaptionPen, 0.7, caption.size()) / 2;
    constexpr double Gap = 0.1;
    // Takes the first level where the caption keeps a gap of 0.1 to those already there. With
    // captions 1.0 wide, one at x = 0 covers -0.5 to 0.5. Another at 0.8 starts at 0.3 and goes
    // one level down, while one at 1.2 starts at 0.7 and stays on the first level.
    std::size_t level = 0;
    for (; level < captionLevels.size(); ++level) {
        const auto& placed = captionLevels[level];
        if (std::none_of(placed.begin(), placed.end(), [&](const std::pair<double, double>& p) {
                return x - half < p.second + Gap && p.first < x + half + Gap;
            })) {
            break;
        }
    }
    if (level == captionLevels.size()) {
        captionLevels.emplace_back();
    }
    captionLevels[level].emplace_back(x - half, x + half);
    DrawState& st = TheDrawState();
    st.colourPen = 25;
    st.textStylePen = CaptionPen;
    st.textSize = 0.7;
    st.textAlignment = 6;
    DrawText(x, y - CaptionStep * static_cast<double>(level), 0.0, caption.data(),
             static_cast<int32_t>(caption.size()));
    st.textSize = 1.0;
}

// Marks one leg of a sketched stirrup. The shape chooses the leg by its two 1-based vertices and
// the side d on which the texts stand, so points must already hold the placed outline, up to five
// vertices for shapes 1 and 4.
void DrawStirrupMark(const StirrupRecord& stirrup, const PlacedPoint* points) {
    int32_t a = 0;
    int32_t b = 0;
    double d = 0.0;
    switch (stirrup.shape) {
    case 1:
        a = 5, b = 4, d = 1.0;
        break;
    case 2:
        a = 4, b = 3, d = 1.0;
        break;
    case 3:
        a = 2, b = 3, d = -1.0;
        break;
    case 4:
        a = 4, b = 5, d = -1.0;
        break;
    default:
        return; // a shape the program cannot draw is left out
    }
    const beamdrawing::PenGuard guard;
    DrawState& st = TheDrawState();
    st.colourPen = 23;
    st.lineStylePen = 3;
    const PlacedPoint pa = points[a - 1];
    const PlacedPoint pb = points[b - 1];
    // The mark sits midway between the leg's ends in x and 0.66 of the way from the first to the
    // second in y. For ends at 10 and 9 that is 9.34.
    const PlacedPoint p{(pa.x + pb.x) / 2, pa.y + 0.66 * (pb.y - pa.y)};
    DrawLine(p.x, p.y, p.x + 0.3 * d, p.y);
    st.colourPen = 21;
    st.lineStylePen = 1;
    DrawLine(p.x, p.y, p.x + 1.5 * d, p.y);
    const beamdrawing::FieldText<16> label(stirrup, offsetof(StirrupRecord, label));
    DrawMarkBubble(p.x + 0.4 * d, p.y + 0.2, 0.35, 0.9, label.text, 16);

    // A spacing is written only when a single zone makes it true for the whole stirrup. Diameter
    // 0.008 and spacing 0.2 give "st ø8/20", in millimetres and centimetres; with several zones it
    // is just "st ø8".
    const bool oneZone = stirrup.zoneCount == 1;
    const std::u16string text = beamdrawing::Joined(
        {u" st ø", beamdrawing::Digits(beamdrawing::RoundToInt(stirrup.diameter * 1000)),
         oneZone ? u"/" : u"",
         oneZone ? beamdrawing::Digits(beamdrawing::RoundToInt(stirrup.zoneSpacings[0] * 100))
                 : std::u16string(),
         u" "});
    st.textStylePen = 1;
    st.textSize = 0.7;
    st.textAlignment = d > 0 ? 1 : 7;
    DrawText(p.x + 0.6 * d, p.y, 0.0, text.data(), static_cast<int32_t>(text.size()));
    double length = 0.0;
    StaLength(stirrup, length);
    const std::u16string cut = beamdrawing::Joined(
        {u"L=", beamdrawing::Digits(beamdrawing::RoundToInt(length * 100)), u" cm"});
    st.textSize = 0.5;
    st.textAlignment = d > 0 ? 3 : 9;
    DrawText(p.x + 0.4 * d, p.y, 0.0, cut.data(), static_cast<int32_t>(cut.size()));
}

namespace {
void drawSpanSection(double x, double y, int32_t span, double abscissa);
} // namespace

void DrawSpanSection(double x, double y, int32_t span, double abscissa) {
    // Drawn into memory first, so that a sheet cut through the elevation knows what belongs
    // to this section and keeps its outline, caption and stirrup sketches together.
    const beamdrawing::Entities drawn =
        beamdrawing::Record([&] { drawSpanSection(x, y, span, abscissa); });
    // The bounds are not valid when nothing was drawn, as for a span without a section, and no
    // group is recorded then.
    const drawfile::Bounds group = beamdrawing::BoundsOf(drawn);
    if (group.valid) {
        sectionGroups.push_back(group);
    }
    // Record has put the previous capture back by now, so the entities can be sent on without
    // landing in their own recording.
    beamdrawing::Emit(drawn);
}

namespace {
void drawSpanSection(double x, double y, int32_t span, double abscissa) {
    const double s = SectionFactor;
    SectionRecord section{};
    GetSezRuv(section, span);
    if (section.SectionType == SectionRecord::TypeNone) {
        return;
    }
    DrawSectionOutline(x, section, y, s);
    const std::vector<StirrupRecord> stirrups = stirrupsAt(abscissa);
    DrawState& st = TheDrawState();
    beamdrawing::StirrupPoints points{};
    for (const StirrupRecord& stirrup : stirrups) {
        StirrupOutline outline{};
        int32_t count = 0;
        StaYZ(section, stirrup, outline, count);
        st.colourPen = 23;
        st.lineStylePen = 3;
        const int32_t n = placeStirrup(outline, count, x, y, s, points);
        DrawPolylineXY(points.data(), n, sizeof(PlacedPoint), 0);
    }
    DrawSectionBars(x, section, y, abscissa, s);

    double b = 0.0, h = 0.0, b2 = 0.0, h2 = 0.0;
    GetSezDims(section, b, h, b2, h2);
    // From here y is a cursor moving down the sheet. The caption lies 1 below the section's
    // bottom, clear of the width chain at 0.7. For h = 0.5 that is 2.25 under the section's top.
    y = y - 1 - s * h;
    DrawSectionCaption(x, span, y);

    y -= 0.75;
    // With the extended layout each sketch goes below the one before it. Otherwise y stays put and
    // all sketches share the same origin.
    const bool extended = Document().block.StirrupLayoutExtended == 1;
    for (const StirrupRecord& stirrup : stirrups) {
        StirrupOutline outline{};
        int32_t count = 0;
        StaYZ(section, stirrup, outline, count);
        count = std::clamp(count, 0, StirrupMaxVertices);
        double top = outline[0].y;
        for (int32_t k = 1; k < count; ++k) {
            top = std::min(top, outline[static_cast<std::size_t>(k)].y);
        }
        // Smaller y is higher, so top is the highest vertex. A sketch starting deeper than the
        // limit is raised to it: with top at 0.05 every vertex moves up by 0.02. One already at or
        // above the limit stays where it is.
        if (count > 0 && top > SketchTopLimit) {
            for (int32_t k = 0; k < count; ++k) {
                outline[static_cast<std::size_t>(k)].y -= top - SketchTopLimit;
            }
        }
        StaDrawOffset(stirrup, outline, s);
        st.colourPen = 23;
        st.lineStylePen = 4;
        // The points buffer is reused for every stirrup, so it must be refilled before the
        // dimension texts and the mark read their positions from it.
        const int32_t n = placeStirrup(outline, count, x, y, s, points);
        DrawPolylineXY(points.data(), n, sizeof(PlacedPoint), 0);
        DrawStirrupDimTexts(stirrup, points.data());
        DrawStirrupMark(stirrup, points.data());
        if (extended && n > 0) {
            double lowY = points[0].y;
            double highY = points[0].y;
            for (int32_t k = 1; k < n; ++k) {
                lowY = std::min(lowY, points[static_cast<std::size_t>(k)].y);
                highY = std::max(highY, points[static_cast<std::size_t>(k)].y);
            }
            // Moves on by the sketch's height as drawn plus 0.25, so a sketch 0.9 high puts the
            // next one 1.15 lower.
            y -= 0.25 + (highY - lowY);
        }
    }
}

} // namespace

} // namespace ruv
