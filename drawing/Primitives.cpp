// The primitives build the entity once, as the binary record holds it; the text sink writes
// the same values, so the two forms of a drawing agree field for field. A failed write marks
// the drawing failed instead of ending the program: a drawing file is a temporary file, and
// the job must survive a full disk.
#include "drawing/Primitives.h"

#include "core/WideText.h"
#include "drawing/DrawState.h"
#include "drawing/IntermediateFile.h"
#include "platform/posix/Files.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace ruv {

namespace {

// Builds drawing entities from coordinates and the pens, sizes and scales in the shared DrawState,
// and sends them to the current sink. The shape routines end in EmitEntity, directly or through
// DrawPolyline or DrawText, and it keeps the entity in a list, writes it as a binary record or
// passes it to SaveEntityGIF. Pens, text size and scales have to be set before a shape is drawn,
// since their values go into the entity at that moment.
drawfile::Entity started(drawfile::EntityKind kind, double x, double y) {
    const DrawState& s = TheDrawState();
    drawfile::Entity e;
    e.kind = kind;
    e.x = x * s.coordinateScale;
    e.y = y * s.coordinateScale;
    return e;
}

void writeBinary(const drawfile::Entity& entity) {
    DrawState& s = TheDrawState();
    if (s.binaryFile == 0 || s.writeFailed) {
        return;
    }
    // Kept between calls so that its memory is reused, hence the clear before each record.
    thread_local std::string record;
    record.clear();
    drawfile::AppendEntity(record, entity);
    if (!posix::WriteFully(s.binaryFile, record.data(), record.size())) {
        s.writeFailed = true;
        s.writeError = errno;
        return;
    }
    // Counted only after the whole record is written, because this number goes into the file
    // header.
    ++s.entityCounter;
}

} // namespace

void EmitEntity(const drawfile::Entity& entity) {
    // While capture is set the entity is copied into that list and reaches no file, whatever the
    // sink selector says.
    if (std::vector<drawfile::Entity>* kept = TheDrawState().capture) {
        kept->push_back(entity);
        return;
    }
    switch (SinkSelector()) {
    case 0:
        writeBinary(entity);
        break;
    case 1:
        SaveEntityGIF(entity);
        break;
    default:
        break;
    }
}

void DrawPoint(double x, double y, double angle) {
    const DrawState& s = TheDrawState();
    drawfile::Entity e = started(drawfile::EntityKind::Point, x, y);
    e.angle = angle * s.angleFactor;
    e.size = s.textSize;
    e.colour = s.colourPen;
    e.style = s.pointStylePen;
    EmitEntity(e);
}

void DrawLine(double x1, double y1, double x2, double y2) {
    const DrawState& s = TheDrawState();
    drawfile::Entity e = started(drawfile::EntityKind::Line, x1, y1);
    e.tail = {{(x2 - x1) * s.coordinateScale, (y2 - y1) * s.coordinateScale}};
    e.colour = s.colourPen;
    e.style = s.lineStylePen;
    EmitEntity(e);
}

void DrawPolyline(const double* x, const double* y, int32_t n, int32_t closed) {
    if (n <= 0) {
        return;
    }
    const DrawState& s = TheDrawState();
    const double scale = s.coordinateScale;
    drawfile::Entity e = started(drawfile::EntityKind::Polyline, x[0], y[0]);
    e.closed = static_cast<uint8_t>(closed & 0xFF);
    e.colour = s.colourPen;
    e.style = s.lineStylePen;
    e.tail.reserve(static_cast<std::size_t>(n));
    // Each entry is the step to the next point, so n points give n - 1 entries: (0, 0), (2, 0),
    // (2, 1) become (2, 0) and (0, 1) at scale 1.
    for (int32_t k = 0; k + 1 < n; ++k) {
        e.tail.push_back({(x[k + 1] - x[k]) * scale, (y[k + 1] - y[k]) * scale});
    }
    // Only the value 1 adds the step back to the first point; the 4 corners of a rectangle thus
    // give 4 entries.
    if (closed == 1) {
        e.tail.push_back({(x[0] - x[n - 1]) * scale, (y[0] - y[n - 1]) * scale});
    }
    EmitEntity(e);
}

// Each record must begin with x and y as two doubles; stride is the distance between records in
// bytes. Copying with memcpy lets the records lie at any alignment.
void DrawPolylineXY(const void* records, int32_t n, int32_t stride, int32_t closed) {
    if (n <= 0) {
        return;
    }
    std::vector<double> x(static_cast<std::size_t>(n));
    std::vector<double> y(static_cast<std::size_t>(n));
    const auto* bytes = static_cast<const unsigned char*>(records);
    for (int32_t k = 0; k < n; ++k) {
        const unsigned char* record = bytes + static_cast<std::ptrdiff_t>(k) * stride;
        std::memcpy(&x[static_cast<std::size_t>(k)], record, sizeof(double));
        std::memcpy(&y[static_cast<std::size_t>(k)], record + sizeof(double), sizeof(double));
    }
    DrawPolyline(x.data(), y.data(), n, closed);
}

void DrawDimension(double x, double y, double angle, const double* distances, int32_t n) {
    if (n <= 0) {
        return;
    }
    const DrawState& s = TheDrawState();
    drawfile::Entity e = started(drawfile::EntityKind::Dimension, x, y);
    e.angle = angle * s.angleFactor;
    e.dimensionScale = 1.0;
    e.size = s.textSize;
    e.style = s.dimensionStylePen;
    e.tail.reserve(static_cast<std::size_t>(n) + 1);
    // The tail holds positions, not distances, and one more than n: distances 2, 3 and 4 give 0,
    // 2, 5 and 9.
    double along = 0.0;
    e.tail.push_back({0.0, 0.0});
    for (int32_t k = 0; k < n; ++k) {
        along += distances[k];
        e.tail.push_back({along, 0.0});
    }
    EmitEntity(e);
}

void DrawText(double x, double y, double angle, const char16_t* text, int32_t length) {
    // Characters are taken by count, so the text needs no terminator; what exceeds the limit is
    // cut off.
    const int32_t characters = std::min(length, drawfile::MaxTextCharacters);
    if (characters <= 0) {
        return;
    }
    const DrawState& s = TheDrawState();
    drawfile::Entity e = started(drawfile::EntityKind::Text, x, y);
    e.angle = angle * s.angleFactor;
    e.size = s.textSize;
    e.alignment = static_cast<uint8_t>(s.textAlignment & 0xFF);
    e.colour = s.colourPen;
    e.style = s.textStylePen;
    e.text.assign(text, static_cast<std::size_t>(characters));
    EmitEntity(e);
}

// Drops the blanks inside the field as well as the padding, so "12 5" is drawn as "125". A field
// of blanks leaves no characters, and DrawText then draws nothing.
void DrawCompactText(double x, double y, double angle, const char16_t* field, int32_t length) {
    std::u16string compact;
    for (int32_t i = 0; i < length; ++i) {
        if (field[i] != u' ') {
            compact.push_back(field[i]);
        }
    }
    DrawText(x, y, angle, compact.data(), static_cast<int32_t>(compact.size()));
}

void DrawIntLabel(double x, double y, double angle, int32_t value) {
    constexpr int32_t Width = 16;
    char16_t field[Width];
    Int4ToUString(value, field, Width);
    DrawCompactText(x, y, angle, field, Width);
}

// Replaces the arc by equal chords through segments + 1 points: start 0, sweep pi/2 and 2 segments
// give points at 0, pi/4 and pi/2. The angles are radians, as std::cos takes them, and angleFactor
// does not apply. A negative sweep runs the other way, and the polyline stays open even for a full
// circle.
void DrawArc(double centreX, double centreY, double startAngle, double radius, double sweep,
             int32_t segments) {
    if (segments < 1) {
        return;
    }
    std::vector<double> x(static_cast<std::size_t>(segments) + 1);
    std::vector<double> y(x.size());
    for (int32_t k = 0; k <= segments; ++k) {
        const double phi = startAngle + k * sweep / segments;
        x[static_cast<std::size_t>(k)] = centreX + radius * std::cos(phi);
        y[static_cast<std::size_t>(k)] = centreY + radius * std::sin(phi);
    }
    DrawPolyline(x.data(), y.data(), segments + 1, 0);
}

void DrawRectangle(double x, double y, double width, double height) {
    // The corners must follow the outline; swapping the last two would draw the diagonals. The
    // closed flag supplies the fourth side.
    const double xs[4] = {x, x + width, x + width, x};
    const double ys[4] = {y, y, y + height, y + height};
    DrawPolyline(xs, ys, 4, 1);
}

} // namespace ruv
