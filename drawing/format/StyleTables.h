// The style tables of the drawings: which style slot a pen of a graphic kind falls in, the
// style blocks that the graphic intermediate file carries for each used slot, and the window
// slot that shows each graphic kind. The intermediate-file writer and the painters read the
// same tables, so a window, a picture and an export show one drawing alike.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ruv::drawstyle {

enum class Family : int32_t { Colour = 1, Line = 2, Text = 3, Dimension = 4, Fill = 5, Point = 6 };
constexpr int32_t FamilyCount = 6;
constexpr int32_t SlotCount = 20;

// Handle bases of the families in the intermediate file: slot s of a family has base + s.
int32_t HandleBase(Family family);
// The reference key of a family ("HC", "HL", "HT", "HQ", "HF", "HP") and its block name.
std::string_view ReferenceKey(Family family);
std::string_view FamilyName(Family family);

bool IsBeamDrawingKind(int32_t graphicKind);
bool IsDiagramKind(int32_t graphicKind);

// The slot (1..20) of a pen; 0 for a pen of 0 or less, which refers to no style.
int32_t StyleSlot(int32_t pen, Family family, int32_t graphicKind);

// The block of a used slot as written: the main text and, for dimensions and fills, the
// sub-group texts that follow it in the same record. ".." stands for a line break and "???"
// for the block's handle. A slot beyond the family's templates takes the first one.
std::vector<std::string> StyleBlockTexts(Family family, int32_t slot);

// What a painter needs of a slot. Colours are 0xBBGGRR as the blocks write them.
uint32_t SlotColour(int32_t slot);
bool SlotDashed(int32_t lineSlot);
double SlotLineWidth(int32_t lineSlot);          // "sp"
double SlotTextHeight(int32_t textSlot);         // "hc"
double SlotPointDiameter(int32_t pointSlot);     // "dm"
double DimensionTickSize(int32_t dimensionSlot); // "dm"
// Drawing units per unit of the figures over a dimension ("ms" of the unit sub-group).
double DimensionUnitLength(int32_t dimensionSlot);

// GraphicKind shown in a window slot (1 200, ..., 15 200500); 0 for a slot without one.
int32_t KindOfSlot(int32_t windowSlot);

// A number of a style line ("+0.300", "+2.5E-02") read independently of the locale; 0 when
// it is not one.
double StyleNumber(std::string_view text);

} // namespace ruv::drawstyle
