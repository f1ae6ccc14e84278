// Lengths of the style tables are drawing units (texts, dimension texts) except point and tick
// sizes, which are centimetres on a 96-dpi screen: markers keep their size at every zoom, as
// point styles do in a CAD window. A text height is the pitch of its lines, so the font's em
// is a little less and stacked lines stay clear of each other. The dimension text never grows
// past a tenth of its distance, so that the figures of a short chain stay apart.
#include "painter/DrawingPainter.h"

#include "drawing/format/EntityBounds.h"
#include "drawing/format/StyleTables.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ruv::drawpaint {

namespace {

using drawfile::Entity;
using drawfile::EntityKind;
using drawfile::Vector2;
using drawstyle::Family;

constexpr double PixelsPerCentimetre = 96.0 / 2.54;
constexpr uint32_t DimensionLineColour = 255;
constexpr uint32_t DimensionMarkColour = 16711680;

// Red sits in the lowest byte and blue in the third: 255 is pure red, 16711680 (0xFF0000) pure
// blue.
QColor colourOf(uint32_t bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

Family styleFamily(EntityKind kind) {
    switch (kind) {
    case EntityKind::Point:
        return Family::Point;
    case EntityKind::Line:
    case EntityKind::Polyline:
        return Family::Line;
    case EntityKind::Dimension:
        return Family::Dimension;
    case EntityKind::Text:
        return Family::Text;
    }
    // A kind without a case of its own is styled as a line.
    return Family::Line;
}

// Reads the style word as a slot, so slotsFrom must have run on the entity before.
double textHeight(const Entity& e) {
    return drawfile::EmOfLinePitch * e.size * drawstyle::SlotTextHeight(e.style);
}

double dimensionTextHeight(const Entity& e, double distance) {
    return drawfile::DimensionFigureHeight(e.size, distance);
}

// Only texts are given a height here, and it is looked up by slot, so the entities must already
// carry slots.
Extents extentsOf(const std::vector<Entity>& entities) {
    drawfile::Bounds b;
    for (const Entity& e : entities) {
        b.include(drawfile::EntityBounds(e, e.kind == EntityKind::Text ? textHeight(e) : 0.0));
    }
    return {b.valid, b.minX, b.minY, b.maxX, b.maxY};
}

// Replaces the colour and style words by slots, each in its own family. A handle is its family's
// base plus the slot, and one outside 1..SlotCount becomes 0; a pen is translated by the graphic
// kind.
std::vector<Entity> slotsFrom(std::vector<Entity> entities, int32_t graphicKind, bool handles) {
    for (Entity& e : entities) {
        const auto toSlot = [&](int32_t value, Family family) {
            if (handles) {
                const int32_t slot = value - drawstyle::HandleBase(family);
                return slot >= 1 && slot <= drawstyle::SlotCount ? slot : 0;
            }
            return drawstyle::StyleSlot(value, family, graphicKind);
        };
        // Dimensions are painted in two fixed colours, so their own colour word is dropped.
        e.colour = e.kind == EntityKind::Dimension ? 0 : toSlot(e.colour, Family::Colour);
        e.style = toSlot(e.style, styleFamily(e.kind));
    }
    return entities;
}

QString textOf(const std::u16string& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// Maps drawing coordinates to the painter's, with y turned over. A drawing of 100 by 50 in an area
// of 202 by 102 at pixel 1 gets the unit min(200 / 100, 100 / 50) = 2, and its upper right corner
// lands at (201, 1) when the area starts at 0.
class Mapper {
public:
    Mapper(const Extents& x, const QRectF& area, const View& view, double pixel) : pixel_(pixel) {
        // A drawing that is one horizontal line has no height. The lower bound avoids a division
        // by zero and lets the width decide the fit.
        const double width = std::max(x.maxX - x.minX, 1e-9);
        const double height = std::max(x.maxY - x.minY, 1e-9);
        // One pixel stays free on every side. paintable has already made sure that the area is at
        // least two pixels wide and high, so the fit is not negative.
        const double fit =
            std::min((area.width() - 2 * pixel) / width, (area.height() - 2 * pixel) / height);
        // A zoom of zero or less counts as 1.
        unit_ = fit * (view.scale > 0.0 ? view.scale : 1.0);
        // The offset moves the point shown in the middle, so a positive view.x shifts the picture
        // to the left.
        centreX_ = (x.minX + x.maxX) / 2.0 + view.x;
        centreY_ = (x.minY + x.maxY) / 2.0 + view.y;
        screen_ = area.center();
    }
    QPointF operator()(double x, double y) const {
        return {screen_.x() + (x - centreX_) * unit_, screen_.y() - (y - centreY_) * unit_};
    }
    QPointF operator()(const Vector2& p) const { return (*this)(p.x, p.y); }
    double unit() const { return unit_; }
    // One screen pixel in the painter's units.
    double pixel() const { return pixel_; }
    QPen pen(const QColor& colour, double widthInPixels) const {
        QPen pen(colour);
        pen.setWidthF(widthInPixels * pixel_);
        return pen;
    }

private:
    double pixel_ = 1.0;
    double unit_ = 1.0;
    double centreX_ = 0.0;
    double centreY_ = 0.0;
    QPointF screen_;
};

// Text whose anchor lies at 'at' (screen), turned by angle (radians, counter-clockwise).
void drawAnchoredText(QPainter& painter, const QString& text, const QPointF& at, double angle,
                      double pixelHeight, int alignment) {
    // Text less than one painter unit high is left out.
    if (pixelHeight < 1.0 || text.isEmpty()) {
        return;
    }
    QFont font = painter.font();
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelHeight))));
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    // A text anchored at its left end needs no measuring.
    const int column = AlignmentColumn(alignment);
    // An advance of 60 gives 0, -30 and -60 for the left, centred and right columns.
    const double x0 = column == 1 ? 0.0 : -(column - 1) * metrics.horizontalAdvance(text) / 2;
    // Anchored at its bottom, a text stands on the anchor with its descent, so that a text
    // set on a line (a bar's count and length) sits just clear of it, never across it.
    double y0 = -metrics.descent();
    switch (AlignmentRow(alignment)) {
    case 2:
        // Puts the middle of ascent and descent on the anchor: with 10 and 2 the baseline lies 4
        // below it and the text reaches from -6 to 6.
        y0 = (metrics.ascent() - metrics.descent()) / 2;
        break;
    case 3:
        y0 = metrics.ascent();
        break;
    default:
        break;
    }
    painter.save();
    // Moved first and turned second, so that the text turns about its anchor. Qt counts positive
    // angles clockwise on the screen, hence the minus sign.
    painter.translate(at);
    painter.rotate(-angle * 180.0 / std::numbers::pi);
    painter.drawText(QPointF(x0, y0), text);
    painter.restore();
}

// Draws one line through all the points, a tick at each and a figure over each distance. The tail
// holds positions along the dimension and is read in step with the points, so there must be at
// least as many points as tail entries.
void paintDimension(QPainter& painter, const Entity& e, const Mapper& map) {
    const std::vector<Vector2> points = drawfile::AbsolutePoints(e);
    if (points.size() < 2) {
        return;
    }
    const QPen line = map.pen(colourOf(DimensionLineColour), 1.0);
    painter.setPen(line);
    painter.drawLine(map(points.front()), map(points.back()));
    // From centimetres to screen pixels, then to painter units.
    const double tick = drawstyle::DimensionTickSize(e.style) * PixelsPerCentimetre * map.pixel();
    const double c = std::cos(e.angle);
    const double s = std::sin(e.angle);
    // The ticks slant at 45 degrees to the dimension line; screen y runs downward.
    const QPointF slash(tick * (c - s) / std::numbers::sqrt2,
                        -tick * (s + c) / std::numbers::sqrt2);
    // The offset from a point to the end of its mark is one tick size long, so the whole mark
    // spans two.
    const QPen marks = map.pen(colourOf(DimensionMarkColour), 1.5);
    for (const Vector2& p : points) {
        const QPointF at = map(p);
        painter.setPen(marks);
        painter.drawLine(at - slash, at + slash);
    }
    // Figures are drawn with the painter's current pen, so the line's colour has to be set again
    // after the marks.
    painter.setPen(line);
    // Written as k + 1 < size because size - 1 would wrap round for an empty tail.
    for (std::size_t k = 0; k + 1 < e.tail.size(); ++k) {
        const double distance = e.tail[k + 1].x - e.tail[k].x;
        // Each figure gets its own height, since a short distance limits it.
        const double height = dimensionTextHeight(e, distance);
        // The anchor then moves two pixels off the line, at right angles to it. Alignment 4 = 3 (2
        // - 1) + 1 means centred with the bottom on the anchor.
        const Vector2 middle{(points[k].x + points[k + 1].x) / 2,
                             (points[k].y + points[k + 1].y) / 2};
        // Centred above the line, clear of the ticks.
        drawAnchoredText(painter, DimensionFigure(e, k),
                         map(middle) + QPointF(-s, -c) * 2.0 * map.pixel(), e.angle,
                         height * map.unit(), 4);
    }
}

} // namespace

QString DimensionFigure(const Entity& dimension, std::size_t k) {
    if (k + 1 >= dimension.tail.size()) {
        return {};
    }
    const double distance = dimension.tail[k + 1].x - dimension.tail[k].x;
    // Tenths of the style's unit, counted as centimetres are: 0.01 / 0.01 is exactly 1.
    const double perUnit = 0.01 / drawstyle::DimensionUnitLength(dimension.style);
    // For a unit length of 0.01, perUnit is 1 and a distance of 1.234 becomes 1234 tenths, shown
    // as 123.4.
    const double shown = std::round(distance * (1000.0 * perUnit)) / 10.0;
    // Tested after rounding, so that 119.96 is written as 120 and not as 120.0.
    if (shown == std::round(shown)) {
        return QString::number(static_cast<long long>(shown));
    }
    return QString::number(shown, 'f', 1);
}

int AlignmentColumn(int code) {
    return drawfile::AlignmentColumn(code);
}

int AlignmentRow(int code) {
    return drawfile::AlignmentRow(code);
}

// The extents come second because the text heights in them are looked up by slot.
Drawing FromPens(std::vector<Entity> entities, int32_t graphicKind) {
    Drawing drawing;
    drawing.entities = slotsFrom(std::move(entities), graphicKind, false);
    drawing.extents = extentsOf(drawing.entities);
    return drawing;
}

Drawing FromHandles(std::vector<Entity> entities) {
    Drawing drawing;
    // The graphic kind is 0 because handles are resolved without it.
    drawing.entities = slotsFrom(std::move(entities), 0, true);
    drawing.extents = extentsOf(drawing.entities);
    return drawing;
}

namespace {

// Corrects pixel in place, so the caller builds its Mapper with the usable value. The negated test
// also catches a NaN.
bool paintable(const Drawing& drawing, const QRectF& area, double& pixel) {
    if (!(pixel > 0.0)) {
        pixel = 1.0;
    }
    return drawing.extents.valid && area.width() >= 2 * pixel && area.height() >= 2 * pixel;
}

} // namespace

// Shares the test and the Mapper with Paint, so both work with the same scale.
double PaintUnit(const Drawing& drawing, const QRectF& area, const View& view, double pixel) {
    return paintable(drawing, area, pixel) ? Mapper(drawing.extents, area, view, pixel).unit()
                                           : 0.0;
}

// Draws the entities in their stored order, so later ones cover earlier ones. The painter's state
// is saved and restored around clip, pens and fonts.
void Paint(QPainter& painter, const Drawing& drawing, const QRectF& area, const View& view,
           double pixel) {
    if (!paintable(drawing, area, pixel)) {
        return;
    }
    const Mapper map(drawing.extents, area, view, pixel);
    painter.save();
    painter.setClipRect(area);
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const Entity& e : drawing.entities) {
        const QColor colour = colourOf(drawstyle::SlotColour(e.colour));
        switch (e.kind) {
        case EntityKind::Point: {
            // Half the diameter in pixels, but at least one: 0.1 cm at size 1 gives 0.1 * 37.8 /
            // 2, about 1.9 pixels.
            const double radius =
                map.pixel() * std::max(1.0, e.size * drawstyle::SlotPointDiameter(e.style) *
                                                PixelsPerCentimetre / 2);
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
            painter.drawEllipse(map(e.x, e.y), radius, radius);
            // A brush left set would fill the path of the next polyline.
            painter.setBrush(Qt::NoBrush);
            break;
        }
        case EntityKind::Line:
        case EntityKind::Polyline: {
            // One pixel is the thinnest line for a width of 0; a style width of 0.01 gives 2
            // pixels.
            QPen pen = map.pen(colour, 1.0 + 100.0 * drawstyle::SlotLineWidth(e.style));
            pen.setStyle(drawstyle::SlotDashed(e.style) ? Qt::DashLine : Qt::SolidLine);
            painter.setPen(pen);
            const std::vector<Vector2> points = drawfile::AbsolutePoints(e);
            QPainterPath path(map(points.front()));
            for (std::size_t k = 1; k < points.size(); ++k) {
                path.lineTo(map(points[k]));
            }
            painter.drawPath(path);
            break;
        }
        case EntityKind::Dimension:
            paintDimension(painter, e, map);
            break;
        case EntityKind::Text:
            painter.setPen(colour);
            drawAnchoredText(painter, textOf(e.text), map(e.x, e.y), e.angle,
                             textHeight(e) * map.unit(), e.alignment);
            break;
        }
    }
    painter.restore();
}

} // namespace ruv::drawpaint
