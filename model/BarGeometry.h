// Geometry of a bar mark: the local vertices of its shape, the default codes of its segments,
// the bar placed in the elevation of the beam, its developed length and effectiveness profile
// (how much of its strength is anchored at each point), its cut length and the comparison of
// two marks.
#pragma once

#include "core/records/RebarRecord.h"
#include "model/MarkCompare.h"

#include <array>
#include <cstdint>

namespace ruv {

// Local vertices (Y downwards, Z along the bar); shapes 6 and 7 have the most, 8.
constexpr int32_t BarMaxShapeVertices = 8;
struct BarVertex {
    double y;
    double z;
};
using BarVertices = std::array<BarVertex, BarMaxShapeVertices>;
using BarDimensions = std::array<double, RebarRecord::MaxDimensions>; // D1-D9

// D1-D9 of a record, copied out of the packed record.
BarDimensions RebarDimensions(const RebarRecord& record);

// The local vertices of a shape from its dimensions; the rest of vertices is zero. Shape
// outside 1-13: FatalStop "ArmYZ".
void ArmYZ(int32_t shape, BarVertices& vertices, const BarDimensions& dimensions);
// Dimension and vertex counts of a shape; outside 1-13: FatalStop "ArmGetNumDim".
void ArmGetNumDim(int32_t shape, int32_t& dimensionCount, int32_t& vertexCount);
// Default SegmentCode of each of the record's (vertex count - 1) segments.
void ArmSegmentCodes(RebarRecord& record);
// Places the bar: the first (vertex count) placed points and the bar's origin. Shape outside
// 1-13: FatalStop "ArmYZtr".
void ArmYZtr(RebarRecord& record);
// Completes the placed polyline with the anchorage breakpoints, developed lengths,
// effectiveness and segment codes, and sets its point count.
void ArmProfile(RebarRecord& record);
// Cut length: the local segments, each rounded to whole centimetres.
void ArmLength(const RebarRecord& record, double& length);
// Bits MarkLabelDiffers, MarkShapeDiffers, MarkSizeDiffers (MarkCompare.h); 0 when the
// marks are the same (mirror shapes 8-9, 10-11, 12-13 count as equal, dimensions may be in
// reverse order). A shape of a outside 1-13 differing from b's: FatalStop "ArmTestUguali".
void ArmTestUguali(const RebarRecord& a, const RebarRecord& b, int32_t& result);

} // namespace ruv
