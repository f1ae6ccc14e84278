// One stirrup group (packet 5021, at most 100 rows): shape, placement in the section and a run
// of up to five zones along the beam, then the working fields of the stirrup design.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ruv {

#pragma pack(push, 1)
struct StirrupRecord {
    static constexpr int32_t Packet = 5021; // attribute 1 = records, attribute 2 = 0
    static constexpr int32_t MaxRecords = 100;
    static constexpr int32_t MinShape = 1;
    static constexpr int32_t MaxShape = 4;
    static constexpr int32_t MaxDimensions = 3;
    static constexpr int32_t MaxZones = 5;

    // Fields of positionCodes: (codes >> shift) & CodeFieldMask.
    static constexpr int32_t PlacementShift = 1;
    static constexpr int32_t LongitudinalOriginShift = 4;
    static constexpr int32_t ZoneReferenceShift = 7;
    static constexpr int32_t KindShift = 16;
    static constexpr int32_t CodeFieldMask = 7;

    static constexpr int32_t PlacementManual = 0;       // "MA", at x, y
    static constexpr int32_t PlacementTopFlange = 1;    // "AS"
    static constexpr int32_t PlacementWeb = 2;          // "AN"
    static constexpr int32_t PlacementBottomFlange = 3; // "AI"

    static constexpr int32_t LongitudinalOriginAxes = 0;   // "OA"
    static constexpr int32_t LongitudinalOriginStart = 1;  // "IC"
    static constexpr int32_t LongitudinalOriginMiddle = 2; // "MC"
    static constexpr int32_t LongitudinalOriginEnd = 3;    // "FC"

    static constexpr int32_t ZoneReferenceStart = 0;  // "IC"
    static constexpr int32_t ZoneReferenceMiddle = 1; // "MC"
    static constexpr int32_t ZoneReferenceEnd = 2;    // "FC"

    static constexpr int32_t KindDisabled = 0;
    static constexpr int32_t KindStructural = 1;
    static constexpr int32_t KindDrawingOnly = 2;

    // designKind.
    static constexpr int32_t DesignOuterWeb = 1;
    static constexpr int32_t DesignInnerWeb = 2;
    static constexpr int32_t DesignFlange = 3;

    char16_t label[16];
    int32_t shape;          // 1 to 4
    int32_t dimensionCount; // 3 for shapes 1-4, else 0
    int32_t zoneCount;      // 0 to 5
    int32_t positionCodes;
    int32_t transverseReferenceSpan;   // span whose section places the stirrup
    int32_t longitudinalReferenceSpan; // span the zone run refers to
    double diameter;                   // lengths in m
    double x;                          // manual placement in the section
    double y;
    double dz;                        // position of the zone run from its origin
    double dimensions[MaxDimensions]; // D1-D3
    double zoneLengths[MaxZones];
    double zoneSpacings[MaxZones]; // 0 = no stirrups in that zone
    char16_t drawingCodes[64];

    // Working area of the stirrup design; the masks and checks leave it alone, and it is 0
    // for stirrups entered by hand.
    int32_t designKind;
    int32_t designSpan;
    int32_t zoneFirstStation[MaxZones];
    int32_t zoneStationCount[MaxZones];
    double stirrupArea; // of one stirrup with all its legs
};
#pragma pack(pop)

static_assert(sizeof(StirrupRecord) == 376);
static_assert(offsetof(StirrupRecord, label) == 0);
static_assert(offsetof(StirrupRecord, shape) == 32);
static_assert(offsetof(StirrupRecord, dimensionCount) == 36);
static_assert(offsetof(StirrupRecord, zoneCount) == 40);
static_assert(offsetof(StirrupRecord, positionCodes) == 44);
static_assert(offsetof(StirrupRecord, transverseReferenceSpan) == 48);
static_assert(offsetof(StirrupRecord, longitudinalReferenceSpan) == 52);
static_assert(offsetof(StirrupRecord, diameter) == 56);
static_assert(offsetof(StirrupRecord, x) == 64);
static_assert(offsetof(StirrupRecord, y) == 72);
static_assert(offsetof(StirrupRecord, dz) == 80);
static_assert(offsetof(StirrupRecord, dimensions) == 88);
static_assert(offsetof(StirrupRecord, zoneLengths) == 112);
static_assert(offsetof(StirrupRecord, zoneSpacings) == 152);
static_assert(offsetof(StirrupRecord, drawingCodes) == 192);
static_assert(offsetof(StirrupRecord, designKind) == 320);
static_assert(offsetof(StirrupRecord, designSpan) == 324);
static_assert(offsetof(StirrupRecord, zoneFirstStation) == 328);
static_assert(offsetof(StirrupRecord, zoneStationCount) == 348);
static_assert(offsetof(StirrupRecord, stirrupArea) == 368);

} // namespace ruv
