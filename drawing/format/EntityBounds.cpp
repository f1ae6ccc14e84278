/*
 * Computes axis-aligned boxes in drawing coordinates by feeding points one at a time into a box
 * that starts empty. EntityBounds needs the text height handed to it; PenEntityBounds derives that
 * height from the entity's pen and the graphic kind first, and PenBounds joins such boxes over a
 * whole list. Nothing is kept between calls, and an empty list yields a box whose valid flag is
 * still false.
 */
#include "drawing/format/EntityBounds.h"

#include "drawing/format/StyleTables.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ruv::drawfile {

// The first point sets all four sides; comparing it with the initial zeros would stretch the box
// to the origin.
void Bounds::include(double x, double y) {
    if (!valid) {
        *this = {true, x, y, x, y};
        return;
    }
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
}

// An empty box is skipped, since its zero corners are not points of the drawing.
void Bounds::include(const Bounds& other) {
    if (other.valid) {
        include(other.minX, other.minY);
        include(other.maxX, other.maxY);
    }
}

// Code 8 gives 7 / 3 + 1 = 3, right, and in AlignmentRow 7 % 3 + 1 = 2, middle.
int AlignmentColumn(int code) {
    return code >= 1 && code <= 9 ? (code - 1) / 3 + 1 : 1;
}

int AlignmentRow(int code) {
    return code >= 1 && code <= 9 ? (code - 1) % 3 + 1 : 1;
}

// With size 1, points 2 apart give min(0.25, 0.2) = 0.2; from 2.5 apart the size decides. The
// distance may be negative, as points can run either way.
double DimensionFigureHeight(double size, double distance) {
    return std::min(size * DimensionTextHeight, DimensionTextShare * std::fabs(distance));
}

Bounds EntityBounds(const Entity& e, double textHeight) {
    Bounds b;
    // The points of AbsolutePoints, worked out as it does but without a list: the bounds of
    // every drawing are taken many times while its sheets are laid out.
    switch (e.kind) {
    case EntityKind::Line:
    case EntityKind::Polyline: {
        Vector2 last{e.x, e.y};
        b.include(last.x, last.y);
        for (const Vector2& v : e.tail) {
            last = {last.x + v.x, last.y + v.y};
            b.include(last.x, last.y);
        }
        break;
    }
    case EntityKind::Dimension: {
        const double c = std::cos(e.angle);
        const double s = std::sin(e.angle);
        const auto point = [&](const Vector2& v) {
            return Vector2{e.x + v.x * c - v.y * s, e.y + v.x * s + v.y * c};
        };
        for (const Vector2& v : e.tail) {
            const Vector2 p = point(v);
            b.include(p.x, p.y);
        }
        // The figures above the line.
        for (std::size_t k = 0; k + 1 < e.tail.size(); ++k) {
            const Vector2 p = point(e.tail[k]);
            const double h = 1.5 * DimensionFigureHeight(e.size, e.tail[k + 1].x - e.tail[k].x);
            // (-s, c) is the unit vector across the turned line, so the box grows on the figures'
            // side only.
            b.include(p.x - h * s, p.y + h * c);
        }
        break;
    }
    default:
        b.include(e.x, e.y);
        break;
    }
    if (e.kind == EntityKind::Text) {
        // The text's box around its anchor, turned by its angle.
        const double h = textHeight;
        const double w = CharacterWidth * h * static_cast<double>(e.text.size());
        // Column 1 starts at the anchor, 2 lies half a width before it, 3 a full width.
        const double left = -(AlignmentColumn(e.alignment) - 1) * w / 2;
        const double bottom = -(AlignmentRow(e.alignment) - 1) * h / 2;
        const double c = std::cos(e.angle);
        const double s = std::sin(e.angle);
        for (const auto& [u, v] : {std::pair{left, bottom}, std::pair{left + w, bottom},
                                   std::pair{left, bottom + h}, std::pair{left + w, bottom + h}}) {
            b.include(e.x + u * c - v * s, e.y + u * s + v * c);
        }
    }
    return b;
}

Bounds PenEntityBounds(const Entity& e, int32_t graphicKind) {
    double height = 0.0;
    if (e.kind == EntityKind::Text) {
        const int32_t slot = drawstyle::StyleSlot(e.style, drawstyle::Family::Text, graphicKind);
        height = EmOfLinePitch * e.size * drawstyle::SlotTextHeight(slot);
    }
    return EntityBounds(e, height);
}

Bounds PenBounds(const std::vector<Entity>& entities, int32_t graphicKind) {
    Bounds b;
    for (const Entity& e : entities) {
        b.include(PenEntityBounds(e, graphicKind));
    }
    return b;
}

} // namespace ruv::drawfile
