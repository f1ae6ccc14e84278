// The drawing primitives: the only way a page writes into a drawing. Each applies the scales
// of the drawing state, takes its pens, and writes one entity into the current sink: a binary
// record, a text record of the intermediate file, or nothing.
#pragma once

#include "drawing/format/DrawingRecords.h"

#include <cstdint>

namespace ruv {

void DrawPoint(double x, double y, double angle);
void DrawLine(double x1, double y1, double x2, double y2);
// n points; closed 1 joins the last point to the first. Nothing for n <= 0.
void DrawPolyline(const double* x, const double* y, int32_t n, int32_t closed);
// x and y are the first two f64 of each of n records lying stride bytes apart.
void DrawPolylineXY(const void* records, int32_t n, int32_t stride, int32_t closed);
// Distances are written as given, not scaled. Nothing for n <= 0.
void DrawDimension(double x, double y, double angle, const double* distances, int32_t n);
// At most 255 characters; nothing for a length of 0 or less.
void DrawText(double x, double y, double angle, const char16_t* text, int32_t length);
// The first length characters of field with every blank left out: a number's field as a label.
void DrawCompactText(double x, double y, double angle, const char16_t* field, int32_t length);
void DrawIntLabel(double x, double y, double angle, int32_t value);
// An open polyline of segments + 1 points on the circle; nothing for fewer than 1 segment.
void DrawArc(double centreX, double centreY, double startAngle, double radius, double sweep,
             int32_t segments);
void DrawRectangle(double x, double y, double width, double height);

// Writes one finished entity into the current sink (binary record, text record or nothing).
void EmitEntity(const drawfile::Entity& entity);

} // namespace ruv
