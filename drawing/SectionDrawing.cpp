// The cross section of one span at one station as the section checks see it: outline, bars
// at their places, width and height dimensions, axes and five lines of text. The model's y
// points down from the top fibre and x across; both are drawn turned, at (-x, -y).
#include "drawing/Drawings.h"

#include "core/Units.h"
#include "core/WideText.h"
#include "core/records/MaterialRecord.h"
#include "core/records/ModelRecords.h"
#include "drawing/DrawState.h"
#include "drawing/Primitives.h"
#include "model/CaptionCodes.h"
#include "model/JobLists.h"
#include "model/Materials.h"
#include "model/ModelTables.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace ruv {

namespace {

// Draws a span's section at a station around the drawing origin. DrawSection resolves the section
// for the station, gathers outline vertices and bars, and stores their common extent in the
// drawing state. DrawSectionText reads that extent to size the axes and place the text, so the
// extent must be stored before it is called. The outline, dimensions and bars follow, with pens
// set anew because the text step changes them. An unknown span, station or shape draws nothing.
constexpr int32_t TextRoom = 260;
constexpr int32_t AreaUnit = 1102;
// Bars are looked for a millimetre beyond the section's height on either side.
constexpr double BarSearchMargin = 0.001;

// The second test is a range, so it depends on the numbering of the section types: a type inserted
// between TypeT and TypeInvertedL would be accepted as drawable.
bool drawableShape(int32_t type) {
    return type == SectionRecord::TypeRectangle ||
           (type >= SectionRecord::TypeT && type <= SectionRecord::TypeInvertedL);
}

bool isStructural(const RebarRecord& record) {
    return ((record.positionCodes >> RebarRecord::KindShift) & RebarRecord::CodeFieldMask) ==
           RebarRecord::KindStructural;
}

// A member row whose nodes the station abscissa can be taken from.
bool stationKnown(int32_t span) {
    // Span s lies between nodes s and s + 1, so span 3 needs at least 3 members and 4 nodes.
    // DrawSection asks this before it calls GetStationZ.
    const int32_t members = PacketRows<MemberRecord>::Stored().count();
    const int32_t nodes = PacketRows<NodeRecord>::Stored().count();
    return span <= members && span + 1 <= nodes;
}

// The text resource is loaded first and the name is then inserted into it; capacity is the size of
// the name field, not the length of the name.
void drawNameLine(double x, double y, int32_t textId, const char16_t* name, int32_t capacity) {
    char16_t text[TextRoom] = {};
    LoadUCString(textId, text, TextRoom);
    InsertUCStringToUCString(text, TextRoom, name, capacity);
    DrawText(x, y, 0.0, text, LengthUCString(text, TextRoom));
}

// Formats a single value through the row formatter, so each array has one entry and the last
// argument is 1. The arrays must stay equally long if a value is added.
void drawAreaLine(double x, double y, int32_t textId, double area) {
    char16_t text[TextRoom] = {};
    const int32_t widths[1] = {10};
    const int32_t kinds[1] = {34};
    const int32_t sizes[1] = {8};
    const int32_t units[1] = {AreaUnit};
    const int32_t trims[1] = {1};
    MKRowToUCString(text, TextRoom, textId, &area, widths, kinds, sizes, units, trims, 1);
    DrawText(x, y, 0.0, text, LengthUCString(text, TextRoom));
}

} // namespace

// The extent comes from the drawing state, not from the vertices passed in; those serve for the
// concrete area. Colour, line, text style and alignment are left changed on return.
void DrawSectionText(double ox, double oy, const SectionRecord& section,
                     const PolygonVertex* vertices, int32_t vertexCount, const BarLayer* areaBars,
                     int32_t areaBarCount) {
    DrawState& s = TheDrawState();
    const double xmin = s.sectionExtent[0];
    const double xmax = s.sectionExtent[1];
    const double ymin = s.sectionExtent[2];
    const double ymax = s.sectionExtent[3];
    // The larger side sizes arrows, margins and text position. A section without extent counts as
    // 1, so the arrows do not shrink to nothing.
    double e = std::max(xmax - xmin, ymax - ymin);
    if (e <= 0) {
        e = 1;
    }
    const double f = 0.2 * e;
    const double arrow = 0.1 * e;
    const double half = 0.03 * e;

    s.colourPen = 21;
    s.lineStylePen = 1;
    s.textStylePen = 1;
    // Since the section is drawn turned, the x axis points left and ends beyond -xmax. For x from
    // -0.15 to 0.15 and y from 0 to 0.5, e is 0.5 and f is 0.1, so the axis runs from 0.25 to
    // -0.25 about ox.
    const double tipX = ox - xmax - f;
    DrawLine(ox + f - xmin, oy, tipX, oy);
    DrawLine(tipX + arrow, oy - half, tipX, oy);
    DrawLine(tipX + arrow, oy + half, tipX, oy);
    s.textAlignment = 8;
    DrawText(tipX, oy, 0.0, u"x", 1);
    // The y axis points down the page: with the same numbers it starts 0.1 above oy and ends 0.6
    // below it.
    const double tipY = oy - ymax - f;
    DrawLine(ox, oy + f - ymin, ox, tipY);
    DrawLine(ox - half, tipY + arrow, ox, tipY);
    DrawLine(ox + half, tipY + arrow, ox, tipY);
    s.textAlignment = 6;
    DrawText(ox, tipY, 0.0, u"y", 1);

    s.colourPen = 24;
    s.textStylePen = 4;
    s.textAlignment = 3;
    const double x = ox - 0.8 * e;
    // The lines hang below the tip of the y axis. With e = 0.5 the first is 0.78 below oy and the
    // fifth 1.10 below.
    const auto lineY = [&](int32_t k) { return oy - 1.4 * e - 0.08 * k; };
    MaterialRecord concrete{};
    MaterialRecord steel{};
    GetMatRecord(concrete, MaterialRecord::ConcretePacket);
    GetMatRecord(steel, MaterialRecord::SteelPacket);
    const SectionRecord named = section;
    drawNameLine(x, lineY(1), 11641, named.name, 64);
    drawNameLine(x, lineY(2), 11643, concrete.name, 64);
    drawNameLine(x, lineY(3), 11644, steel.name, 64);

    double area = 0.0;
    double unused[5] = {};
    // A negative count would put the end of the range before its start, so it is taken as 0 here.
    std::vector<PolygonVertex> polygon(vertices, vertices + std::max(vertexCount, 0));
    PolygonProps(area, unused[0], unused[1], unused[2], unused[3], unused[4], polygon, vertexCount);
    // The absolute value keeps the label positive whichever sign the computed area has.
    drawAreaLine(x, lineY(4), captioncode::ConcreteArea, std::fabs(area));
    double steelArea = 0.0;
    for (int32_t i = 0; i < areaBarCount; ++i) {
        steelArea += areaBars[i].area;
    }
    drawAreaLine(x, lineY(5), captioncode::SteelArea, steelArea);
}

void DrawSection(int32_t span, int32_t station) {
    int32_t spans = 0;
    SpanTableRows(spans);
    if (span < 1 || span > spans || station < 1 || station > 81) {
        return;
    }
    SectionRecord section{};
    // The span's section is fetched first and then adapted to the station; the shape test and the
    // geometry below work on the adapted record.
    GetSezRuv(section, span);
    SezForStation(section, span, station);
    if (!drawableShape(section.SectionType)) {
        return;
    }
    double yLow = 0.0;
    double yHigh = 0.0;
    GetSezYRange(section, yLow, yHigh);
    std::array<PolygonVertex, PolygonCapacity> vertices{};
    int32_t count = 0;
    GetSezRuvDMtoXY(section, count, vertices);
    // The count bounds the loops over the fixed vertex array, so it is limited before any of them
    // runs.
    count = std::clamp(count, 0, SectionMaxVertices);

    std::vector<BarPosition> bars;
    std::vector<BarLayer> layers;
    // Without a known abscissa both lists stay empty: the outline is still drawn and the steel
    // area reads 0. The bars give the places of the points, the layers the areas for the text.
    if (stationKnown(span)) {
        double z = 0.0;
        GetStationZ(z, span, station);
        const double lower = yLow - BarSearchMargin;
        const double upper = yHigh + BarSearchMargin;
        int32_t records = 0;
        const RebarRecord* list = GetArmListPtr(records);
        std::vector<BarPosition> found;
        for (int32_t r = 0; r < records; ++r) {
            const RebarRecord record = list[r];
            // This filter applies to the drawn points; the layers for the steel area are fetched
            // by a separate call below.
            if (!isStructural(record)) {
                continue;
            }
            int32_t n = 0;
            GetArmRuvXY(record, found, n, z, lower, upper);
            bars.insert(bars.end(), found.begin(), found.end());
        }
        int32_t layerCount = 0;
        GetArmRuvXYA(layers, layerCount, z, lower, upper);
    }

    // The extent over the origin, every vertex and every bar.
    DrawState& s = TheDrawState();
    // Starting from zero keeps the origin inside, since the axes pass through it: vertices with x
    // from 0.1 to 0.4 give an extent of 0 to 0.4.
    double extent[4] = {0.0, 0.0, 0.0, 0.0};
    const auto include = [&](double x, double y) {
        extent[0] = std::min(extent[0], x);
        extent[1] = std::max(extent[1], x);
        extent[2] = std::min(extent[2], y);
        extent[3] = std::max(extent[3], y);
    };
    for (int32_t i = 0; i < count; ++i) {
        include(vertices[static_cast<std::size_t>(i)].x, vertices[static_cast<std::size_t>(i)].y);
    }
    for (const BarPosition& bar : bars) {
        include(bar.x, bar.y);
    }
    std::copy(extent, extent + 4, s.sectionExtent);

    DrawSectionText(0.0, 0.0, section, vertices.data(), count, layers.data(),
                    static_cast<int32_t>(layers.size()));

    s.colourPen = 22;
    s.lineStylePen = 2;
    s.dimensionStylePen = 2;
    std::vector<double> xs(static_cast<std::size_t>(count));
    std::vector<double> ys(static_cast<std::size_t>(count));
    // A second extent, of the outline alone. Unlike the one above it leaves out the origin and the
    // bars, so the dimensions measure the true width and height.
    double xmin = 0.0, xmax = 0.0, ymin = 0.0, ymax = 0.0;
    for (int32_t i = 0; i < count; ++i) {
        const PolygonVertex v = vertices[static_cast<std::size_t>(i)];
        xs[static_cast<std::size_t>(i)] = -v.x;
        ys[static_cast<std::size_t>(i)] = -v.y;
        xmin = i == 0 ? v.x : std::min(xmin, v.x);
        xmax = i == 0 ? v.x : std::max(xmax, v.x);
        ymin = i == 0 ? v.y : std::min(ymin, v.y);
        ymax = i == 0 ? v.y : std::max(ymax, v.y);
    }
    DrawPolyline(xs.data(), ys.data(), count, 1);
    // The outline is drawn turned, so the width runs from -xmax to -xmin.
    const double q = ((xmax - xmin) + (ymax - ymin)) / 4;
    const double width = xmax - xmin;
    const double height = ymax - ymin;
    // q is half the mean of width and height and sets the dimension lines off from the outline.
    // For a section 0.3 by 0.5, centred in x with its top at y = 0, q is 0.2: the width line
    // starts at (-0.15, 0.2), above the top edge.
    DrawDimension(-xmax, q - ymin, 0.0, &width, 1);
    // Turned by a right angle, this line starts at the level of the bottom edge, -ymax, and runs
    // up to the top. In the same example it stands at x = 0.35.
    DrawDimension(q - xmin, -ymax, std::numbers::pi / 2, &height, 1);

    s.colourPen = 23;
    s.pointStylePen = 3;
    for (const BarPosition& bar : bars) {
        DrawPoint(-bar.x, -bar.y, 0.0);
    }
}

} // namespace ruv
