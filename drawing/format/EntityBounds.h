// The box an entity covers on the drawing: its points, the figures over a dimension line and a
// text's box around its anchor. The beam drawing lays its pages out by these boxes, the
// painter fits its view to them, and the tests check the pages with them.
#pragma once

#include "drawing/format/DrawingRecords.h"

#include <cstdint>
#include <vector>

namespace ruv::drawfile {

struct Bounds {
    bool valid = false;
    double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
    void include(double x, double y);
    void include(const Bounds& other);
};

// Text alignment codes: 3 (h - 1) + v, h 1 left, 2 centre, 3 right; v 1 bottom (on the
// baseline), 2 middle, 3 top. 0 counts as left and bottom.
int AlignmentColumn(int code); // 1..3
int AlignmentRow(int code);    // 1..3

// A text's height is the pitch of its lines: the style's height times its size, times this.
constexpr double EmOfLinePitch = 0.7;
// The figures of a dimension: at most this high, and at most a tenth of their distance.
constexpr double DimensionTextHeight = 0.25;
constexpr double DimensionTextShare = 0.1;
// A text's width is taken as this share of its height per character.
constexpr double CharacterWidth = 0.6;

double DimensionFigureHeight(double size, double distance);

// textHeight: the height of the entity's text when it is a text (see EmOfLinePitch).
Bounds EntityBounds(const Entity& entity, double textHeight);

// The bounds of entities whose pens are those a page routine of the graphic kind sets.
Bounds PenEntityBounds(const Entity& entity, int32_t graphicKind);
Bounds PenBounds(const std::vector<Entity>& entities, int32_t graphicKind);

} // namespace ruv::drawfile
