// The title block and the sheet layout of the beam drawing: the heading texts (packet 1001,
// also the body of .ICA files), the job's texts and scale (1002), and the sheet layout
// (1003, also the body of .PCA files).
#pragma once

#include <cstddef>
#include <cstdint>

namespace ruv {

#pragma pack(push, 1)

// Packet 1001, one row: seven short texts whose 24th unit is always 0.
struct TitleBlockHeading {
    static constexpr int32_t Packet = 1001;
    static constexpr int32_t TextCount = 7;
    static constexpr int32_t TextUnits = 24;
    char16_t texts[TextCount][TextUnits];
};

// Packet 1002, one row.
struct TitleBlockText {
    static constexpr int32_t Packet = 1002;
    char16_t projectLine1[64];
    char16_t projectLine2[64];
    char16_t titleLine1[64];
    char16_t titleLine2[64];
    char16_t jobNumber[24];
    char16_t sheet[24];
    char16_t date[24];
    char16_t drawnBy[24];
    double drawingScale; // N of 1:N
};

// One of the four boxes of the sheet: 1 and 2 placed by their top-left corner, 3 and 4 by
// their bottom-left corner. Lengths in metres on paper, angles in radians.
struct SheetBox {
    static constexpr int32_t FlagDraw = 1; // "Disegna"
    int32_t flags;
    int32_t pageNumber;
    double x;
    double y;
    double rotation;
};

// Packet 1003, one row.
struct SheetLayout {
    static constexpr int32_t Packet = 1003;
    static constexpr int32_t FlagFrame = 1; // "Squadratura"

    static constexpr int32_t FormatA0 = 1;
    static constexpr int32_t FormatA1 = 2;
    static constexpr int32_t FormatA2 = 3;
    static constexpr int32_t FormatA3 = 4;
    static constexpr int32_t FormatA4 = 5;
    static constexpr int32_t FormatFree = 11; // "Formato libero"

    static constexpr int32_t MarginLeft = 0;
    static constexpr int32_t MarginRight = 1;
    static constexpr int32_t MarginTop = 2;
    static constexpr int32_t MarginBottom = 3;

    static constexpr int32_t BoxBeam = 0; // beam drawing with bars and sections
    static constexpr int32_t BoxSteelSchedule = 1;
    static constexpr int32_t BoxMaterials = 2;
    static constexpr int32_t BoxLabel = 3; // the title block
    static constexpr int32_t BoxCount = 4;

    int32_t flags;
    int32_t format;
    double width;
    double height;
    double margins[4];
    SheetBox boxes[BoxCount];
};

#pragma pack(pop)

static_assert(sizeof(TitleBlockHeading) == 336);
static_assert(offsetof(TitleBlockHeading, texts) == 0);
static_assert(sizeof(TitleBlockHeading::texts[0]) == 48);

static_assert(sizeof(TitleBlockText) == 712);
static_assert(offsetof(TitleBlockText, projectLine1) == 0);
static_assert(offsetof(TitleBlockText, projectLine2) == 128);
static_assert(offsetof(TitleBlockText, titleLine1) == 256);
static_assert(offsetof(TitleBlockText, titleLine2) == 384);
static_assert(offsetof(TitleBlockText, jobNumber) == 512);
static_assert(offsetof(TitleBlockText, sheet) == 560);
static_assert(offsetof(TitleBlockText, date) == 608);
static_assert(offsetof(TitleBlockText, drawnBy) == 656);
static_assert(offsetof(TitleBlockText, drawingScale) == 704);

static_assert(sizeof(SheetBox) == 32);
static_assert(offsetof(SheetBox, flags) == 0);
static_assert(offsetof(SheetBox, pageNumber) == 4);
static_assert(offsetof(SheetBox, x) == 8);
static_assert(offsetof(SheetBox, y) == 16);
static_assert(offsetof(SheetBox, rotation) == 24);

static_assert(sizeof(SheetLayout) == 184);
static_assert(offsetof(SheetLayout, flags) == 0);
static_assert(offsetof(SheetLayout, format) == 4);
static_assert(offsetof(SheetLayout, width) == 8);
static_assert(offsetof(SheetLayout, height) == 16);
static_assert(offsetof(SheetLayout, margins) == 24);
static_assert(offsetof(SheetLayout, boxes) == 56); // box k at 56 + 32 (k - 1)

} // namespace ruv
