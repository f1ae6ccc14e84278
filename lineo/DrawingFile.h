// The binary drawing files that the main program has the CAD windows load: a 12-byte header
// with the entity count, then point, line, polyline, dimension and text records. Read with
// every length checked against what remains, so that a damaged file is refused whole.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lineo {

struct DrawingEntity {
    enum class Kind { Point, Line, Polyline, Dimension, Text };
    Kind kind = Kind::Point;
    // Absolute points: the point, the line's ends, the polyline's vertices, the dimension's
    // reference points, the text's insertion point.
    std::vector<std::pair<double, double>> points;
    double angle = 0.0;
    double size = 0.0;
    int32_t colour = 0;
    int32_t style = 0;
    std::u16string text;
};

struct Drawing {
    std::vector<DrawingEntity> entities;
    // Extents of every point; empty when there is none.
    bool hasExtents = false;
    double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
};

// False (and drawing untouched) when the bytes are not a whole drawing file.
bool ParseDrawing(const std::string& bytes, Drawing& drawing);

} // namespace lineo
