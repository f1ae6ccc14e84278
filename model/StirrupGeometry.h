// Geometry of a stirrup mark: its outline in the cross section, cut length, legs, where its
// zone run starts along the beam, and the comparison of two marks.
#pragma once

#include "core/records/SectionRecord.h"
#include "core/records/StirrupRecord.h"
#include "model/MarkCompare.h"

#include <array>
#include <cstdint>

namespace ruv {

// Outline vertices (x across, y downwards); closed shapes use 7, open shapes 6.
constexpr int32_t StirrupMaxVertices = 7;
struct StirrupVertex {
    double x;
    double y;
};
using StirrupOutline = std::array<StirrupVertex, StirrupMaxVertices>;

// Local vertices (0..d1 across, 0..d2 down) of the shape; shape outside 1-4: FatalStop "*".
void StaVertices(const StirrupRecord& stirrup, StirrupOutline& vertices, int32_t& count);
// The outline placed in the section's own frame (x = 0 on its axis, y = 0 at the top fibre,
// Xo and Yo not applied): at the manual origin, or centred on a flange or the web.
void StaYZ(const SectionRecord& section, const StirrupRecord& stirrup, StirrupOutline& vertices,
           int32_t& count);
// Moves the overlapping ends of an outline from StaVertices or StaYZ by 0.05 / scale so that
// a drawing shows them apart; shape outside 1-4: FatalStop "*".
void StaDrawOffset(const StirrupRecord& stirrup, StirrupOutline& vertices, double scale);
// Cut length from the dimensions rounded to whole centimetres; shape outside 1-4: "*".
void StaLength(const StirrupRecord& stirrup, double& length);
// 2 legs and 3 dimensions for shapes 1-4, else 0.
void StaNumLegs(int32_t shape, int32_t& legs);
void StaGetNumDim(int32_t shape, int32_t& dimensionCount);
// Abscissa along the beam of the start of the first zone.
void StaZoneStartX(const StirrupRecord& stirrup, double& abscissa);

// Bits MarkLabelDiffers, MarkShapeDiffers, MarkSizeDiffers (MarkCompare.h); 0 when the two marks
// are the same (mirror shapes 1-2 and 3-4 count as equal, dimensions may be in reverse order); a
// shape of a outside 1-4 differing from b's stops the program with "StaTestUguali".
void StaTestUguali(const StirrupRecord& a, const StirrupRecord& b, int32_t& result);

} // namespace ruv
