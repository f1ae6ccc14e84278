// Paints a drawing with Qt: the CAD stand-in's windows and page pictures and the render tool
// draw through here. Every pen is looked up in the style tables the export writes, so a window
// shows the colours, dashes, text heights and point sizes the intermediate file names.
#pragma once

#include "drawing/format/DrawingRecords.h"

#include <QRectF>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

class QPainter;

namespace ruv::drawpaint {

struct Extents {
    bool valid = false;
    double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
};

// Entities whose colour and style words hold style slots (1..20; 0 none).
struct Drawing {
    std::vector<drawfile::Entity> entities;
    Extents extents;
};

// A binary drawing's entities carry pens, turned into slots by the graphic kind.
Drawing FromPens(std::vector<drawfile::Entity> entities, int32_t graphicKind);
// An intermediate file's entities carry style handles.
Drawing FromHandles(std::vector<drawfile::Entity> entities);

// A view of the fitted drawing: offset of its centre in drawing units and a zoom.
struct View {
    double x = 0.0;
    double y = 0.0;
    double scale = 1.0;
};

// The drawing fitted into area (y upward), then moved and zoomed by the view. Line widths,
// markers and ticks are sized in screen pixels; pixel is the size of one in the painter's
// units, so that a printed page, painted in printer pixels, looks as the window does.
void Paint(QPainter& painter, const Drawing& drawing, const QRectF& area, const View& view = {},
           double pixel = 1.0);

// The length in the painter's units of one drawing unit, as Paint draws the drawing; 0 when
// it draws nothing.
double PaintUnit(const Drawing& drawing, const QRectF& area, const View& view = {},
                 double pixel = 1.0);

// The figure over the k-th distance of a dimension of a Drawing (its style a slot), in the
// unit of its style, without decimals when whole; empty past its last distance.
QString DimensionFigure(const drawfile::Entity& dimension, std::size_t k);

// Text alignment codes: 3 (h - 1) + v, h 1 left, 2 centre, 3 right; v 1 bottom (the text's
// descent on the anchor), 2 middle, 3 top. 0 counts as left and bottom.
int AlignmentColumn(int code); // 1..3
int AlignmentRow(int code);    // 1..3

} // namespace ruv::drawpaint
