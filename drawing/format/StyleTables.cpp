// The block texts are kept as the lines they hold; the painters' values are read from the
// same rows, so what a window shows is what an export names.
#include "drawing/format/StyleTables.h"

#include <array>
#include <charconv>
#include <utility>

namespace ruv::drawstyle {

namespace {

// Links a pen number to a slot. Slots count from 1 and pick a row of the style tables below, so
// reordering those rows changes what the pens draw.
struct PenSlot {
    int32_t pen;
    int32_t slot;
};

// The same pen can mean different colours by graphic kind: pen 23 is slot 10, "Blu", here but slot
// 3, "Magenta", in the section and diagram tables.
constexpr std::array<PenSlot, 9> BeamColours{
    {{11, 10}, {13, 9}, {17, 6}, {18, 7}, {22, 8}, {23, 10}, {24, 10}, {25, 3}, {26, 5}}};
constexpr std::array<PenSlot, 4> SectionColours{{{21, 10}, {22, 8}, {23, 3}, {24, 7}}};
constexpr std::array<PenSlot, 7> DiagramColours{
    {{12, 10}, {13, 9}, {21, 10}, {22, 8}, {23, 3}, {24, 7}, {25, 5}}};
// Slot 5 is passed over, so pens 5 and 6 land on slots 6 and 7, the first two dashed rows.
constexpr std::array<PenSlot, 6> BeamLines{{{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 6}, {6, 7}}};
constexpr std::array<PenSlot, 5> BeamTexts{{{1, 3}, {2, 5}, {3, 2}, {4, 4}, {5, 6}}};
constexpr std::array<PenSlot, 1> BeamDimensions{{{2, 2}}};
constexpr int32_t SectionKind = 103;
// This row bears the same name as slot 1 but has a height of 0.1 instead of 0.3, so a text style's
// name alone does not identify its slot.
constexpr int32_t SectionTextSlot = 7;

// A pen the table does not list falls back to slot 1, the first row.
template <std::size_t N> int32_t lookUp(const std::array<PenSlot, N>& table, int32_t pen) {
    for (const PenSlot& entry : table) {
        if (entry.pen == pen) {
            return entry.slot;
        }
    }
    return 1;
}

// The value has red in its lowest byte, then green, then blue: "Rosso" is 255 and "Blu" is
// 16711680, which is 255 * 65536.
struct ColourRow {
    const char* name;
    uint32_t value;
};
constexpr std::array<ColourRow, 12> Colours{{{"Rosso", 255},
                                             {"Bordeaux", 8388800},
                                             {"Magenta", 16711935},
                                             {"Verde scuro", 32768},
                                             {"Verde oliva", 8421376},
                                             {"Grigio chiaro", 12632256},
                                             {"Grigio medio", 8421504},
                                             {"Grigio scuro", 4210752},
                                             {"Azzurro scuro", 16760832},
                                             {"Blu", 16711680},
                                             {"Arancio scuro", 39935},
                                             {"Oro", 55260}}};

// Width and length stay as text so that a style block repeats them digit for digit; SlotLineWidth
// converts the width when a number is needed.
struct LineRow {
    const char* name;
    bool dashed;
    const char* width;
    const char* length;
};
constexpr std::array<LineRow, 10> Lines{{{"Continua 00", false, "+0.0000", "+1"},
                                         {"Continua 01", false, "+0.0050", "+1"},
                                         {"Continua 03", false, "+0.0150", "+1"},
                                         {"Continua 05", false, "+0.0250", "+1"},
                                         {"Continua X0", false, "+0.0000", "+1"},
                                         {"Tratteggiata 00", true, "+0.0000", "+0.100"},
                                         {"Tratteggiata 01", true, "+0.0050", "+0.100"},
                                         {"Tratteggiata 02", true, "+0.0100", "+0.003"},
                                         {"Tratteggiata X0", true, "+0.0000", "+0.003"},
                                         {"Tratteggiata X1", true, "+0.0000", "+0.003"}}};

struct TextRow {
    const char* name;
    const char* type;
    const char* height;
    const char* bold;
    const char* font;
};
constexpr std::array<TextRow, 7> Texts{{{"StileTesto_01", "4", "+0.300", "70", "Times New Roman"},
                                        {"StileTesto_02", "4", "+0.400", "80", "Times New Roman"},
                                        {"StileTesto_03", "4", "+0.500", "70", "Times New Roman"},
                                        {"StileTesto_04", "5", "+0.400", "70", "Times New Roman"},
                                        {"StileTesto_05", "0", "+0.400", "70", "Times New Roman"},
                                        {"StileTesto_06", "4", "+0.250", "60", "Verdana"},
                                        {"StileTesto_01", "4", "+0.100", "70", "Times New Roman"}}};

// The type is padded to two characters, and the blank goes into the block with it. StyleNumber
// would return 0 for such a padded value, as it skips no blanks.
struct PointRow {
    const char* name;
    const char* diameter;
    const char* type;
};
constexpr std::array<PointRow, 5> Points{{{"Armature", "+0.150", " 4"},
                                          {"StilePunto_02", "+0.030", "13"},
                                          {"StilePunto_03", "+0.030", " 9"},
                                          {"StilePunto_04", "+0.003", " 4"},
                                          {"StilePunto_05", "+0.006", "10"}}};

constexpr std::array<const char*, 2> DimensionNames{"Quote trave", "Quote sezioni"};
constexpr const char* DimensionTick = "+0.15";
constexpr const char* DimensionLinesBefore = "..TY 10..MD 1..L1 7..L3 100..L4 100..L5 100..L8 "
                                             "255..L9 255";
// Goes between the two runs of fields around it, and only for the first dimension style.
constexpr const char* DimensionFirstOnly = "..T1 0";
constexpr const char* DimensionLinesAfter = "..T2 1..T3 1..T4 15..T5 15..T8 75..T9 100..Tb 60.."
                                            "Tc 100..Te 60..Tf 100..Th 40..Ti 100..Tk 32640..Tl "
                                            "32640";
// These groups are the same for both dimension styles. The unit group follows them and is the one
// group that depends on the style.
constexpr std::array<const char*, 6> DimensionGroupsBeforeUnits{
    "..<<..SG..HK 1..M1 1..ME 3..L2 100..L3 100..C1 255..C2 255..R2 80..>>",
    "..<<..SG..HK 2..M1 1..M2 3..ME 3..L2 100..L3 100..C1 255..C2 255..R1 80..R2 80..>>",
    "..<<..SG..HK 3..M2 3..ME 3..L2 100..L3 100..C1 255..C2 255..R1 80..>>",
    "..<<..MK..HK 1..TY 4..MD 7..D1 100..D2 40..D3 80..D4 10..C1 16711680..C2 16711680..>>",
    "..<<..MK..HK 2..TY 4..MD 7..D1 100..D2 40..D3 80..D4 10..C1 16711680..C2 16711680..>>",
    "..<<..ST..TY 4..MD 3..hc +0.25..BC 60..PB 100..NF Times New Roman..>>"};
// The length a shown unit stands for, in drawing units: the beam's dimensions are centimetres
// of the drawing; a cross section drawn at 2.5 times its size shows its own centimetres.
constexpr std::array<const char*, 2> DimensionUnitLengths{"+0.01", "+2.5E-02"};
// Indexed by the same row as DimensionNames and DimensionUnitLengths, so the three arrays must
// keep equal length and order.
constexpr std::array<const char*, 2> DimensionUnitsAfter{"..CU 2..FM 1..NA cm..NU centimetri..>>",
                                                         "..CU 5..FM 1..>>"};
constexpr const char* DimensionAngles = "..<<..UA..ms +1..CU 1..DS 1..ND 4..NA rad..>>";

constexpr const char* FillMain = "..dm +0.1..MD 1";
constexpr const char* FillGroup = "..<<..LF..HK 1..TY 1..MD 9..NI 1..NL 1..fc +1..py +1..>>";

// The slot's row of a table of count rows: slots beyond the table take the first.
std::size_t rowOf(int32_t slot, std::size_t count) {
    // Slot 1 is row 0. Slot 0, which StyleSlot returns for no pen, negative slots and slots past
    // the end also give row 0, so the result is a valid index for any table that is not empty.
    return slot >= 1 && static_cast<std::size_t>(slot) <= count ? static_cast<std::size_t>(slot - 1)
                                                                : 0;
}

std::string head(Family family, const char* name) {
    return std::string("STYLE..") + std::string(FamilyName(family)) + "..HM 1..HS ???..NS " + name;
}

} // namespace

// Gives each family a range of 20 handles: family value 1 starts at 1, value 2 at 21, value 6 at
// 101. The longest table here has 12 rows, so slots fit their range; a table of more than 20 would
// run into the next family's.
int32_t HandleBase(Family family) {
    return 1 + 20 * (static_cast<int32_t>(family) - 1);
}

// Indexed by the enumerator's value less one, so the order here and in FamilyName has to follow
// the values of Family, which start at 1. These are the keys under which the intermediate reader
// looks up an entity's colour and style.
std::string_view ReferenceKey(Family family) {
    constexpr std::array<std::string_view, FamilyCount> keys{"HC", "HL", "HT", "HQ", "HF", "HP"};
    return keys[static_cast<std::size_t>(family) - 1];
}

std::string_view FamilyName(Family family) {
    constexpr std::array<std::string_view, FamilyCount> names{"COLOR",     "LINE", "TEXT",
                                                              "DIMENSION", "FILL", "POINT"};
    return names[static_cast<std::size_t>(family) - 1];
}

bool IsBeamDrawingKind(int32_t kind) {
    return kind >= 200 && kind <= 203;
}

// The long kinds such as 200200 are listed singly and do not fall into the beam range of 200 to
// 203.
bool IsDiagramKind(int32_t kind) {
    return kind == 116 || kind == 120 || kind == 121 || kind == 123 || kind == 200200 ||
           kind == 200300 || kind == 200500;
}

// Resolves a pen in two steps: the graphic kind selects a table, then the pen selects a slot in
// it. Colour pen 24 gives slot 10 for kind 200, slot 7 for kinds 103 and 116, and slot 1 for a
// kind that belongs to no group.
int32_t StyleSlot(int32_t pen, Family family, int32_t kind) {
    // 0 keeps "no pen" apart from slot 1, which an unlisted pen gets. The row lookups treat both
    // as the first row, so a caller that cares must test for 0 itself.
    if (pen <= 0) {
        return 0;
    }
    const bool beam = IsBeamDrawingKind(kind);
    switch (family) {
    case Family::Colour:
        if (beam) {
            return lookUp(BeamColours, pen);
        }
        if (kind == SectionKind) {
            return lookUp(SectionColours, pen);
        }
        return IsDiagramKind(kind) ? lookUp(DiagramColours, pen) : 1;
    case Family::Line:
        return beam ? lookUp(BeamLines, pen) : 1;
    case Family::Text:
        if (beam) {
            return lookUp(BeamTexts, pen);
        }
        // In a section the pen's number makes no difference to a text, as long as it is positive.
        return kind == SectionKind ? SectionTextSlot : 1;
    case Family::Dimension:
        return beam ? lookUp(BeamDimensions, pen) : 1;
    case Family::Fill:
    case Family::Point:
        return 1;
    }
    return 1;
}

std::vector<std::string> StyleBlockTexts(Family family, int32_t slot) {
    switch (family) {
    case Family::Colour: {
        const ColourRow& row = Colours[rowOf(slot, Colours.size())];
        const std::string value = std::to_string(row.value);
        return {head(family, row.name) + "..C1 " + value + "..C2 " + value};
    }
    case Family::Line: {
        const LineRow& row = Lines[rowOf(slot, Lines.size())];
        std::string text = head(family, row.name) + (row.dashed ? "..TY 2" : "..TY 1") +
                           "..MD 25..sp " + row.width + "..lc " + row.length;
        // Only dashed lines carry the P1 and P2 fields; a continuous line's block ends with its
        // length.
        if (row.dashed) {
            text += "..P1 120..P2 80";
        }
        return {text};
    }
    case Family::Text: {
        const TextRow& row = Texts[rowOf(slot, Texts.size())];
        return {head(family, row.name) + "..TY " + row.type + "..MD 3..hc " + row.height + "..BC " +
                row.bold + "..PB 100..NF " + row.font};
    }
    case Family::Dimension: {
        // One row number picks the name, the extra field and the unit group, so they cannot come
        // from different styles.
        const std::size_t row = rowOf(slot, DimensionNames.size());
        std::vector<std::string> texts{head(family, DimensionNames[row]) + "..dm " + DimensionTick +
                                       DimensionLinesBefore + (row == 0 ? DimensionFirstOnly : "") +
                                       DimensionLinesAfter};
        texts.insert(texts.end(), DimensionGroupsBeforeUnits.begin(),
                     DimensionGroupsBeforeUnits.end());
        texts.emplace_back(std::string("..<<..UL..ms ") + DimensionUnitLengths[row] +
                           DimensionUnitsAfter[row]);
        texts.emplace_back(DimensionAngles);
        return texts;
    }
    case Family::Fill:
        return {head(family, "StileFill_01") + FillMain, FillGroup};
    case Family::Point: {
        const PointRow& row = Points[rowOf(slot, Points.size())];
        return {head(family, row.name) + "..dm " + row.diameter + "..TY " + row.type +
                "..MD 3..F1 50..F2 100"};
    }
    }
    return {};
}

// This and the accessors below go through rowOf as the block texts do, so a slot shows the same
// row on screen and in an export, the fallback to the first row included.
uint32_t SlotColour(int32_t slot) {
    return Colours[rowOf(slot, Colours.size())].value;
}

bool SlotDashed(int32_t lineSlot) {
    return Lines[rowOf(lineSlot, Lines.size())].dashed;
}

double SlotLineWidth(int32_t lineSlot) {
    return StyleNumber(Lines[rowOf(lineSlot, Lines.size())].width);
}

// PenEntityBounds scales this height by the text's size to get its box, so a changed row height
// also moves the bounds of drawings.
double SlotTextHeight(int32_t textSlot) {
    return StyleNumber(Texts[rowOf(textSlot, Texts.size())].height);
}

double SlotPointDiameter(int32_t pointSlot) {
    return StyleNumber(Points[rowOf(pointSlot, Points.size())].diameter);
}

// Both dimension styles share one tick, hence the unused slot; the result is 0.15 for any
// argument.
double DimensionTickSize(int32_t /*dimensionSlot*/) {
    return StyleNumber(DimensionTick);
}

// Dividing a distance by this gives the figure to show: 0.5 is 50 units in slot 1 (0.01) but 20 in
// slot 2 (0.025).
double DimensionUnitLength(int32_t dimensionSlot) {
    return StyleNumber(DimensionUnitLengths[rowOf(dimensionSlot, DimensionUnitLengths.size())]);
}

// The slot here is a window's, not a style's. Slots 5 to 7 and others not listed give kind 0, for
// which StyleSlot uses no pen table, so positive pens get slot 1 in every family.
int32_t KindOfSlot(int32_t windowSlot) {
    constexpr std::array<std::pair<int32_t, int32_t>, 12> bySlot{{{1, 200},
                                                                  {2, 201},
                                                                  {3, 202},
                                                                  {4, 203},
                                                                  {8, 103},
                                                                  {9, 116},
                                                                  {10, 120},
                                                                  {11, 121},
                                                                  {12, 123},
                                                                  {13, 200200},
                                                                  {14, 200300},
                                                                  {15, 200500}}};
    for (const auto& [slot, kind] : bySlot) {
        if (slot == windowSlot) {
            return kind;
        }
    }
    return 0;
}

// Reads table values such as "+0.300" or "+2.5E-02", the latter as 0.025. from_chars ignores the
// locale, so the decimal point is read the same on every machine, but it rejects a plus sign,
// which is therefore removed first.
double StyleNumber(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The text must be used up to its end; trailing characters, like an empty text, give 0 with no
    // other sign of failure. A mistyped table value would thus show up as a zero width or height.
    return error == std::errc() && end == text.data() + text.size() ? value : 0.0;
}

} // namespace ruv::drawstyle
