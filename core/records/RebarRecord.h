// One bar mark of the longitudinal reinforcement (packet 5011, at most 100 rows): shape,
// placement, anchorage and bar positions as entered, then the placed geometry that the bar
// geometry recomputes from them, then the working fields of the reinforcement design.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ruv {

#pragma pack(push, 1)
struct RebarRecord {
    static constexpr int32_t Packet = 5011; // attribute 1 = records, attribute 2 = 0
    static constexpr int32_t MaxRecords = 100;
    static constexpr int32_t MinShape = 1;
    static constexpr int32_t MaxShape = 13;
    static constexpr int32_t MaxBars = 19;
    static constexpr int32_t MaxDimensions = 9;
    static constexpr int32_t MaxShapeSegments = 16;
    static constexpr int32_t MaxPlacedPoints = 20;

    // Fields of positionCodes: (codes >> shift) & CodeFieldMask.
    static constexpr int32_t VerticalOriginShift = 1;
    static constexpr int32_t LongitudinalOriginShift = 4;
    static constexpr int32_t ReferencePointShift = 7;
    static constexpr int32_t KindShift = 16;
    static constexpr int32_t CodeFieldMask = 7;

    static constexpr int32_t VerticalOriginAxes = 0;   // "OA"
    static constexpr int32_t VerticalOriginTop = 1;    // "BS"
    static constexpr int32_t VerticalOriginBottom = 2; // "BI"

    static constexpr int32_t LongitudinalOriginAxes = 0;   // "OA"
    static constexpr int32_t LongitudinalOriginStart = 1;  // "IC"
    static constexpr int32_t LongitudinalOriginMiddle = 2; // "MC"
    static constexpr int32_t LongitudinalOriginEnd = 3;    // "FC"

    static constexpr int32_t ReferenceBarStart = 0;  // "IA"
    static constexpr int32_t ReferenceBarMiddle = 1; // "MA"
    static constexpr int32_t ReferenceBarEnd = 2;    // "FA"

    static constexpr int32_t KindDisabled = 0;
    static constexpr int32_t KindStructural = 1;
    static constexpr int32_t KindDrawingOnly = 2;

    // SegmentCode; only the three straight codes put the bar into a cross section.
    static constexpr int32_t SegmentNotCounted = 1; // legs, hooks, bent-down ends
    static constexpr int32_t SegmentUpperStraight = 11;
    static constexpr int32_t SegmentStraight = 12;
    static constexpr int32_t SegmentLowerStraight = 13;
    static constexpr int32_t SegmentInclined = 21;

    char16_t label[16];
    int32_t shape;          // 1 to 13
    int32_t dimensionCount; // set from the shape
    int32_t vertexCount;    // of the shape; segments = vertices - 1
    int32_t pointCount;     // of the placed polyline, at most 20
    int32_t barCount;       // bars side by side, 1 to 19
    int32_t positionCodes;
    int32_t transverseReferenceSpan;   // span whose section gives the vertical origin
    int32_t longitudinalReferenceSpan; // span that gives the longitudinal origin
    double diameter;                   // lengths in m
    double verticalDistance;           // stored downwards
    double longitudinalDistance;       // positive to the right
    double originY;                    // placed origin of the shape
    double originZ;
    double startNotCounted; // start length not counted for anchorage
    double startAnchorage;
    double endNotCounted;
    double endAnchorage;
    double dimensions[MaxDimensions];    // D1-D9
    double transversePositions[MaxBars]; // X1-X19
    char16_t drawingCodes[64];
    int32_t segmentCodes[MaxShapeSegments]; // of the shape

    // Placed geometry, recomputed from the fields above.
    int32_t placedSegmentCodes[MaxPlacedPoints]; // of the segment starting at each point
    double placedY[MaxPlacedPoints];             // downwards
    double placedZ[MaxPlacedPoints];             // from the start of the beam
    double developedLength[MaxPlacedPoints];
    double effectiveness[MaxPlacedPoints]; // 0 to 1

    // Written and read by the reinforcement design only; 0 for bars entered by hand.
    int32_t designGroup; // 1 to 16
    int32_t designSpan;  // span or support of the group
    int32_t webLayer;    // 1 to 10 for the web groups, else 0
    uint8_t designReserved[4];
};
#pragma pack(pop)

static_assert(sizeof(RebarRecord) == 1288);
static_assert(offsetof(RebarRecord, label) == 0);
static_assert(offsetof(RebarRecord, shape) == 32);
static_assert(offsetof(RebarRecord, dimensionCount) == 36);
static_assert(offsetof(RebarRecord, vertexCount) == 40);
static_assert(offsetof(RebarRecord, pointCount) == 44);
static_assert(offsetof(RebarRecord, barCount) == 48);
static_assert(offsetof(RebarRecord, positionCodes) == 52);
static_assert(offsetof(RebarRecord, transverseReferenceSpan) == 56);
static_assert(offsetof(RebarRecord, longitudinalReferenceSpan) == 60);
static_assert(offsetof(RebarRecord, diameter) == 64);
static_assert(offsetof(RebarRecord, verticalDistance) == 72);
static_assert(offsetof(RebarRecord, longitudinalDistance) == 80);
static_assert(offsetof(RebarRecord, originY) == 88);
static_assert(offsetof(RebarRecord, originZ) == 96);
static_assert(offsetof(RebarRecord, startNotCounted) == 104);
static_assert(offsetof(RebarRecord, startAnchorage) == 112);
static_assert(offsetof(RebarRecord, endNotCounted) == 120);
static_assert(offsetof(RebarRecord, endAnchorage) == 128);
static_assert(offsetof(RebarRecord, dimensions) == 136);
static_assert(offsetof(RebarRecord, transversePositions) == 208);
static_assert(offsetof(RebarRecord, drawingCodes) == 360);
static_assert(offsetof(RebarRecord, segmentCodes) == 488);
static_assert(offsetof(RebarRecord, placedSegmentCodes) == 552);
static_assert(offsetof(RebarRecord, placedY) == 632);
static_assert(offsetof(RebarRecord, placedZ) == 792);
static_assert(offsetof(RebarRecord, developedLength) == 952);
static_assert(offsetof(RebarRecord, effectiveness) == 1112);
static_assert(offsetof(RebarRecord, designGroup) == 1272);
static_assert(offsetof(RebarRecord, designSpan) == 1276);
static_assert(offsetof(RebarRecord, webLayer) == 1280);
static_assert(offsetof(RebarRecord, designReserved) == 1284);

} // namespace ruv
