// The cross section of a span: name, description, shape and dimensions. It lives inside every
// span record and heads the section elements of the database, so its bytes are a file format.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ruv {

#pragma pack(push, 1)
struct SectionRecord {
    // Shape codes of SectionType.
    static constexpr int32_t TypeNone = 0;
    static constexpr int32_t TypeRectangle = 1102;
    static constexpr int32_t TypeT = 1104;
    static constexpr int32_t TypeInvertedT = 1105;
    static constexpr int32_t TypeL = 1106;
    static constexpr int32_t TypeInvertedL = 1107;

    // Positions in values; a rectangle uses the first four, the flanged shapes all six.
    static constexpr int32_t ValueXo = 0;
    static constexpr int32_t ValueYo = 1;
    static constexpr int32_t ValueB = 2;
    static constexpr int32_t ValueH = 3;
    static constexpr int32_t ValueBan = 4; // web width B2
    static constexpr int32_t ValueHal = 5; // flange height H2
    static constexpr int32_t RectangleValueCount = 4;
    static constexpr int32_t FlangedValueCount = 6;
    static constexpr int32_t MaxValues = 20;

    char16_t name[64]; // key that ties spans to the section; kept trimmed of blanks
    char16_t description[64];
    int32_t SectionType;
    int32_t reserved;   // 0
    int32_t valueCount; // 4 rectangle, 6 flanged shapes, 0 none
    double values[MaxValues];
};
#pragma pack(pop)

static_assert(sizeof(SectionRecord) == 428);
static_assert(offsetof(SectionRecord, name) == 0);
static_assert(offsetof(SectionRecord, description) == 128);
static_assert(offsetof(SectionRecord, SectionType) == 256);
static_assert(offsetof(SectionRecord, reserved) == 260);
static_assert(offsetof(SectionRecord, valueCount) == 264);
static_assert(offsetof(SectionRecord, values) == 268);

} // namespace ruv
