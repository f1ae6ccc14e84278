// Cross sections of the spans as geometry: the section of a span, its main dimensions,
// effective depth and lever arm, the outline polygon and its moments, and the section at a
// station corrected for holes or for the widening of floor joists near the supports.
#pragma once

#include "core/records/SectionRecord.h"
#include "core/records/SpanRecord.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace ruv {

// BeamType of the settings block.
enum class BeamType : int32_t {
    Standard = 0,      // "Standard"
    WithHoles = 1,     // "Trave con fori"
    CastJoists = 2,    // "Travetti solaio classici"
    PrecastJoists = 3, // "Travetti solaio prefabbricati"
};
constexpr int32_t BeamTypeCaption(BeamType type) {
    return 12050 + static_cast<int32_t>(type);
}

// Positions in SpanRecord::extraGeometry by beam type.
namespace hole {
constexpr int32_t LeftWidth = 0;
constexpr int32_t LeftLength = 1;
constexpr int32_t LeftDistance = 2; // from the support axis
constexpr int32_t RightWidth = 3;
constexpr int32_t RightLength = 4;
constexpr int32_t RightDistance = 5;
} // namespace hole
namespace widening {
constexpr int32_t LeftInner = 0;   // width increment at the inner end
constexpr int32_t LeftSupport = 1; // width increment at the support
constexpr int32_t LeftLength = 2;
constexpr int32_t RightInner = 3;
constexpr int32_t RightSupport = 4;
constexpr int32_t RightLength = 5;
} // namespace widening

// Effective depth d = H - CageCover() and lever arm z = LeverArmRatio d.
constexpr double SectionCover = 0.03;
// The cover of the bar centres that the whole cage is laid out with: the document's bar
// cover, SectionCover where it has none.
double CageCover();
constexpr double LeverArmRatio = 0.9;

// One vertex of an outline: x across, y downwards from the top fibre.
struct PolygonVertex {
    double x;
    double y;
};
// Room the callers give an outline; a section uses at most 8 vertices.
constexpr int32_t PolygonCapacity = 80;
constexpr int32_t SectionMaxVertices = 8;

// The span table in place: its rows (spans + 1 records) and the span count; nullptr and 0
// when the packet is absent or its bytes hold fewer rows than its count claims.
std::byte* SpanTableRows(int32_t& spans);
// Copy of row (1-based) of a table from SpanTableRows; row must lie in 1..spans + 1.
SpanRecord ReadSpanRecord(const std::byte* rows, int32_t row);
void WriteSpanRecord(std::byte* rows, int32_t row, const SpanRecord& record);

// The section of span (1..spans); any other span stops with "GetSezRuv".
void GetSezRuv(SectionRecord& section, int32_t span);
// B, H, B, H for a rectangle; B, H, Ban, Hal for the flanged shapes.
void GetSezDims(const SectionRecord& section, double& width1, double& height1, double& width2,
                double& height2);
void GetSezDZ(const SectionRecord& section, double& d, double& z);
// The closed outline (the last vertex joins the first), shifted by the section's origin;
// vertices must have room for SectionMaxVertices.
void GetSezRuvDMtoXY(const SectionRecord& section, int32_t& count,
                     std::span<PolygonVertex> vertices);
// Extent of the outline; both 0 for a section of type 0.
void GetSezYRange(const SectionRecord& section, double& minimum, double& maximum);
void GetSezXRange(const SectionRecord& section, double& minimum, double& maximum);
// Extent across of a closed outline at height y; lo and hi stay as they are where the
// outline does not reach that height.
void OutlineExtentAt(std::span<const PolygonVertex> outline, double y, double& lo, double& hi);
// Area and first and second moments of a closed polygon about its own axes:
// A, integral of x dA, of y dA, of x^2 dA, of x y dA, of y^2 dA.
void PolygonProps(double& area, double& firstX, double& firstY, double& secondXX, double& productXY,
                  double& secondYY, std::span<const PolygonVertex> vertices, int32_t count);
// Area and second moment about the horizontal centroidal axis of span's section; the third
// value is always 0. A section of type 0 or of zero area gives zeros.
void GetSezRuvProps(double& area, double& inertia, double& third, int32_t span);
// Corrects a copy of span's section for station (1..81) by the beam type.
void SezForStation(SectionRecord& section, int32_t span, int32_t station);

} // namespace ruv
