// The print font of text reports: a 60-byte font record in the layout the platform's font
// dialog and printer know (LOGFONTA), kept in the interface region and in the document file.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ruv {

constexpr int32_t FaceNameBytes = 32;

#pragma pack(push, 1)
struct PrintFontRecord {
    int32_t height; // tenths of a point
    int32_t width;
    int32_t escapement;
    int32_t orientation;
    int32_t weight;
    uint8_t italic;
    uint8_t underline;
    uint8_t strikeOut;
    uint8_t charSet;
    uint8_t outPrecision;
    uint8_t clipPrecision;
    uint8_t quality;
    uint8_t pitchAndFamily;
    char faceName[FaceNameBytes]; // ended by a zero byte
};
#pragma pack(pop)

static_assert(sizeof(PrintFontRecord) == 60);
static_assert(offsetof(PrintFontRecord, height) == 0);
static_assert(offsetof(PrintFontRecord, width) == 4);
static_assert(offsetof(PrintFontRecord, escapement) == 8);
static_assert(offsetof(PrintFontRecord, orientation) == 12);
static_assert(offsetof(PrintFontRecord, weight) == 16);
static_assert(offsetof(PrintFontRecord, italic) == 20);
static_assert(offsetof(PrintFontRecord, underline) == 21);
static_assert(offsetof(PrintFontRecord, strikeOut) == 22);
static_assert(offsetof(PrintFontRecord, charSet) == 23);
static_assert(offsetof(PrintFontRecord, outPrecision) == 24);
static_assert(offsetof(PrintFontRecord, clipPrecision) == 25);
static_assert(offsetof(PrintFontRecord, quality) == 26);
static_assert(offsetof(PrintFontRecord, pitchAndFamily) == 27);
static_assert(offsetof(PrintFontRecord, faceName) == 28);

// "Courier New" at 10 pt, normal weight, default character set.
PrintFontRecord DefaultPrintFont();
// Puts the default into the interface region; done once at start-up.
void PrintFontDefaults();

} // namespace ruv
