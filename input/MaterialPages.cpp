// The materials wizard and the checks of the concrete and steel records.
#include "input/MaterialPages.h"

#include "core/DialogServices.h"
#include "core/PacketStore.h"
#include "core/Regions.h"
#include "core/WideText.h"
#include "input/InputProtocol.h"
#include "input/PacketSnapshot.h"
#include "input/PageCells.h"
#include "model/CaptionCodes.h"
#include "model/Materials.h"
#include "model/TableIds.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace ruv {

namespace {

namespace text {
constexpr int32_t StrengthNotPositive = 18481;
constexpr int32_t ModulusNotPositive = 17258;
constexpr int32_t HomogenisationNotPositive = 17255;
// Raised when the allowable compression is zero or above, since compression is stored as a
// negative stress.
constexpr int32_t CompressionNotNegative = 17253;
constexpr int32_t SafetyFactorNotPositive = 17257;
// Covers both a wrong order of the peak and ultimate strains and a strain outside its range, for
// either concrete law.
constexpr int32_t StrainsInconsistent = 17263;
constexpr int32_t YieldNotPositive = 18483;
constexpr int32_t TensionNotPositive = 17254;
// "Resistenza caratteristica negativa o nulla o valore non ammesso": a strength out of its range,
// and a yield strength above the ultimate one.
constexpr int32_t StrengthOutOfRange = 18484;
constexpr int32_t DesignStrainNotPositive = 18487;
// Raised also when either steel strain lies outside its range, even if the two are in the right
// order.
constexpr int32_t DesignStrainAboveUltimate = 18488;
constexpr int32_t TensionOutOfRange = 17251;
constexpr int32_t CompressionOutOfRange = 17252;
constexpr int32_t HomogenisationOutOfRange = 17256;
constexpr int32_t ModulusOutOfRange = 17259;
constexpr int32_t SafetyFactorOutOfRange = 17260;

constexpr int32_t Blank = textcode::Blank;
constexpr int32_t Name = 61001, NameHelp = captioncode::NameHelp;
constexpr int32_t Description = 61002, DescriptionHelp = 11039;
constexpr int32_t Derive = 61003, DeriveHelp = 17096;
constexpr int32_t ClassChoice = 61009, ClassChoiceHelp = 17098;
constexpr int32_t Rck = 61004, RckHelp = 17404;
constexpr int32_t Modulus = 61005, ModulusHelp = 13024, MeanModulusHelp = 17453;
constexpr int32_t Homogenisation = 61006, HomogenisationHelp = 17189;
constexpr int32_t Compression = 61007, CompressionHelp = 17185;
constexpr int32_t Tension = 61008, TensionHelp = 17187;
constexpr int32_t Fck = 61010, FckHelp = 17403;
constexpr int32_t SafetyFactor = captioncode::MaterialSafetyFactor, SafetyFactorHelp = 17454;
constexpr int32_t EpsC2 = 61011, EpsCu2 = 61012, EpsC3 = 61013, EpsCu3 = 61014;
constexpr int32_t Fyk = 61015, FykHelp = 61019;
constexpr int32_t Ftk = 61016, FtkHelp = 61020;
constexpr int32_t EpsUd = 61017, EpsUdHelp = 61021;
constexpr int32_t EpsUk = 61018, EpsUkHelp = 61022;
} // namespace text

// A method other than these two gets the allowable-stress pages from the masks and copies, but no
// message from the checks.
constexpr int32_t AllowableStresses = 1;
constexpr int32_t LimitStates = 2;
constexpr int32_t NameUnits = 21; // the pages keep only these
// Two bytes for each UTF-16 unit, so the name cell takes 42 bytes of the row.
constexpr int32_t NameBytes = 2 * NameUnits;
constexpr int32_t DescriptionBytes = 128;
constexpr int32_t TextWidth = 40;
constexpr int32_t ValueWidth = 16;
constexpr int32_t StressUnit = 1410;
constexpr int32_t ModulusUnit = 1406;
constexpr int32_t ThreeDecimals = -1300;
constexpr int32_t TwoDecimals = -1200;
// Strains are stored as plain ratios and shown in per cent on the limit-state pages: a stored
// -0.002 appears as -0.2.
constexpr double Percent = 100.0;
constexpr int32_t RecordBytes = static_cast<int32_t>(sizeof(MaterialRecord));

// What the masks, the copies and the wizard share between calls. The masks and copies receive only
// the descriptor and a page or mode, so the record being edited and its flags have to live here.
struct PageState {
    MaterialRecord current{};
    // Set to 1 by a copy back from the row when the class box is ticked and the choice confirmed;
    // the next limit-state mask turns it back to 0.
    int32_t classFlag = 0;
    // 0 leaves the values to the user and 1 asks for a derivation. On the limit-state pages 2
    // means the derivation has been done; the allowable-stress pages stay at 1 and derive again at
    // each copy back from the row.
    int32_t derivationFlag = 0;
    int32_t titleId = text::Blank;
};

// One instance for the whole program, built at the first call, so two material wizards cannot be
// open at once without sharing their data.
PageState& state() {
    static PageState pages;
    return pages;
}

// Read from the job at each call and not kept, so a mask, a copy and a check follow the job's
// current method.
int32_t method() {
    return Document().block.CalcMethod;
}

// The rules are written so that a NaN fails them: a damaged record never passes.
bool positive(double value) {
    return value > 0.0;
}

// The range of every value, far wider than any real material yet narrow enough that no
// typed or stored value drives the analysis or the section checks out of finite numbers
// (Pa, plain numbers). A value at or below 0 keeps its own message.
struct Range {
    // Both ends belong to the range.
    double low, high;
};
namespace range {
constexpr Range ConcreteStrength{1.0e6, 200.0e6}; // Rck, fck, allowable compression
constexpr Range ConcreteModulus{1.0e9, 100.0e9};  // E, Ecm
constexpr Range SteelStrength{10.0e6, 2000.0e6};  // fyk, allowable tension
// Only an upper limit: the lower one follows from the yield strength, which has its own minimum
// and may not exceed this value.
constexpr double SteelUltimate = 2500.0e6;        // ftk
constexpr Range SteelModulus{10.0e9, 500.0e9};    // Es
constexpr Range Homogenisation{0.1, 100.0};       // m
constexpr Range SafetyFactor{0.5, 10.0};          // gamma_c, gamma_s
// Both ends are negative, so the low end is the greatest shortening, 2 per cent, and the high end
// the smallest, 0.01 per cent.
constexpr Range ConcreteStrain{-0.02, -1e-4};     // eps_c and eps_cu, shortening
constexpr Range SteelStrain{1e-4, 0.5};           // eps_ud, eps_uk
} // namespace range

bool within(double value, Range r) {
    return r.low <= value && value <= r.high;
}

// The message of a value at or below 0, else the message of a value outside its range.
void checkPositiveWithin(MessageList& list, double value, Range r, int32_t notPositive,
                         int32_t outside) {
    // At most one message per value. A NaN fails the first test and gets the message of a
    // non-positive value; an infinite value passes it and is caught by the range.
    if (!positive(value)) {
        MessageListAdd(list, notPositive, msg::Error);
    } else if (!within(value, r)) {
        MessageListAdd(list, outside, msg::Error);
    }
}

void errorUnless(MessageList& list, bool passes, int32_t textId) {
    if (!passes) {
        MessageListAdd(list, textId, msg::Error);
    }
}

// Items shared by every page.
void nameItems(InputDescriptor& d) {
    SetItem(d, 1, {text::Name, text::NameHelp, TextWidth, CellType::Text16, NameBytes, 0, 200});
    SetItem(d, 2,
            {text::Description, text::DescriptionHelp, TextWidth, CellType::Text16,
             DescriptionBytes, 0, 0});
}

ItemSpec box(int32_t caption, int32_t help) {
    return {caption, help, ValueWidth, CellType::Bool32, 4, 0, Code(ControlCode::CheckBox)};
}

ItemSpec value(int32_t caption, int32_t help, int32_t unit, int32_t control) {
    return {caption, help, ValueWidth, CellType::Real64, 8, unit, control};
}

// Zeroes a new page, or keeps what a rebuild must keep (the row buffer and the counts).
void startPage(InputDescriptor& d, int32_t page, int32_t caption, int32_t rowSize) {
    // A rebuild passes page 0 and skips the clearing, so the row already being edited survives
    // while captions and item controls are set again.
    if (page != 0) {
        d.fill(0);
        d[inputword::PageId] = page;
        d[inputword::RowCount] = 1;
    }
    d[inputword::CaptionId] = caption;
    // The callers give the sum of their item sizes. It must change together with the items, or the
    // cells no longer fit the row.
    d[inputword::RowSize] = rowSize;
    // The allowable-stress pages carry the caller's title line, the limit-state pages none.
    const bool titled = method() != LimitStates;
    d[inputword::TitleCount] = titled ? 1 : 0;
    d[inputword::TitleIds] = titled ? state().titleId : 0;
}

// The limit-state builder's rule: a chosen class is consumed (every value read-only once,
// derivation flag 2); a non-zero derivation flag makes the derived values read-only.
bool consumeClassChoice() {
    // Answers true for one mask build after a choice. Later builds find the class flag at 0, but
    // the derivation flag left at 2 still locks the derived values.
    PageState& s = state();
    if (s.classFlag == 0) {
        return false;
    }
    s.classFlag = 0;
    s.derivationFlag = 2;
    return true;
}

// The bytes of the current record; fields are reached by offset, never by a pointer into
// the packed record.
std::byte* currentBytes() {
    return reinterpret_cast<std::byte*>(&state().current);
}

// Name (its first 21 units) and description between the current record and the row.
void namesToRow(InputDescriptor& d) {
    CellBytesIn(d, 1, currentBytes() + offsetof(MaterialRecord, name), NameBytes);
    CellBytesIn(d, 2, currentBytes() + offsetof(MaterialRecord, description), DescriptionBytes);
}

void namesFromRow(const InputDescriptor& d) {
    // The buffer is zeroed and larger than the cell, so the 21 units from the row are followed by
    // terminators. All 64 units are then copied over the record's name, which wipes whatever a
    // longer stored name had beyond the 21st.
    char16_t name[64] = {};
    CellBytesOut(d, 1, name, NameBytes);
    TrimUCString(name, 64);
    std::memcpy(currentBytes() + offsetof(MaterialRecord, name), name, sizeof name);
    CellBytesOut(d, 2, currentBytes() + offsetof(MaterialRecord, description), DescriptionBytes);
}

double allowableValue(int32_t i) {
    return state().current.allowableStress[i];
}
void setAllowable(int32_t i, double v) {
    state().current.allowableStress[i] = v;
}
// Clears the whole block, including the values beyond the five on the page.
void clearAllowable() {
    for (int32_t i = 0; i < MaterialRecord::AllowableStressCount; ++i) {
        setAllowable(i, 0.0);
    }
}

// The allowable-stress pages of both materials: name, description, the derivation box and
// the first five values of the block, in this order.
void allowableToRow(InputDescriptor& d) {
    namesToRow(d);
    SetCellValue<int32_t>(d, 3, state().derivationFlag);
    // Item 4 + i shows value i, so the order of items 4 to 8 in both allowable-stress masks must
    // follow the order of the block.
    for (int32_t i = 0; i <= allowable::TensileStress; ++i) {
        SetCellValue(d, 4 + i, allowableValue(i));
    }
}

// Back from the row: the block cleared, the names and the derivation flag taken.
void allowableFromRow(const InputDescriptor& d) {
    // The values typed in items 4 to 8 are not taken here: the caller must read or derive each one
    // after this call, and those it leaves out stay zero.
    clearAllowable();
    namesFromRow(d);
    state().derivationFlag = CellInt(d, 3);
}

// A copy of the block, because the packed record may hold the doubles unaligned. Changes reach the
// record only through setLimitBlock.
LimitStateValues limitBlock() {
    LimitStateValues block{};
    std::memcpy(block.data(), currentBytes() + offsetof(MaterialRecord, limitState),
                sizeof(double) * block.size());
    return block;
}
void setLimitBlock(const LimitStateValues& block) {
    std::memcpy(currentBytes() + offsetof(MaterialRecord, limitState), block.data(),
                sizeof(double) * block.size());
}

// The chosen class named between the description's square brackets, which the title block
// prints as the material's characteristic: in place of the bracketed text when there is one
// ("[" before the first "]"), else after the description, which is cut when it leaves no
// room. A description typed by hand keeps its words.
void nameClassInDescription(int32_t captionId) {
    // A caption without text leaves the description as it was.
    const std::u16string* name = StringTableText(captionId);
    if (name == nullptr || name->empty()) {
        return;
    }
    constexpr std::size_t Units = DescriptionBytes / sizeof(char16_t);
    char16_t* field =
        reinterpret_cast<char16_t*>(currentBytes() + offsetof(MaterialRecord, description));
    // The length is bounded by the 64 units of the field, so a description that fills it without a
    // terminator is not read past its end.
    std::u16string text(field, static_cast<std::size_t>(LengthUCString(field, Units)));
    const std::size_t open = text.find(u'[');
    const std::size_t close = text.find(u']');
    std::u16string after;
    // With the brackets in reverse order, as in "a] b[", nothing is replaced and the class goes at
    // the end.
    if (open != std::u16string::npos && close != std::u16string::npos && close > open) {
        after = text.substr(close + 1);
        text.resize(open);
    } else {
        // Trailing blanks give way to a single space, so "Acciaio" followed by three blanks
        // becomes "Acciaio [X]". An empty description gets the bracket alone.
        while (!text.empty() && text.back() == u' ') {
            text.pop_back();
        }
        if (!text.empty()) {
            text += u' ';
        }
    }
    const std::u16string bracket = u"[" + *name + u"]";
    // One unit is kept for the terminator, which leaves 63. With 60 units of text and a bracket of
    // 8, the words after the bracket are dropped and the text is cut to 55, so 55 + 8 = 63. The
    // inner minimum keeps the unsigned subtraction from wrapping when the bracket alone is longer
    // than the field.
    if (text.size() + bracket.size() + after.size() > Units - 1) {
        after.clear();
        text.resize(std::min(text.size(), Units - 1 - std::min(bracket.size(), Units - 1)));
    }
    text = (text + bracket + after).substr(0, Units - 1);
    // The whole field is cleared first, so no tail of a longer description remains and the last
    // unit is a terminator.
    std::fill(field, field + Units, u'\0');
    std::copy(text.begin(), text.end(), field);
}

// The class index counts from 1 while the tables count from 0. An index outside the table, or
// another kind, gives 0.
int32_t classCaption(int32_t kind, int32_t classIndex) {
    if (kind == ElementKindConcrete && classIndex >= 1 && classIndex <= ConcreteClassCount) {
        return ConcreteClasses[static_cast<std::size_t>(classIndex - 1)].captionId;
    }
    if (kind == ElementKindSteel && classIndex >= 1 && classIndex <= SteelClassCount) {
        return SteelClasses[static_cast<std::size_t>(classIndex - 1)].captionId;
    }
    return 0;
}

// Runs the class list from a copy; a cancelled or empty choice unticks the box.
bool chooseClass(int32_t kind) {
    return InputClassRes(kind) == 1;
}

// The limit-state copy shared by concrete and steel: the block's values at the given places
// (strains from the given item on in per cent), the class list and the derivation.
struct LimitLayout {
    int32_t kind;
    // Item 5 + k of the row holds the block value at places[k]; count is the length of this list.
    const int32_t* places;
    int32_t count;
    int32_t firstStrainItem;
    // Fills the block for a class index; index 0 is passed when the values are to be derived
    // without a chosen class, from a block that already holds those of the row.
    void (*init)(LimitStateValues&, int32_t);
    // A function and not a stored address, so the index is looked up in the job at the moment it
    // is used.
    int32_t& (*classIndex)();
};

int32_t& concreteClassIndex() {
    return Document().block.ConcreteClassIndex;
}
int32_t& steelClassIndex() {
    return Document().block.SteelClassIndex;
}

// The order must match items 5 to 12 of the limit-state concrete mask: exchanging two entries
// would store one quantity in the place of another.
constexpr int32_t ConcretePlaces[8] = {concrete::Rck,    concrete::Fck,   concrete::Ecm,
                                       concrete::GammaC, concrete::EpsC2, concrete::EpsCu2,
                                       concrete::EpsC3,  concrete::EpsCu3};
// The order must match items 5 to 10 of the limit-state steel mask.
constexpr int32_t SteelPlaces[6] = {steel::Fyk,    steel::Ftk,   steel::Es,
                                    steel::GammaS, steel::EpsUd, steel::EpsUk};
// Items 1 to 4 are the name, the description and the two boxes.
constexpr int32_t FirstValueItem = 5;

// Four values that are not strains take items 5 to 8, so the strains start at item 9; the same
// holds for steel.
const LimitLayout ConcreteLayout = {ElementKindConcrete, ConcretePlaces,    8, 9,
                                    InitMatCls,          concreteClassIndex};
const LimitLayout SteelLayout = {ElementKindSteel, SteelPlaces, 6, 9, InitMatArm, steelClassIndex};

// Mode 1 fills the row from the record and mode 2 the record from the row; any other mode does
// nothing. The mode 2 path can open the class list, so it is more than a plain copy.
void limitCopy(InputDescriptor& d, int32_t mode, const LimitLayout& layout) {
    PageState& s = state();
    if (mode == 1) {
        namesToRow(d);
        SetCellValue<int32_t>(d, 3, s.classFlag);
        SetCellValue<int32_t>(d, 4, s.derivationFlag);
        const LimitStateValues block = limitBlock();
        for (int32_t k = 0; k < layout.count; ++k) {
            const int32_t item = FirstValueItem + k;
            double v = block[static_cast<std::size_t>(layout.places[k])];
            if (layout.kind == ElementKindConcrete && layout.places[k] == concrete::Fck) {
                // The cylinder strength shown is computed from Rck and not taken from its stored
                // place: with a ratio of 0.83, an Rck of 30 MPa shows 24.9 MPa. The next copy back
                // stores the shown value.
                v = Document().block.FckRatio * block[concrete::Rck];
            }
            SetCellValue(d, item, item >= layout.firstStrainItem ? v * Percent : v);
        }
        return;
    }
    if (mode != 2) {
        return;
    }
    namesFromRow(d);
    s.classFlag = CellFlag(d, 3) ? 1 : 0;
    // Taken as a number and not as a flag, because a 2 reduced to 1 would start the derivation
    // again.
    s.derivationFlag = CellInt(d, 4);
    // Starts from zero and not from the stored block, so a place that is neither on the page nor
    // filled by init ends up zero.
    LimitStateValues block{};
    for (int32_t k = 0; k < layout.count; ++k) {
        const int32_t item = FirstValueItem + k;
        const double v = CellReal(d, item);
        block[static_cast<std::size_t>(layout.places[k])] =
            item >= layout.firstStrainItem ? v / Percent : v;
    }
    // A ticked class box goes before the derivation box: in the same copy only one of them is
    // acted on.
    if (s.classFlag == 1) {
        if (chooseClass(layout.kind)) {
            layout.init(block, layout.classIndex());
            // Must follow namesFromRow, which would otherwise overwrite the class name with the
            // description still in the row.
            nameClassInDescription(classCaption(layout.kind, layout.classIndex()));
        } else {
            // Without a choice the block keeps the values read from the row.
            s.classFlag = 0;
        }
    } else if (s.derivationFlag == 1) {
        layout.init(block, 0);
        // Marks the derivation as done, so the next copy does not repeat it and the next mask
        // shows the derived values read-only.
        s.derivationFlag = 2;
    }
    setLimitBlock(block);
}

} // namespace

// A reference to the shared record itself: a change made through it is what the next copy to the
// row shows.
MaterialRecord& CurrentMaterialRecord() {
    return state().current;
}

int32_t& MaterialClassFlag() {
    return state().classFlag;
}

int32_t& MaterialDerivationFlag() {
    return state().derivationFlag;
}

void ResetMaterialPages() {
    // Assigned in place, so references obtained earlier from the three accessors stay valid and
    // see the cleared values.
    state() = PageState{};
}

// Builds the page from the method and the two flags. It is not a pure description: on a
// limit-state page it also consumes a pending class choice, so a second call can give other
// controls. A page id other than 0 and the concrete table stops the program.
void InputMAT_Cls_Mask(InputDescriptor& d, int32_t page) {
    if (page != 0 && page != tableid::Concrete) {
        FatalStop("InputMAT_Cls_Mask");
    }
    const int32_t flag = state().derivationFlag;
    if (method() == LimitStates) {
        // 42 bytes of name, 128 of description, two boxes of 4 and eight values of 8 make 242.
        startPage(d, page, tableid::Concrete, 242);
        d[inputword::ItemCount] = 12;
        nameItems(d);
        SetItem(d, 3, box(text::ClassChoice, text::ClassChoiceHelp));
        SetItem(d, 4, box(text::Derive, text::DeriveHelp));
        // Must come before the derivation flag is read, since it may set that flag to 2.
        const bool chosen = consumeClassChoice();
        const int32_t derived = chosen || state().derivationFlag != 0 ? 200 : 0;
        // Rck is locked only in the build that follows a class choice; a derivation alone leaves
        // it open, unlike the values derived from it.
        SetItem(d, 5, value(text::Rck, text::RckHelp, StressUnit, chosen ? 200 : 102));
        // Read-only in every case, because limitCopy computes it from Rck.
        SetItem(d, 6, value(text::Fck, text::FckHelp, StressUnit, 200));
        SetItem(d, 7,
                value(text::Modulus, text::MeanModulusHelp, ModulusUnit, derived ? derived : 102));
        SetItem(d, 8,
                value(text::SafetyFactor, text::SafetyFactorHelp, TwoDecimals,
                      derived ? derived : 102));
        const int32_t strains[4] = {text::EpsC2, text::EpsCu2, text::EpsC3, text::EpsCu3};
        for (int32_t k = 0; k < 4; ++k) {
            SetItem(d, 9 + k,
                    value(strains[k], text::Blank, ThreeDecimals, derived ? derived : 104));
        }
        return;
    }
    // 42 + 128 bytes of texts, one box of 4 and five values of 8 make 214; the steel page has the
    // same layout.
    startPage(d, page, tableid::Concrete, 214);
    d[inputword::ItemCount] = 8;
    nameItems(d);
    SetItem(d, 3, box(text::Derive, text::DeriveHelp));
    SetItem(d, 4, value(text::Rck, text::RckHelp, StressUnit, 102));
    SetItem(d, 5, value(text::Modulus, text::ModulusHelp, ModulusUnit, 102));
    // Read-only because the copy to the row sets it to 1 for concrete.
    SetItem(d, 6, value(text::Homogenisation, text::HomogenisationHelp, ThreeDecimals, 200));
    SetItem(d, 7,
            value(text::Compression, text::CompressionHelp, StressUnit, flag == 1 ? 200 : 104));
    SetItem(d, 8, value(text::Tension, text::TensionHelp, StressUnit, flag == 1 ? 200 : 300));
}

void InputMAT_Arm_Mask(InputDescriptor& d, int32_t page) {
    if (page != 0 && page != tableid::Steel) {
        FatalStop("InputMAT_Arm_Mask");
    }
    const int32_t flag = state().derivationFlag;
    if (method() == LimitStates) {
        // Two values fewer than the concrete page: 242 - 16 = 226.
        startPage(d, page, tableid::Steel, 226);
        d[inputword::ItemCount] = 10;
        nameItems(d);
        SetItem(d, 3, box(text::ClassChoice, text::ClassChoiceHelp));
        SetItem(d, 4, box(text::Derive, text::DeriveHelp));
        const bool chosen = consumeClassChoice();
        // One control serves all six values, so a derivation locks the yield strength too, while
        // the concrete page leaves Rck open.
        const int32_t control = chosen || state().derivationFlag != 0 ? 200 : 102;
        SetItem(d, 5, value(text::Fyk, text::FykHelp, StressUnit, control));
        SetItem(d, 6, value(text::Ftk, text::FtkHelp, StressUnit, control));
        SetItem(d, 7, value(text::Modulus, text::MeanModulusHelp, ModulusUnit, control));
        SetItem(d, 8, value(text::SafetyFactor, text::SafetyFactorHelp, TwoDecimals, control));
        SetItem(d, 9, value(text::EpsUd, text::EpsUdHelp, ThreeDecimals, control));
        SetItem(d, 10, value(text::EpsUk, text::EpsUkHelp, ThreeDecimals, control));
        return;
    }
    startPage(d, page, tableid::Steel, 214);
    d[inputword::ItemCount] = 8;
    nameItems(d);
    SetItem(d, 3, box(text::Derive, text::DeriveHelp));
    SetItem(d, 4, value(text::Fyk, text::FykHelp, StressUnit, 102));
    SetItem(d, 5, value(text::Modulus, text::ModulusHelp, ModulusUnit, 300));
    SetItem(d, 6, value(text::Homogenisation, text::HomogenisationHelp, ThreeDecimals, 102));
    SetItem(d, 7,
            value(text::Compression, text::CompressionHelp, StressUnit, flag == 1 ? 200 : 300));
    SetItem(d, 8, value(text::Tension, text::TensionHelp, StressUnit, flag == 1 ? 200 : 102));
}

void InputMAT_Cls_Copy(InputDescriptor& d, int32_t mode) {
    if (method() == LimitStates) {
        limitCopy(d, mode, ConcreteLayout);
        return;
    }
    PageState& s = state();
    if (mode == 1) {
        // Both are set in the record before the row is filled, so the page shows 1 and 0 whatever
        // was stored.
        setAllowable(allowable::Homogenisation, 1.0);
        setAllowable(allowable::TensileStress, 0.0);
        allowableToRow(d);
    } else if (mode == 2) {
        // Must come first: it clears the block that the following lines fill.
        allowableFromRow(d);
        const double rck = CellReal(d, 4);
        setAllowable(allowable::Strength, rck);
        setAllowable(allowable::Homogenisation, CellReal(d, 6));
        setAllowable(allowable::CompressiveStress, CellReal(d, 7));
        setAllowable(allowable::TensileStress, CellReal(d, 8));
        if (s.derivationFlag == 1) {
            constexpr double MPa = 1.0e6;
            // With Rck in Pa, 30 MPa gives 5.7e6 * sqrt(30e6), about 31220 MPa. The form is the
            // same as 5700 * sqrt(Rck) with both in MPa.
            double e = 5.7 * MPa * std::sqrt(rck);
            // 6 MPa at an Rck of 15 MPa plus a quarter of what exceeds it: 30 MPa gives 6 + 3.75 =
            // 9.75, stored as -9.75 MPa.
            double compression = -(6.0 * MPa + (rck - 15.0 * MPa) * 0.25);
            RoundReal8(e, 2);
            RoundReal8(compression, 2);
            // The derived values replace what was typed in items 5, 7 and 8; Rck and the
            // homogenisation coefficient stay as read from the row.
            setAllowable(allowable::ElasticModulus, e);
            setAllowable(allowable::CompressiveStress, compression);
            setAllowable(allowable::TensileStress, 0.0);
        } else {
            setAllowable(allowable::ElasticModulus, CellReal(d, 5));
        }
    }
}

void InputMAT_Arm_Copy(InputDescriptor& d, int32_t mode) {
    if (method() == LimitStates) {
        limitCopy(d, mode, SteelLayout);
        return;
    }
    PageState& s = state();
    if (mode == 1) {
        // Steel shows neither of these two from the packet: they are zeroed in the record before
        // the row is filled.
        setAllowable(allowable::ElasticModulus, 0.0);
        setAllowable(allowable::CompressiveStress, 0.0);
        allowableToRow(d);
    } else if (mode == 2) {
        allowableFromRow(d);
        if (s.derivationFlag == 1) {
            // Fixed values that replace the typed ones. The modulus and the compression are not
            // set and keep the zero left by allowableFromRow.
            setAllowable(allowable::Strength, 450.0e6);
            setAllowable(allowable::Homogenisation, 15.0);
            setAllowable(allowable::TensileStress, 255.0e6);
        } else {
            for (int32_t i = 0; i <= allowable::TensileStress; ++i) {
                setAllowable(i, CellReal(d, 4 + i));
            }
        }
    }
}

void InputMAT(int32_t& answer) {
    PageState& s = state();
    s.titleId = text::Blank;
    // Taken before the wizard runs, because each page writes its packet when it closes, not when
    // the wizard is confirmed.
    const PacketSnapshot concreteBefore = TakePacketSnapshot(MaterialRecord::ConcretePacket);
    const PacketSnapshot steelBefore = TakePacketSnapshot(MaterialRecord::SteelPacket);
    const auto packetOf = [](int32_t index) {
        return index == 0 ? MaterialRecord::ConcretePacket : MaterialRecord::SteelPacket;
    };
    WizardPages pages;
    pages.size = [] { return 2; };
    pages.applies = [](int32_t) { return true; };
    pages.isMask = [](int32_t) { return false; };
    pages.open = [&](InputDescriptor& d, int32_t index) {
        // Cleared before the mask is built, since the mask reads it: a derivation asked for on one
        // page must not lock values on the other.
        s.derivationFlag = 0;
        if (index == 0) {
            InputMAT_Cls_Mask(d, tableid::Concrete);
        } else {
            InputMAT_Arm_Mask(d, tableid::Steel);
        }
        // Loads the page's own material into the shared record, which the copy routine reads when
        // it fills the row. Without it the steel page would start from the concrete record.
        GetMatRecord(s.current, packetOf(index));
        AllocatePageRows(d, index == 0 ? InputMAT_Cls_Copy : InputMAT_Arm_Copy);
    };
    pages.close = [&](InputDescriptor& d, int32_t index) {
        if (index == 0) {
            InputMAT_Cls_Copy(d, 2);
        } else {
            InputMAT_Arm_Copy(d, 2);
        }
        // Follows the copy, so the packet receives the values as derived or taken from a class,
        // not just as typed.
        BoxPacketPut(&s.current, RecordBytes, 1, packetOf(index), 0);
    };
    answer = RunWizard(pages, "InputMAT");
    // A cancelled wizard may already have stored one or both pages, so both packets go back to
    // their snapshots.
    if (answer == 0) {
        RestorePacketSnapshot(concreteBefore, MaterialRecord::ConcretePacket);
        RestorePacketSnapshot(steelBefore, MaterialRecord::SteelPacket);
    }
}

// Adds one message for each failed test and leaves the record unchanged, so several errors can be
// listed together.
void ControlClsMAT(MessageList& list, const MaterialRecord& material) {
    if (method() == AllowableStresses) {
        const double rck = material.allowableStress[allowable::Strength];
        const double e = material.allowableStress[allowable::ElasticModulus];
        const double m = material.allowableStress[allowable::Homogenisation];
        const double compression = material.allowableStress[allowable::CompressiveStress];
        checkPositiveWithin(list, rck, range::ConcreteStrength, text::StrengthNotPositive,
                            text::StrengthOutOfRange);
        checkPositiveWithin(list, e, range::ConcreteModulus, text::ModulusNotPositive,
                            text::ModulusOutOfRange);
        checkPositiveWithin(list, m, range::Homogenisation, text::HomogenisationNotPositive,
                            text::HomogenisationOutOfRange);
        // The sign is turned so that the positive range applies: -9.75 MPa is tested as 9.75,
        // while zero or a tensile value gets the message of a compression that is not negative.
        checkPositiveWithin(list, -compression, range::ConcreteStrength,
                            text::CompressionNotNegative, text::CompressionOutOfRange);
    } else if (method() == LimitStates) {
        // Element by element: the record is packed, so no pointer into it is taken.
        const auto v = [&material](int32_t i) { return material.limitState[i]; };
        // Both strengths share their messages, so the same text can be added twice.
        for (const int32_t strength : {concrete::Rck, concrete::Fck}) {
            checkPositiveWithin(list, v(strength), range::ConcreteStrength,
                                text::StrengthNotPositive, text::StrengthOutOfRange);
        }
        checkPositiveWithin(list, v(concrete::Ecm), range::ConcreteModulus,
                            text::ModulusNotPositive, text::ModulusOutOfRange);
        checkPositiveWithin(list, v(concrete::GammaC), range::SafetyFactor,
                            text::SafetyFactorNotPositive, text::SafetyFactorOutOfRange);
        // eps_cu < eps_c < 0 for both laws, within the range of the strains.
        const auto law = [&v](int32_t peak, int32_t ultimate) {
            // An ultimate strain of -0.0035 with a peak of -0.002 passes; equal strains do not,
            // and neither does a NaN.
            return v(ultimate) < v(peak) && within(v(peak), range::ConcreteStrain) &&
                   within(v(ultimate), range::ConcreteStrain);
        };
        errorUnless(
            list, law(concrete::EpsC2, concrete::EpsCu2) && law(concrete::EpsC3, concrete::EpsCu3),
            text::StrainsInconsistent);
    }
}

void ControlArmMAT(MessageList& list, const MaterialRecord& material) {
    if (method() == AllowableStresses) {
        const double fyk = material.allowableStress[allowable::Strength];
        const double m = material.allowableStress[allowable::Homogenisation];
        const double tension = material.allowableStress[allowable::TensileStress];
        // The same message serves a yield strength at or below 0 and one outside 10 to 2000 MPa.
        checkPositiveWithin(list, fyk, range::SteelStrength, text::YieldNotPositive,
                            text::YieldNotPositive);
        checkPositiveWithin(list, m, range::Homogenisation, text::HomogenisationNotPositive,
                            text::HomogenisationOutOfRange);
        checkPositiveWithin(list, tension, range::SteelStrength, text::TensionNotPositive,
                            text::TensionOutOfRange);
    } else if (method() == LimitStates) {
        const auto v = [&material](int32_t i) { return material.limitState[i]; };
        // A yield of 450 MPa with an ultimate of 540 passes and the reverse fails; equal strengths
        // are accepted. A NaN in either fails the first comparison.
        errorUnless(list, v(steel::Fyk) <= v(steel::Ftk) && !(v(steel::Ftk) > range::SteelUltimate),
                    text::StrengthOutOfRange);
        // The message of a non-positive yield strength also names an incongruent one.
        checkPositiveWithin(list, v(steel::Fyk), range::SteelStrength, text::YieldNotPositive,
                            text::YieldNotPositive);
        checkPositiveWithin(list, v(steel::Es), range::SteelModulus, text::ModulusNotPositive,
                            text::ModulusOutOfRange);
        checkPositiveWithin(list, v(steel::GammaS), range::SafetyFactor,
                            text::SafetyFactorNotPositive, text::SafetyFactorOutOfRange);
        // A design strain at or below 0, or NaN, gets its own message and the comparison with the
        // ultimate strain is skipped.
        if (!positive(v(steel::EpsUd))) {
            // The next test accepts a design strain equal to the ultimate one: 0.0675 with 0.075
            // passes, 0.08 with 0.075 does not.
            MessageListAdd(list, text::DesignStrainNotPositive, msg::Error);
        } else if (!(v(steel::EpsUd) <= v(steel::EpsUk) &&
                     within(v(steel::EpsUd), range::SteelStrain) &&
                     within(v(steel::EpsUk), range::SteelStrain))) {
            MessageListAdd(list, text::DesignStrainAboveUltimate, msg::Error);
        }
    }
}

} // namespace ruv
