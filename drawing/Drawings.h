// The page routines of the section, structure and result windows, and the beam drawing's
// entry. They draw through the primitives only, from the job's packets, and draw nothing for
// data that is absent or does not fit its layout.
#pragma once

#include "model/BarsAtStation.h"
#include "model/SectionGeometry.h"

#include <cstdint>

namespace ruv {

// Section window: span 1..spans at station 1..81; nothing outside these ranges or for a
// section without a shape.
void DrawSection(int32_t span, int32_t station);
// Axes and the five text lines; areaBars: the layers whose areas make "As".
void DrawSectionText(double originX, double originY, const SectionRecord& section,
                     const PolygonVertex* vertices, int32_t vertexCount, const BarLayer* areaBars,
                     int32_t areaBarCount);

// Parts of DrawStructure.
namespace structurepart {
constexpr int32_t Nodes = 1;
constexpr int32_t Restraints = 2;
constexpr int32_t Springs = 4;
constexpr int32_t Bars = 8;
constexpr int32_t DimensionChain = 16;
constexpr int32_t All = 31;
constexpr int32_t NodesAndBars = 9;
} // namespace structurepart

void DrawStructure(int32_t partMask);
void DrawConstraints();

// Combination 0 is the envelope; a combination outside 1..count draws nothing.
void DrawDeformed(int32_t combination, double scale);
// components: 1 shear, 2 axial force, 4 moment; the highest set bit wins.
void DrawForceDiagram(int32_t combination, double scale, int32_t components);
void DrawGuardMoment(int32_t combination, double scale);
void DrawResShear(double scale);
void DrawResMoment(double scale);

// The beam drawing page (0 the whole drawing, 1..3 its sheets, 4 on the further sheets of a
// beam or a steel schedule longer than its sheet).
void DrawBeamSheet(int32_t page);
// The further sheets that continue the boxes of the layout's page (1..3) of the drawing on
// sheets: count sheets numbered from first; none (0, 0) on one sheet or for another page.
void BeamFurtherSheets(int32_t page, int32_t& first, int32_t& count);

} // namespace ruv
