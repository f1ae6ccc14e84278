// The settings pages. Rows are copied out of and into the row buffer whole, since they are
// packed bytes; every range check is written so that a value that is not a number fails it.
#include "input/CalcSettings.h"

#include "core/DialogServices.h"
#include "core/Regions.h"
#include "input/InputProtocol.h"
#include "model/CaptionCodes.h"
#include "model/CheckRegistry.h"
#include "model/Materials.h"
#include "model/SectionGeometry.h"
#include "model/TableIds.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace ruv {

namespace {

namespace text {
// Blank is a caption rather than a finding, and UniformLoadsOn goes to a message box; the other
// ids are passed to AddError by the checks. Several share a name with a model type or field, such
// as ConcreteLaw and BeamType, so they need the text:: prefix.
constexpr int32_t Blank = textcode::Blank;
constexpr int32_t WrongMethod = 14004;
constexpr int32_t WrongAnalysis = 14005;
constexpr int32_t WrongCombination = 14008;
constexpr int32_t ReductionNonLinear = 14006;
constexpr int32_t CotTheta = 14120;
constexpr int32_t CotThetaMode = 14121;
constexpr int32_t WebStrength = 14119;
constexpr int32_t ReductionCoeff = 14300;
constexpr int32_t GuardEnd = 14303;
constexpr int32_t GuardInner = 14304;
constexpr int32_t UnitWeight = 14071;
constexpr int32_t UniformLoadsOn = 11038;
constexpr int32_t PrintStations = 14151;
constexpr int32_t Scales = 14010;
constexpr int32_t ConcreteLaw = 17462;
constexpr int32_t SteelLaw = 17463;
constexpr int32_t MaterialCoefficients = 17464;
constexpr int32_t BarCover = 17465;
constexpr int32_t PermanentLoad = 14072;
constexpr int32_t VariableLoad = 14073;
constexpr int32_t BeamType = 14081;
} // namespace text

// Control words for the buttons: Check is a box of its own, First opens a radio group and Next
// continues it. A page with two groups in a row therefore needs a new First where the second
// begins.
constexpr int32_t Shown = 502;
constexpr int32_t Check = 501;
constexpr int32_t First = 511;
constexpr int32_t Next = 512;

// The uniform-loads state when the settings wizard began; belongs to the open document.
int32_t& uniformLoadsAtStart() {
    // Written when InputICTRAVE starts and read by ControlICTRAVE, which may run from a page
    // callback, so the value has to outlive both calls.
    static int32_t state = 0;
    return state;
}
// InstallCalcSettings registers this as a document reset. Without it the value left by one
// document's wizard would decide whether the next document gets the uniform-loads warning.
void resetUniformLoadsAtStart() {
    uniformLoadsAtStart() = 0;
}

// Hands out a reference, so a write through it changes the open document at once. Code that needs
// the old values must take a copy, as InputICTRAVE does.
DocumentBlock& block() {
    return Document().block;
}

// The page's heading words, zeroed first for a new page.
void startPage(InputDescriptor& d, int32_t caption, int32_t page, int32_t rowSize,
               std::initializer_list<int32_t> titles) {
    // Zeroing comes first because the words set below are only some of the descriptor; items and
    // titles of an earlier page would otherwise remain.
    d.fill(0);
    d[inputword::CaptionId] = caption;
    d[inputword::PageId] = page;
    // Each page here edits one record, so there is a single row. Its RowSize must equal the bytes
    // of the row struct that the matching copy function reads and writes.
    d[inputword::RowCount] = 1;
    d[inputword::RowSize] = rowSize;
    int32_t t = 0;
    for (const int32_t title : titles) {
        // Titles fill consecutive words from TitleIds on, and t ends as their count; an empty list
        // leaves the count at zero.
        d[static_cast<std::size_t>(inputword::TitleIds + t++)] = title;
    }
    d[inputword::TitleCount] = t;
}

// A text line has width and cell size 0, so it takes no room in the row. Adding or removing one
// moves the item numbers but not the fields of the row struct.
void line(InputDescriptor& d, int32_t item, int32_t caption) {
    SetItem(d, item, {caption, text::Blank, 0, CellType::Text16, 0, 0, 0});
}
// A button takes one 4-byte word of the row. Its place among the cells must match the position of
// its word in the row struct.
void button(InputDescriptor& d, int32_t item, int32_t caption, int32_t help, int32_t control) {
    SetItem(d, item, {caption, help, 1, CellType::Bool32, 4, 0, control});
}
// A number takes 8 bytes of the row, matching a double in the row struct.
void real(InputDescriptor& d, int32_t item, int32_t caption, int32_t help, int32_t width,
          int32_t unit, int32_t control) {
    SetItem(d, item, {caption, help, width, CellType::Real64, 8, unit, control});
}
void itemCount(InputDescriptor& d, int32_t count) {
    d[inputword::ItemCount] = count;
}

// A radio group (or a group of exclusive boxes) standing for values: mode 1 sets the word of
// the current value, mode 2 takes the value of the first word set (0 when none is).
template <std::size_t N>
void copyChoice(int32_t mode, int32_t* words, const std::array<int32_t, N>& values,
                int32_t& field) {
    // A field that holds none of the listed values leaves every word at 0, so the page opens with
    // nothing chosen. With values {1, 2}, a field of 2 gives the words 0, 1.
    if (mode == 1) {
        for (std::size_t k = 0; k < N; ++k) {
            words[k] = field == values[k] ? 1 : 0;
        }
        return;
    }
    // Clearing first means a row with no word set stores 0. For the groups built on {1, 2}, and
    // for the two material laws, 0 is not a listed value, so the check then reports it. For the
    // beam type 0 is itself a listed value.
    field = 0;
    for (std::size_t k = 0; k < N; ++k) {
        if (words[k] == 1) {
            field = values[k];
            return;
        }
    }
}
// The word is carried over as it stands in both directions, with no reduction to 0 or 1.
void copyFlag(int32_t mode, int32_t& word, int32_t& field) {
    if (mode == 1) {
        word = field;
    } else {
        field = word;
    }
}
void copyReal(int32_t mode, double& value, double& field) {
    if (mode == 1) {
        value = field;
    } else {
        field = value;
    }
}

// Both ends belong to the range. Comparisons with a NaN are false, so it falls outside any range;
// testing for value < low or value > high instead would let it through.
bool within(double value, double low, double high) {
    return value >= low && value <= high;
}

// ---- the settings wizard ---------------------------------------------------------------

struct WizardRow {
    // Two words each for method, analysis and combination, then seven flags: 13 words, or the 52
    // bytes that InputICTRAVE_Mask gives as row size. The order is that of the page's buttons,
    // with the text lines left out.
    int32_t words[13];
};
struct ShearRow {
    double cotTheta;
    // The two words sit between the doubles and together fill 8 bytes, so the struct has no
    // padding and its fields follow the page's cells exactly.
    int32_t mode[2];
    double webStrength;
};
struct CoefficientRow {
    double reduction;
    double guardEnd;
    double guardInner;
};
// Rows are copied as whole structs, so padding or an added field would shift the cells. The value
// 24 is repeated in the startPage calls for these two pages, and both places must change together.
static_assert(sizeof(ShearRow) == 24 && sizeof(CoefficientRow) == 24);

constexpr std::array<int32_t, 2> OneTwo = {1, 2};

// Items that depend on other settings are shown but not editable, and what they stand for is
// cleared, in this order.
void buildWizardPage(InputDescriptor& d) {
    DocumentBlock& b = block();
    // Indexed by item number, so element 0 stays unused and the entries for text lines stay 0.
    std::array<int32_t, 19> control{};
    control[2] = First;
    control[3] = Next;
    control[5] = Check;
    control[6] = Shown;
    control[8] = First;
    control[9] = Next;
    for (int32_t item : {11, 12, 13, 14, 16, 17, 18}) {
        control[static_cast<std::size_t>(item)] = Check;
    }
    // Not just a matter of display: the block itself is changed while the page is being built.
    // This is why InputICTRAVE keeps a copy of the block from before the first page.
    if (b.CalcMethod == 1) {
        control[14] = Shown;
        b.ShearMomentShift = 0;
    }
    // This must come before the test of SupportMomentReduction further down, which then sees the
    // value cleared here. Going from analysis 1 to 2 with the reduction on clears both the
    // reduction and its assigned coefficient in one pass.
    if (b.AnalysisKind == 2) {
        control[12] = Shown;
        control[17] = Shown;
        b.SupportMomentReduction = 0;
        b.ReductionCoeffAssigned = 0;
    }
    if (b.CombinationKind == 2) {
        control[18] = Shown;
        b.UniformLoads = 0;
    }
    // The assigned coefficients mean something only while guard moments are on, so the flag falls
    // with them and coefficient page fields follow it through GuardCoeffAssigned.
    if (b.GuardMoments == 0) {
        control[16] = Shown;
        b.GuardCoeffAssigned = 0;
    }
    // Also covers a reduction that is off under linear analysis, a case the AnalysisKind test
    // above does not touch.
    if (b.SupportMomentReduction == 0) {
        control[17] = Shown;
        b.ReductionCoeffAssigned = 0;
    }
    // Caption, help and control share the item number as index. Inserting an item means shifting
    // all three arrays, the item numbers in the control assignments, the loop limit, the item
    // count and, for a button, WizardRow.
    constexpr std::array<int32_t, 19> caption = {0,
                                                 60001,
                                                 captioncode::AllowableStresses,
                                                 captioncode::LimitStates,
                                                 60002,
                                                 captioncode::LinearAnalysis,
                                                 captioncode::NonLinearAnalysis,
                                                 60003,
                                                 captioncode::CombineBySpan,
                                                 captioncode::UserCombinations,
                                                 60004,
                                                 captioncode::GuardMoments,
                                                 captioncode::SupportMomentReduction,
                                                 captioncode::SupportSmoothing,
                                                 captioncode::ShearMomentShift,
                                                 60004,
                                                 60005,
                                                 60006,
                                                 60007};
    constexpr std::array<int32_t, 19> help = {0,     0,     13001, 13002, 0,     13003, 13004,
                                              0,     13005, 13006, 0,     13010, 13011, 13012,
                                              13013, 0,     13014, 13015, 13016};
    for (int32_t item = 1; item <= 18; ++item) {
        const auto i = static_cast<std::size_t>(item);
        // A help id of 0 marks a text line. Items 1, 4, 7, 10 and 15 are such lines, which leaves
        // 13 buttons for the 13 words of WizardRow.
        if (help[i] == 0) {
            line(d, item, caption[i]);
        } else {
            button(d, item, caption[i], help[i], control[i]);
        }
    }
    itemCount(d, 18);
}

// The cells in order are a real, two radio words and a real. The text line between the radios and
// the last real takes no bytes, so ShearRow has no field for it.
void buildShearPage(InputDescriptor& d) {
    real(d, 1, 60010, text::Blank, 10, -1200, 0);
    button(d, 2, 60011, text::Blank, First);
    button(d, 3, 60012, text::Blank, Next);
    line(d, 4, 60013);
    real(d, 5, 60014, text::Blank, 10, -1200, 0);
    itemCount(d, 5);
}

void buildCoefficientPage(InputDescriptor& d) {
    const DocumentBlock& b = block();
    // The control word depends on the flag set on the wizard's first page, so this page has to be
    // built after that page has been copied back.
    const int32_t reduction = b.ReductionCoeffAssigned == 1 ? 101 : 300;
    // One flag governs both guard coefficients, so items 4 and 5 get the same control word.
    const int32_t guard = b.GuardCoeffAssigned == 1 ? 101 : 300;
    line(d, 1, 60015);
    real(d, 2, 60016, text::Blank, 12, -1200, reduction);
    line(d, 3, 60017);
    real(d, 4, 60018, text::Blank, 12, -1200, guard);
    real(d, 5, 60019, text::Blank, 12, -1200, guard);
    itemCount(d, 5);
}

void buildUnitWeightPage(InputDescriptor& d) {
    real(d, 1, captioncode::BeamUnitWeight, 13309, 12, 1405, 0);
    itemCount(d, 1);
}

void copyWizardPage(InputDescriptor& d, int32_t mode) {
    DocumentBlock& b = block();
    // For mode 1 the row starts zeroed and is written out at the end; for mode 2 it is read whole
    // first and the block is filled from it.
    auto row = mode == 1 ? WizardRow{} : ReadPageRow<WizardRow>(d);
    int32_t* w = row.words;
    // Copy out and back, since the fields are packed.
    int32_t method = b.CalcMethod, analysis = b.AnalysisKind, combination = b.CombinationKind;
    // The order must match the last seven buttons of the page and the assignments at the end of
    // this function. The row holds the two coefficient flags before UniformLoads because items 16
    // and 17 come before item 18.
    std::array<int32_t, 7> flags = {
        b.GuardMoments,       b.SupportMomentReduction, b.SupportSmoothing, b.ShearMomentShift,
        b.GuardCoeffAssigned, b.ReductionCoeffAssigned, b.UniformLoads};
    copyChoice(mode, w, OneTwo, method);
    copyChoice(mode, w + 2, OneTwo, analysis);
    copyChoice(mode, w + 4, OneTwo, combination);
    for (std::size_t k = 0; k < flags.size(); ++k) {
        // The three pairs take words 0 to 5, so the flags start at word 6 and the last one lands
        // in word 12.
        copyFlag(mode, w[6 + k], flags[k]);
    }
    if (mode == 1) {
        WritePageRow(d, row);
        return;
    }
    // Nothing is stored until the whole row has been decoded. Settings that exclude each other may
    // be stored together here; buildWizardPage clears them on its next run and checkWizardPage
    // reports one such pair.
    b.CalcMethod = method;
    b.AnalysisKind = analysis;
    b.CombinationKind = combination;
    b.GuardMoments = flags[0];
    b.SupportMomentReduction = flags[1];
    b.SupportSmoothing = flags[2];
    b.ShearMomentShift = flags[3];
    b.GuardCoeffAssigned = flags[4];
    b.ReductionCoeffAssigned = flags[5];
    b.UniformLoads = flags[6];
}

void copyShearPage(InputDescriptor& d, int32_t mode) {
    DocumentBlock& b = block();
    // The helpers take references, so they work on this local row and on local copies of the
    // packed fields, never on the block directly.
    ShearRow row = mode == 1 ? ShearRow{} : ReadPageRow<ShearRow>(d);
    double cot = b.CotTheta, web = b.WebStrengthRatio;
    int32_t cotMode = b.CotThetaMode;
    copyReal(mode, row.cotTheta, cot);
    copyChoice(mode, row.mode, OneTwo, cotMode);
    copyReal(mode, row.webStrength, web);
    if (mode == 1) {
        WritePageRow(d, row);
        return;
    }
    b.CotTheta = cot;
    b.CotThetaMode = cotMode;
    b.WebStrengthRatio = web;
}

void copyCoefficientPage(InputDescriptor& d, int32_t mode) {
    DocumentBlock& b = block();
    if (mode == 1) {
        // The initialiser order is the cell order of the page: reduction, end guard, inner guard.
        // All three are doubles, so a swap would compile and silently exchange the values.
        WritePageRow(d, CoefficientRow{b.ReductionCoeff, b.GuardCoeffEnd, b.GuardCoeffInner});
        return;
    }
    const auto row = ReadPageRow<CoefficientRow>(d);
    b.ReductionCoeff = row.reduction;
    b.GuardCoeffEnd = row.guardEnd;
    b.GuardCoeffInner = row.guardInner;
}

void copyUnitWeightPage(InputDescriptor& d, int32_t mode) {
    DocumentBlock& b = block();
    if (mode == 1) {
        // The braces make a plain double from the packed field, so the row is a single 8-byte
        // value, as the page's row size says.
        WritePageRow(d, double{b.BeamUnitWeight});
    } else {
        b.BeamUnitWeight = ReadPageRow<double>(d);
    }
}

void checkWizardPage(MessageList& list) {
    const DocumentBlock& b = block();
    if (b.CalcMethod != 1 && b.CalcMethod != 2) {
        AddError(list, text::WrongMethod);
    }
    if (b.AnalysisKind != 1 && b.AnalysisKind != 2) {
        AddError(list, text::WrongAnalysis);
    }
    if (b.CombinationKind != 1 && b.CombinationKind != 2) {
        AddError(list, text::WrongCombination);
    }
    // Building the page removes this pair, but the block can still hold it between a copy back and
    // the next build, or when the values come from a document.
    if (b.AnalysisKind == 2 && b.SupportMomentReduction == 1) {
        AddError(list, text::ReductionNonLinear);
    }
}

void checkShearPage(MessageList& list) {
    const DocumentBlock& b = block();
    // The bounds lie slightly outside 1 and 2.5 so that those values, typed or converted with a
    // small rounding error, still pass; 2.6 is refused.
    if (!within(b.CotTheta, 0.99999, 2.50001)) {
        AddError(list, text::CotTheta);
    }
    if (b.CotThetaMode != 1 && b.CotThetaMode != 2) {
        AddError(list, text::CotThetaMode);
    }
    if (!within(b.WebStrengthRatio, 0.1, 1.0001)) {
        AddError(list, text::WebStrength);
    }
}

void checkCoefficientPage(MessageList& list) {
    const DocumentBlock& b = block();
    // No margin is needed here, since 0, 0.25, 8 and 24 are exact in binary. A reduction of 0.25
    // passes and 0.3 is reported.
    if (!within(b.ReductionCoeff, 0.0, 0.25)) {
        AddError(list, text::ReductionCoeff);
    }
    if (!within(b.GuardCoeffEnd, 8.0, 24.0)) {
        AddError(list, text::GuardEnd);
    }
    if (!within(b.GuardCoeffInner, 8.0, 24.0)) {
        AddError(list, text::GuardInner);
    }
}

void checkUnitWeightPage(MessageList& list) {
    // Negating the >= comparison reports a NaN as well as a negative weight; a test for < 0.0
    // would miss the NaN. Zero is accepted.
    if (!(block().BeamUnitWeight >= 0.0)) {
        AddError(list, text::UnitWeight);
    }
}

// This order is the order of the wizard's pages, and the index that RunWizard passes to the
// callbacks is a position in this array. ControlICTRAVE walks the same array when it checks
// everything.
constexpr std::array<int32_t, 4> WizardPageIds = {tableid::CalcSettings, settingspage::ShearCheck,
                                                  settingspage::Coefficients,
                                                  settingspage::UnitWeight};

// ---- the option pages ------------------------------------------------------------------

constexpr std::array<int32_t, 7> StationSteps = {40, 20, 16, 8, 4, 2, 1};
// Deliberately absent from StationSteps: ControlOPZ looks the stored step up there, so a page with
// no choice is reported instead of passing as a real step.
constexpr int32_t NoStationStep = 5; // what a page with no radio set stores

struct StationRow {
    int32_t words[7];
};
struct ScaleRow {
    double scales[3];
};
struct PairRow {
    int32_t words[2];
};

int32_t optionsPage(const InputDescriptor& d) {
    return d[inputword::PageId];
}

} // namespace

void InputICTRAVE_Mask(InputDescriptor& descriptor, int32_t page) {
    // Read before any startPage call, which would zero the descriptor. With page 0 the heading
    // words stay as they are and only the items are built again, which brings their control words
    // in line with the current settings.
    const int32_t shown = page != 0 ? page : descriptor[inputword::PageId];
    if (page != 0) {
        switch (page) {
        case tableid::CalcSettings:
            // The row sizes in this switch are the sizes of the row types: 13 words give 52,
            // ShearRow and CoefficientRow 24 each, and one double 8.
            startPage(descriptor, tableid::CalcSettings, page, 52, {});
            break;
        case settingspage::ShearCheck:
            startPage(descriptor, tableid::CalcSettings, page, 24,
                      {settingspage::ShearCheck, text::Blank, 11311});
            break;
        case settingspage::Coefficients:
            startPage(descriptor, tableid::CalcSettings, page, 24, {settingspage::Coefficients});
            break;
        case settingspage::UnitWeight:
            startPage(descriptor, tableid::CalcSettings, page, 8, {text::Blank});
            break;
        default:
            FatalStop("InputICTRAVE_Mask");
        }
    }
    switch (shown) {
    case tableid::CalcSettings:
        buildWizardPage(descriptor);
        break;
    case settingspage::ShearCheck:
        buildShearPage(descriptor);
        break;
    case settingspage::Coefficients:
        buildCoefficientPage(descriptor);
        break;
    case settingspage::UnitWeight:
        buildUnitWeightPage(descriptor);
        break;
    default:
        FatalStop("InputICTRAVE_Mask");
    }
}

// The page comes from the descriptor, so a descriptor must have been through InputICTRAVE_Mask
// before its rows can be copied.
void InputICTRAVE_Copy(InputDescriptor& descriptor, int32_t mode) {
    switch (descriptor[inputword::PageId]) {
    case tableid::CalcSettings:
        copyWizardPage(descriptor, mode);
        break;
    case settingspage::ShearCheck:
        copyShearPage(descriptor, mode);
        break;
    case settingspage::Coefficients:
        copyCoefficientPage(descriptor, mode);
        break;
    case settingspage::UnitWeight:
        copyUnitWeightPage(descriptor, mode);
        break;
    default:
        FatalStop("InputICTRAVE_Copy");
    }
}

void InputICTRAVE(int32_t& answer) {
    // Taken before the first page is built, because building that page may itself clear
    // UniformLoads.
    uniformLoadsAtStart() = block().UniformLoads;
    // The whole block as it was: building the first page already clears the settings that
    // depend on others, so copies of the built pages would not bring them back.
    const DocumentBlock before = block();
    WizardPages pages;
    pages.size = [] { return static_cast<int32_t>(WizardPageIds.size()); };
    // Reads the block on each call, so the answer follows the method last stored by close: with
    // CalcMethod 1 the shear page drops out, with 2 it takes part.
    pages.applies = [](int32_t index) {
        return WizardPageIds[static_cast<std::size_t>(index)] != settingspage::ShearCheck ||
               block().CalcMethod == 2;
    };
    pages.isMask = [](int32_t) { return false; };
    pages.open = [](InputDescriptor& d, int32_t index) {
        // The page is built first because the row allocation needs the row size in its heading.
        // InputICTRAVE_Copy is handed over so that the new row can be filled from the block.
        InputICTRAVE_Mask(d, WizardPageIds[static_cast<std::size_t>(index)]);
        AllocatePageRows(d, InputICTRAVE_Copy);
    };
    pages.close = [](InputDescriptor& d, int32_t) { InputICTRAVE_Copy(d, 2); };
    answer = RunWizard(pages, "InputICTRAVE");
    // Any answer other than 1 puts back the whole block, including settings cleared while pages
    // were built and values stored by pages already closed.
    if (answer == 1) {
        block().SettingsConfirmed = 1;
    } else {
        block() = before;
    }
}

void ControlICTRAVE(MessageList& list, int32_t page) {
    const auto checkPage = [&list](int32_t id) {
        switch (id) {
        case tableid::CalcSettings:
            checkWizardPage(list);
            break;
        case settingspage::ShearCheck:
            checkShearPage(list);
            break;
        case settingspage::Coefficients:
            checkCoefficientPage(list);
            break;
        case settingspage::UnitWeight:
            checkUnitWeightPage(list);
            break;
        default:
            break;
        }
    };
    if (page == 0) {
        // Goes through all four pages whatever the method, and returns before the message box, so
        // checking the whole table adds findings without showing a box.
        for (const int32_t id : WizardPageIds) {
            checkPage(id);
        }
        return;
    }
    checkPage(page);
    // Warns only when the loads went from off to on since the wizard began: 0 at the start and 1
    // now shows the box, 1 and 1 does not. It comes after the findings of the page are in the
    // list.
    if (page == tableid::CalcSettings && block().UniformLoads == 1 && uniformLoadsAtStart() == 0) {
        MessageBoxText(text::UniformLoadsOn, msg::BoxWarning);
    }
}

// ---- stress-strain laws ------------------------------------------------------------------

void InputCurMat_Mask(InputDescriptor& descriptor) {
    // The page id is 0 because this table has a single page. The row is five words, three for the
    // concrete laws and two for the steel laws, hence 20 bytes.
    startPage(descriptor, tableid::MaterialLaws, 0, 20, {});
    line(descriptor, 1, 60021);
    button(descriptor, 2, ConcreteLawCaption(ConcreteLaw::ParabolaRectangle), 17424, First);
    button(descriptor, 3, ConcreteLawCaption(ConcreteLaw::ParabolaRectangleExponent), 17425, Next);
    button(descriptor, 4, ConcreteLawCaption(ConcreteLaw::TriangleRectangle), 17426, Next);
    line(descriptor, 5, 60022);
    button(descriptor, 6, SteelLawCaption(SteelLaw::HorizontalTop), 17428, First);
    button(descriptor, 7, SteelLawCaption(SteelLaw::InclinedTop), 17429, Next);
    itemCount(descriptor, 7);
}

void InputCurMat_Copy(InputDescriptor& descriptor, int32_t mode) {
    DocumentBlock& b = block();
    struct Row {
        int32_t words[5];
    };
    Row row = mode == 1 ? Row{} : ReadPageRow<Row>(descriptor);
    int32_t concrete = b.ConcreteLaw, steel = b.SteelLaw;
    copyChoice(mode, row.words, std::array<int32_t, 3>{101, 102, 103}, concrete);
    // The steel group starts at word 3, after the three concrete words. If words 0 and 4 are set,
    // the block receives 101 and 402.
    copyChoice(mode, row.words + 3, std::array<int32_t, 2>{401, 402}, steel);
    if (mode == 1) {
        WritePageRow(descriptor, row);
    } else if (mode == 2) {
        b.ConcreteLaw = concrete;
        b.SteelLaw = steel;
    }
}

void InputCurMat(int32_t& answer) {
    InputDescriptor d{};
    InputCurMat_Mask(d);
    answer = RunSimplePage(d, false, InputCurMat_Copy, "InputCurMat");
}

void ControlCurMat(MessageList& list) {
    const DocumentBlock& b = block();
    // Radio groups left empty store 0, which lies outside both sets and is therefore reported.
    if (b.ConcreteLaw < 101 || b.ConcreteLaw > 103) {
        AddError(list, text::ConcreteLaw);
    }
    if (b.SteelLaw != 401 && b.SteelLaw != 402) {
        AddError(list, text::SteelLaw);
    }
}

void ControlMaterialSettings(MessageList& list) {
    // Starts with the page's own check and adds the values no page shows. It is installed as the
    // table check, while the page itself uses ControlCurMat alone.
    ControlCurMat(list);
    // No page edits these: only a document brings other values than the defaults (0.85,
    // 0.83, 3 cm), and ranges far wider than any code's keep the design in finite numbers.
    const DocumentBlock& b = block();
    if (!within(b.AlphaCc, 0.5, 1.0) || !within(b.FckRatio, 0.5, 1.0)) {
        AddError(list, text::MaterialCoefficients);
    }
    if (!within(b.BarCover, 0.0, 0.2)) {
        AddError(list, text::BarCover);
    }
}

// ---- uniform loads -----------------------------------------------------------------------

void InputCUD_Mask(InputDescriptor& descriptor) {
    // Titled as the unit weight page: "Carichi uniformemente distribuiti".
    startPage(descriptor, tableid::UniformLoads, 0, 16, {settingspage::UnitWeight});
    real(descriptor, 1, captioncode::UniformPermanent, 60025, 12, 1402, 0);
    real(descriptor, 2, captioncode::UniformVariable, 60026, 12, 1402, 0);
    itemCount(descriptor, 2);
}

void InputCUD_Copy(InputDescriptor& descriptor, int32_t mode) {
    DocumentBlock& b = block();
    struct Row {
        double p, q;
    };
    if (mode == 1) {
        WritePageRow(descriptor, Row{b.UniformPermanentLoad, b.UniformVariableLoad});
    } else if (mode == 2) {
        const auto row = ReadPageRow<Row>(descriptor);
        b.UniformPermanentLoad = row.p;
        b.UniformVariableLoad = row.q;
    }
}

void InputCUD(int32_t& answer) {
    InputDescriptor d{};
    InputCUD_Mask(d);
    answer = RunSimplePage(d, false, InputCUD_Copy, "InputCUD");
    // The flag is raised only on confirmation; any other answer leaves it as it was, so it is not
    // cleared here either.
    if (answer == 1) {
        block().UniformLoadsAssigned = 1;
    }
}

void ControlCUD(MessageList& list) {
    const DocumentBlock& b = block();
    // Written as a negated >= so that a NaN is reported too. A load of zero is valid.
    if (!(b.UniformPermanentLoad >= 0.0)) {
        AddError(list, text::PermanentLoad);
    }
    if (!(b.UniformVariableLoad >= 0.0)) {
        AddError(list, text::VariableLoad);
    }
}

// ---- beam type ---------------------------------------------------------------------------

void InputTipTra_Mask(InputDescriptor& descriptor) {
    startPage(descriptor, tableid::BeamType, 0, 16, {});
    for (int32_t k = 0; k < 4; ++k) {
        // Button k + 1 stands for type k, so captions, help ids and the values {0, 1, 2, 3} in
        // InputTipTra_Copy all rely on the types being numbered from 0 without gaps.
        button(descriptor, k + 1, BeamTypeCaption(static_cast<BeamType>(k)), 13040 + k,
               k == 0 ? First : Next);
    }
    itemCount(descriptor, 4);
}

void InputTipTra_Copy(InputDescriptor& descriptor, int32_t mode) {
    DocumentBlock& b = block();
    struct Row {
        int32_t words[4];
    };
    Row row = mode == 1 ? Row{} : ReadPageRow<Row>(descriptor);
    int32_t type = b.BeamType;
    copyChoice(mode, row.words, std::array<int32_t, 4>{0, 1, 2, 3}, type);
    if (mode == 1) {
        WritePageRow(descriptor, row);
    } else if (mode == 2) {
        b.BeamType = type;
    }
}

void InputTipTra(int32_t& answer) {
    InputDescriptor d{};
    InputTipTra_Mask(d);
    answer = RunSimplePage(d, false, InputTipTra_Copy, "InputTipTra");
}

void ControlTipTra(MessageList& list) {
    HeadedFindings findings(list);
    // The headings are given before the test and close comes after it, so that a finding falls
    // under the page's title.
    findings.heading(text::Blank);
    findings.heading(tableid::BeamType);
    if (block().BeamType < 0 || block().BeamType > 3) {
        AddError(list, text::BeamType);
    }
    findings.close();
}

// ---- display options -----------------------------------------------------------------------

void InputOPZ_Mask(InputDescriptor& descriptor, int32_t page) {
    switch (page) {
    case tableid::PrintStations:
        // Unlike the single-page tables, these pages put their id in PageId too: InputOPZ_Copy and
        // the installed check read it there to tell the four apart.
        startPage(descriptor, page, page, 28, {});
        for (int32_t k = 0; k < 7; ++k) {
            button(descriptor, k + 1, 60030 + k, text::Blank, k == 0 ? First : Next);
        }
        itemCount(descriptor, 7);
        break;
    case tableid::DiagramScales:
        startPage(descriptor, page, page, 24, {});
        for (int32_t k = 0; k < 3; ++k) {
            // The three scales follow one another as displacement, shear and moment, the order
            // InputOPZ_Copy uses for the row.
            real(descriptor, k + 1, 60037 + k, 13621, 16, -2300, 102);
        }
        itemCount(descriptor, 3);
        break;
    case tableid::StirrupDrawing:
        startPage(descriptor, page, page, 8, {});
        button(descriptor, 1, 60040, text::Blank, First);
        button(descriptor, 2, 60041, text::Blank, Next);
        itemCount(descriptor, 2);
        break;
    case tableid::PagedDrawing:
        startPage(descriptor, page, page, 8, {});
        button(descriptor, 1, 60042, text::Blank, First);
        button(descriptor, 2, 60043, 13622, Next);
        itemCount(descriptor, 2);
        break;
    default:
        FatalStop("InputOPZ_Mask");
    }
}

void InputOPZ_Copy(InputDescriptor& descriptor, int32_t mode) {
    DocumentBlock& b = block();
    const int32_t page = optionsPage(descriptor);
    if (page == tableid::PrintStations) {
        if (mode == 1) {
            StationRow row{};
            for (std::size_t k = 0; k < StationSteps.size(); ++k) {
                row.words[k] = b.PrintStationStep == StationSteps[k] ? 1 : 0;
            }
            WritePageRow(descriptor, row);
            return;
        }
        const auto row = ReadPageRow<StationRow>(descriptor);
        // Set before the search so that it stays when no word is 1.
        b.PrintStationStep = NoStationStep;
        // Runs from the last word to the first, so the last one set wins: with words 2 and 5 both
        // set, the step is 2, not 16. The decrement inside the test lets the unsigned index reach
        // 0 without wrapping in the body.
        for (std::size_t k = StationSteps.size(); k-- > 0;) {
            if (row.words[k] == 1) {
                b.PrintStationStep = StationSteps[k];
                break;
            }
        }
        return;
    }
    if (page == tableid::DiagramScales) {
        if (mode == 1) {
            WritePageRow(descriptor, ScaleRow{{b.DisplacementScale, b.ShearScale, b.MomentScale}});
            return;
        }
        const auto row = ReadPageRow<ScaleRow>(descriptor);
        b.DisplacementScale = row.scales[0];
        b.ShearScale = row.scales[1];
        b.MomentScale = row.scales[2];
        return;
    }
    // Checked before the block is touched, since everything below assumes one of the two pages
    // with a pair of buttons.
    if (page != tableid::StirrupDrawing && page != tableid::PagedDrawing) {
        FatalStop("InputOPZ_Copy");
    }
    const int32_t field =
        page == tableid::StirrupDrawing ? b.StirrupLayoutExtended : b.PagedDrawing;
    if (mode == 1) {
        // Only 1 selects the second button; any other stored value shows as the first.
        WritePageRow(descriptor, PairRow{{field == 1 ? 0 : 1, field == 1 ? 1 : 0}});
        return;
    }
    // The second word alone decides, so a row with neither button set stores 0, the same as
    // choosing the first.
    const int32_t value = ReadPageRow<PairRow>(descriptor).words[1] == 1 ? 1 : 0;
    if (page == tableid::StirrupDrawing) {
        b.StirrupLayoutExtended = value;
    } else {
        b.PagedDrawing = value;
    }
}

void InputOPZ(int32_t page, int32_t& answer) {
    InputDescriptor d{};
    InputOPZ_Mask(d, page);
    answer = RunSimplePage(d, false, InputOPZ_Copy, "InputOPZ");
}

void ControlOPZ(MessageList& list, int32_t page) {
    const DocumentBlock& b = block();
    const auto checkPage = [&](int32_t id) {
        if (id == tableid::PrintStations && std::find(StationSteps.begin(), StationSteps.end(),
                                                      b.PrintStationStep) == StationSteps.end()) {
            AddError(list, text::PrintStations);
        }
        if (id == tableid::DiagramScales &&
            !(b.DisplacementScale > 0.0 && b.ShearScale > 0.0 && b.MomentScale > 0.0)) {
            AddError(list, text::Scales);
        }
    };
    if (page != 0) {
        // A single page gets its findings without headings. The two drawing pages have no test
        // here, because InputOPZ_Copy stores only 0 or 1 for them.
        checkPage(page);
        return;
    }
    // All pages together: each page's findings under its title.
    for (const int32_t id : {tableid::PrintStations, tableid::DiagramScales, tableid::PagedDrawing,
                             tableid::StirrupDrawing}) {
        // A fresh object for each page, closed before the next one starts, keeps the findings of
        // one page from falling under the title of another.
        HeadedFindings findings(list);
        findings.heading(text::Blank);
        findings.heading(id);
        checkPage(id);
        findings.close();
    }
}

void InstallCalcSettings() {
    RegisterDocumentReset(resetUniformLoadsAtStart);
    PageFamily wizard;
    // Only the wizard installs a build callback, since its items depend on settings that can
    // change; the other families pass null there.
    wizard.build = InputICTRAVE_Mask;
    wizard.copy = InputICTRAVE_Copy;
    wizard.check = [](MessageList& list, const InputDescriptor& d) {
        ControlICTRAVE(list, d[inputword::PageId]);
    };
    InstallPageFamily(tableid::CalcSettings, wizard);
    InstallPageFamily(tableid::MaterialLaws,
                      {nullptr, InputCurMat_Copy,
                       [](MessageList& list, const InputDescriptor&) { ControlCurMat(list); },
                       nullptr});
    InstallPageFamily(tableid::UniformLoads,
                      {nullptr, InputCUD_Copy,
                       [](MessageList& list, const InputDescriptor&) { ControlCUD(list); },
                       nullptr});
    InstallPageFamily(tableid::BeamType,
                      {nullptr, InputTipTra_Copy,
                       [](MessageList& list, const InputDescriptor&) { ControlTipTra(list); },
                       nullptr});
    for (const int32_t page : {tableid::PrintStations, tableid::DiagramScales,
                               tableid::StirrupDrawing, tableid::PagedDrawing}) {
        InstallPageFamily(page, {nullptr, InputOPZ_Copy,
                                 [](MessageList& list, const InputDescriptor& d) {
                                     ControlOPZ(list, d[inputword::PageId]);
                                 },
                                 nullptr});
    }
    // Page 0 asks for all pages of the table, whereas the page family above passes the id of the
    // page shown.
    InstallTableCheck(tableid::CalcSettings, [](MessageList& list) { ControlICTRAVE(list, 0); });
    InstallTableCheck(tableid::BeamType, ControlTipTra);
    InstallTableCheck(tableid::UniformLoads, ControlCUD);
    // The four option pages are installed under their own ids, but their joint check is filed once
    // under Options.
    InstallTableCheck(tableid::Options, [](MessageList& list) { ControlOPZ(list, 0); });
    InstallTableCheck(tableid::MaterialLaws, ControlMaterialSettings);
}

} // namespace ruv
