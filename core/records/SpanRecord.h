// One row of the span table (packet 5001): a span with its section and the support at its
// start; the last row holds only the last support. Rows are stored in the document as they are.
#pragma once

#include "core/records/SectionRecord.h"

#include <cstddef>
#include <cstdint>

namespace ruv {

#pragma pack(push, 1)
struct SpanRecord {
    static constexpr int32_t Packet = 5001; // attribute 1 = spans; spans + 1 rows
    static constexpr int32_t MaxSpans = 20;

    // flags: the spans page writes the word as 0 or FlagDrawSection.
    static constexpr int32_t FlagDrawSection = 2;

    // Support type in bits 1-3 of support.
    static constexpr int32_t SupportTypeShift = 1;
    static constexpr int32_t SupportTypeMask = 7 << SupportTypeShift;
    static constexpr int32_t SupportFree = 0;
    static constexpr int32_t SupportColumn = 1; // "Pilastro"
    static constexpr int32_t SupportBeam = 2;   // "Trave"

    // extraGeometry by beam type. Holes (type 1): width, length and distance from the
    // support axis of the left hole, then of the right hole. Joists (types 2, 3): inner width
    // increment, width increment at the support and widening length, left then right.
    static constexpr int32_t ExtraGeometryCount = 6;

    int32_t flags;
    double length;           // L
    double guardCoefficient; // guard moment = q L^2 / coefficient; 8 to 24
    double extraGeometry[ExtraGeometryCount];
    SectionRecord section;         // its name ties the span to a section
    int32_t support;               // type in bits 1-3
    double reductionCoefficient;   // of the support moment, 0 to 0.30
    double supportTransverseWidth; // written as 0 by the supports page; never negative
    double supportWidth;           // along the beam
    double supportOffset;          // of the support centre from the axis; written as 0
    double supportHeight;          // outside the beam depth, positive below
    char16_t supportLabel[64];
};
#pragma pack(pop)

static_assert(sizeof(SpanRecord) == 668);
static_assert(offsetof(SpanRecord, flags) == 0);
static_assert(offsetof(SpanRecord, length) == 4);
static_assert(offsetof(SpanRecord, guardCoefficient) == 12);
static_assert(offsetof(SpanRecord, extraGeometry) == 20);
static_assert(offsetof(SpanRecord, section) == 68);
static_assert(offsetof(SpanRecord, support) == 496);
static_assert(offsetof(SpanRecord, reductionCoefficient) == 500);
static_assert(offsetof(SpanRecord, supportTransverseWidth) == 508);
static_assert(offsetof(SpanRecord, supportWidth) == 516);
static_assert(offsetof(SpanRecord, supportOffset) == 524);
static_assert(offsetof(SpanRecord, supportHeight) == 532);
static_assert(offsetof(SpanRecord, supportLabel) == 540);

} // namespace ruv
