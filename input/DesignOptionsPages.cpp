// The design-options wizard and the checks of the reinforcement design options.
#include "input/DesignOptionsPages.h"

#include "core/DialogServices.h"
#include "core/PacketStore.h"
#include "core/Regions.h"
#include "core/TextCodes.h"
#include "core/records/RebarDesignParams.h"
#include "input/InputProtocol.h"
#include "input/PacketSnapshot.h"
#include "input/PageCells.h"
#include "model/ModelTables.h"

#include <cmath>
#include <vector>

namespace ruv {

namespace {

namespace text {
// Builds the three parameter pages for bars, stirrups and minimum rules, moves their values
// between row buffer and stored data, and checks the stored bar and stirrup values. A builder
// writes numbered items into the descriptor and the matching copy uses the same numbers, so the
// two must change together. Copy mode 1 fills the page and mode 2 stores it. Bars and stirrups
// share one packet, which their copies read whole, change in part and write whole; the minimum
// rules are fields of the settings block. The wizard stores pages as it goes and puts the earlier
// state back when its answer is 0.
constexpr int32_t BarDiameter = 14532;
constexpr int32_t Zones = 14533;
constexpr int32_t StirrupType = 14534;
constexpr int32_t StirrupDiameter = 14535;
constexpr int32_t Spacing = 14536;
} // namespace text

namespace caption {
constexpr int32_t TopLine = 61030, Passing = 61031, Interrupted = 61032, BottomLine = 61033;
constexpr int32_t HairpinLine = 61034, ShortBent = 61035, MediumBent = 61036, LongBent = 61037;
constexpr int32_t Straight = 61038, WebLine = 61039, Structural = 61040, DiameterLine = 61041;
constexpr int32_t TopDiameter = 61042, BottomDiameter = 61043, HairpinDiameter = 61044;
constexpr int32_t WebDiameter = 61045, IntegrativeLine = 61046, IntegrativeDiameter = 61047;
constexpr int32_t SupportDiameter = 61048, LongBarDiameter = 61049, ShortBarDiameter = 61050;
constexpr int32_t ZonesLine = 61051, OneZone = 61052, ThreeZones = 61053, FiveZones = 61054;
constexpr int32_t DesignedLine = 61055, OuterWeb = 61056, InnerWeb = 61057, Flange = 61058;
// FirstType, FirstStirrupDiameter and FirstMinimum are starts of runs. The builders add 0 to 2, so
// 61060 to 61062 and 61064 to 61066 are in use although only the first of each has a name.
constexpr int32_t TypeLine = 61059, FirstType = 61060, StirrupDiameterLine = 61063;
constexpr int32_t FirstStirrupDiameter = 61064, SpacingLine = 61067, Spacing = 61068;
constexpr int32_t FirstMinimum = 61069;
} // namespace caption

namespace help {
constexpr int32_t None = textcode::Blank;
// The full bar page adds 0 to 10 to this number, which ends at 13131, just before the first
// diameter. The joist page uses only the first eight, 13121 to 13128.
constexpr int32_t FirstBarBox = 13121; // the boxes of the bar page in item order
constexpr int32_t TopDiameter = 13132, BottomDiameter = 13133, HairpinDiameter = 13134;
constexpr int32_t WebDiameter = 13135, SupportDiameter = 13136, LongBarDiameter = 13137;
constexpr int32_t ShortBarDiameter = 13138;
// Offsets 0 to 12 follow the page: three zone buttons, three boxes, three types, three diameters
// and the spacing. Caption lines have no help number and are not counted.
constexpr int32_t FirstStirrupItem = 13151; // the values of the stirrup page in item order
// Two separate runs, as the page has three boxes with limit states (13171 to 13173) and two
// otherwise (13174 and 13175).
constexpr int32_t MinimumsLimitStates = 13171, MinimumsAllowable = 13174;
} // namespace help

constexpr int32_t JoistBeam = 3;
// Factors from stored metres to the units of the page: multiply to show, divide to store.
constexpr int32_t Millimetres = 1000;
constexpr double Centimetres = 100.0;

constexpr int32_t FirstStirrupType = 1;
constexpr int32_t LastStirrupType = 4;

// Written so that a NaN fails: a damaged packet never passes.
void errorUnlessPositive(MessageList& list, double value, int32_t textId) {
    if (!(value > 0.0)) {
        MessageListAdd(list, textId, msg::Error);
    }
}

// The four diameters share one text, so two that are zero add the same message twice.
void checkBars(MessageList& list, const RebarDesignParams& params) {
    for (const double diameter :
         {params.topDiameter, params.bottomDiameter, params.hairpinDiameter, params.webDiameter}) {
        errorUnlessPositive(list, diameter, text::BarDiameter);
    }
}

// Zones and types are codes with both ends of their range allowed, while diameters and spacing
// must be above zero. Types have their own loop before the diameters so that the messages come in
// page order.
void checkStirrups(MessageList& list, const RebarDesignParams& params) {
    if (params.stirrupZones < RebarDesignParams::ZonesOne ||
        params.stirrupZones > RebarDesignParams::ZonesFive) {
        MessageListAdd(list, text::Zones, msg::Error);
    }
    for (int32_t kind = 0; kind < RebarDesignParams::StirrupKindCount; ++kind) {
        const int32_t type = params.stirrupTypes[kind];
        if (type < FirstStirrupType || type > LastStirrupType) {
            MessageListAdd(list, text::StirrupType, msg::Error);
        }
    }
    for (int32_t kind = 0; kind < RebarDesignParams::StirrupKindCount; ++kind) {
        errorUnlessPositive(list, params.stirrupDiameters[kind], text::StirrupDiameter);
    }
    errorUnlessPositive(list, params.maxStirrupSpacing, text::Spacing);
}

// Hands out a separate copy. Changes to it reach the packet only through putParams, so a copy
// routine that returns early leaves the packet as it was.
RebarDesignParams storedParams() {
    RebarDesignParams params;
    GetPAM(params);
    return params;
}

// The copy writes straight into the packet, keeping its attributes.
void putParams(const RebarDesignParams& params) {
    int32_t size = 0, attribute1 = 1, attribute2 = 0;
    // The attributes are read first because the put needs them again. When the control call
    // returns false, attribute1 goes back to 1, whatever the call left in it.
    if (!BoxPacketControl(size, attribute1, RebarDesignParams::Packet, attribute2)) {
        attribute1 = 1;
    }
    BoxPacketPut(&params, sizeof params, attribute1, RebarDesignParams::Packet, attribute2);
}

// Read from the settings at each call. Builder and copy each ask again, so the beam type must not
// change between them, or the copy would use item numbers of the other layout.
bool joists() {
    return Document().block.BeamType == JoistBeam;
}

// A caption line has size 0 and takes no bytes of the row, so the row sizes below count only the
// items that hold a value.
ItemSpec line(int32_t captionId) {
    return {captionId, help::None, 0, CellType::Text16, 0, 0, 0};
}
ItemSpec checkBox(int32_t captionId, int32_t helpId, int32_t control = 501) {
    return {captionId, helpId, 0, CellType::Bool32, 4, 0, control};
}
// The first button of a group has control 511 and the following ones 512. Each button has its own
// 4-byte flag in the row, so the copy has to turn three flags into one code.
ItemSpec radio(int32_t captionId, int32_t helpId, bool first) {
    return {captionId, helpId, 0, CellType::Bool32, 4, 0, first ? 511 : 512};
}
// Control 102 is the rule "greater than zero" of the cell check, so a zero or negative entry is
// refused while it is typed, before ControlPAM sees it.
ItemSpec integer(int32_t captionId, int32_t helpId, int32_t width) {
    return {captionId, helpId, width, CellType::Int32, 4, 0, 102};
}

// Millimetres shown for a stored diameter in metres, halves away from zero.
int32_t shownMillimetres(double metres) {
    const double mm = std::round(metres * Millimetres);
    // The limit keeps the cast inside the range of int32_t. NaN, infinity and sizes from 1e9 up
    // are shown as 0; 0.016 m is shown as 16.
    return std::isfinite(mm) && std::fabs(mm) < 1e9 ? static_cast<int32_t>(mm) : 0;
}

// The exclusive pair: shown as its two bits, stored as the one box set or, with both set, the
// one that was not set before.
void pairToRow(InputDescriptor& d, int32_t item, int32_t word) {
    // Only the two pair bits are looked at, so a word that also carries WebStructural can be
    // passed in as it is.
    SetCellValue<int32_t>(d, item, (word & RebarDesignParams::BarsPassing) != 0 ? 1 : 0);
    SetCellValue<int32_t>(d, item + 1, (word & RebarDesignParams::BarsInterrupted) != 0 ? 1 : 0);
}
int32_t pairFromRow(const InputDescriptor& d, int32_t item, int32_t before) {
    const bool passing = CellFlag(d, item);
    const bool interrupted = CellFlag(d, item + 1);
    // Both boxes set means that the user has just ticked the second one. With Passing stored and
    // Interrupted newly ticked, the result is Interrupted; with Interrupted stored, it is Passing.
    // If neither was stored, Passing wins.
    if (passing && interrupted) {
        return (before & RebarDesignParams::BarsPassing) != 0 ? RebarDesignParams::BarsInterrupted
                                                              : RebarDesignParams::BarsPassing;
    }
    return passing ? RebarDesignParams::BarsPassing
                   : (interrupted ? RebarDesignParams::BarsInterrupted : 0);
}

constexpr int32_t HairpinBits[4] = {
    RebarDesignParams::HairpinShortBent, RebarDesignParams::HairpinMediumBent,
    RebarDesignParams::HairpinLongBent, RebarDesignParams::HairpinStraight};
constexpr int32_t StirrupBits[3] = {RebarDesignParams::StirrupOuterWeb,
                                    RebarDesignParams::StirrupInnerWeb,
                                    RebarDesignParams::StirrupFlange};

// Item positions of the bar page.
struct BarItems {
    // Each number is the first item of its block: a pair takes two items, the hairpins four, and
    // the diameters run on to the end of the page. The web block has a third item for the
    // structural box.
    int32_t top = 2, bottom = 5, hairpins = 8, web = 13, diameters = 17;
};
constexpr BarItems StandardItems{};
// The joist page has no web block, hence the 0, which must not be used as an item number. Its
// diameters therefore move up from item 17 to item 13.
constexpr BarItems JoistItems{2, 5, 8, 0, 13};

void buildBars(InputDescriptor& d) {
    const bool joist = joists();
    const bool sameSection = Document().sameSectionFlag != 0;
    // With sameSectionFlag at 0 the two Interrupted boxes of the top and bottom bars get another
    // control code. copyBars removes the interrupted bit under the same condition, so the two
    // tests belong together. The web pair keeps the normal code.
    const int32_t interruptedControl = sameSection ? 501 : 502;
    // Four bytes for each item with a value. The full page has 20 items of which 5 are caption
    // lines, so 15 values; the joist page has 18 items with 4 lines, so 14.
    d[inputword::RowSize] = (joist ? 14 : 15) * 4;
    d[inputword::ItemCount] = joist ? 18 : 20;
    SetItem(d, 1, line(caption::TopLine));
    SetItem(d, 2, checkBox(caption::Passing, help::FirstBarBox));
    SetItem(d, 3, checkBox(caption::Interrupted, help::FirstBarBox + 1, interruptedControl));
    // On a joist beam the same two items and the same bottomBars word serve the integrative bars;
    // only the caption differs.
    SetItem(d, 4, line(joist ? caption::IntegrativeLine : caption::BottomLine));
    SetItem(d, 5, checkBox(caption::Passing, help::FirstBarBox + 2));
    SetItem(d, 6, checkBox(caption::Interrupted, help::FirstBarBox + 3, interruptedControl));
    SetItem(d, 7, line(caption::HairpinLine));
    const int32_t hairpins[4] = {caption::ShortBent, caption::MediumBent, caption::LongBent,
                                 caption::Straight};
    for (int32_t k = 0; k < 4; ++k) {
        SetItem(d, 8 + k, checkBox(hairpins[k], help::FirstBarBox + 4 + k));
    }
    if (joist) {
        SetItem(d, 12, line(caption::DiameterLine));
        // This order is the one in which copyBars lists the joist diameters. The integrative
        // diameter is third and stands for bottomDiameter, which is why it takes the help text of
        // the bottom bars.
        const int32_t captions[6] = {caption::TopDiameter,         caption::HairpinDiameter,
                                     caption::IntegrativeDiameter, caption::SupportDiameter,
                                     caption::LongBarDiameter,     caption::ShortBarDiameter};
        const int32_t helps[6] = {help::TopDiameter,     help::HairpinDiameter,
                                  help::BottomDiameter,  help::SupportDiameter,
                                  help::LongBarDiameter, help::ShortBarDiameter};
        for (int32_t k = 0; k < 6; ++k) {
            SetItem(d, 13 + k, integer(captions[k], helps[k], 10));
        }
        return;
    }
    SetItem(d, 12, line(caption::WebLine));
    SetItem(d, 13, checkBox(caption::Passing, help::FirstBarBox + 8));
    SetItem(d, 14, checkBox(caption::Interrupted, help::FirstBarBox + 9));
    SetItem(d, 15, checkBox(caption::Structural, help::FirstBarBox + 10));
    SetItem(d, 16, line(caption::DiameterLine));
    const int32_t captions[4] = {caption::TopDiameter, caption::BottomDiameter,
                                 caption::HairpinDiameter, caption::WebDiameter};
    const int32_t helps[4] = {help::TopDiameter, help::BottomDiameter, help::HairpinDiameter,
                              help::WebDiameter};
    for (int32_t k = 0; k < 4; ++k) {
        SetItem(d, 17 + k, integer(captions[k], helps[k], 10));
    }
}

void buildStirrups(InputDescriptor& d) {
    // Twelve 4-byte values and one 8-byte spacing make 48 + 8 = 56 bytes. The other five of the 18
    // items are caption lines.
    d[inputword::RowSize] = 56;
    d[inputword::ItemCount] = 18;
    SetItem(d, 1, line(caption::ZonesLine));
    const int32_t zones[3] = {caption::OneZone, caption::ThreeZones, caption::FiveZones};
    for (int32_t k = 0; k < 3; ++k) {
        SetItem(d, 2 + k, radio(zones[k], help::FirstStirrupItem + k, k == 0));
    }
    SetItem(d, 5, line(caption::DesignedLine));
    const int32_t kinds[3] = {caption::OuterWeb, caption::InnerWeb, caption::Flange};
    for (int32_t k = 0; k < 3; ++k) {
        SetItem(d, 6 + k, checkBox(kinds[k], help::FirstStirrupItem + 3 + k));
    }
    SetItem(d, 9, line(caption::TypeLine));
    SetItem(d, 13, line(caption::StirrupDiameterLine));
    // Types fill items 10 to 12 and diameters 14 to 16, one of each for a stirrup kind. The
    // caption line at 13 lies between them, so the second block starts at 14.
    for (int32_t k = 0; k < 3; ++k) {
        SetItem(d, 10 + k, integer(caption::FirstType + k, help::FirstStirrupItem + 6 + k, 6));
        SetItem(d, 14 + k,
                integer(caption::FirstStirrupDiameter + k, help::FirstStirrupItem + 9 + k, 8));
    }
    SetItem(d, 17, line(caption::SpacingLine));
    SetItem(d, 18,
            {caption::Spacing, help::FirstStirrupItem + 12, 10, CellType::Real64, 8, -1200, 102});
}

void buildMinimums(InputDescriptor& d) {
    const bool limitStates = Document().block.CalcMethod == 2;
    // The row has room for three boxes even when only two are shown. copyMinimums goes by the item
    // count, so the third place is then neither filled nor read.
    d[inputword::RowSize] = 3 * 4;
    d[inputword::ItemCount] = limitStates ? 3 : 2;
    const int32_t firstHelp = limitStates ? help::MinimumsLimitStates : help::MinimumsAllowable;
    for (int32_t k = 0; k < d[inputword::ItemCount]; ++k) {
        SetItem(d, 1 + k, checkBox(caption::FirstMinimum + k, firstHelp + k));
    }
}

void copyBars(InputDescriptor& d, int32_t mode) {
    RebarDesignParams p = storedParams();
    const bool joist = joists();
    const BarItems items = joist ? JoistItems : StandardItems;
    if (mode == 1) {
        // Bars cannot stop before the supports when the spans differ in section.
        if (Document().sameSectionFlag == 0) {
            // Changes the word only when the interrupted bit is set, and then sets Passing in its
            // place. A word with neither bit stays so, as no bars of that kind were chosen.
            const auto passing = [](int32_t word) {
                return (word & RebarDesignParams::BarsInterrupted) != 0
                           ? (word & ~RebarDesignParams::BarsInterrupted) |
                                 RebarDesignParams::BarsPassing
                           : word;
            };
            p.topBars = passing(p.topBars);
            p.bottomBars = passing(p.bottomBars);
            // Filling the page can thus write to the packet. It keeps stored data and page in step
            // even if the user changes nothing, and the wizard's snapshot, taken before the first
            // page opens, still holds the earlier words.
            putParams(p);
        }
        pairToRow(d, items.top, p.topBars);
        pairToRow(d, items.bottom, p.bottomBars);
        for (int32_t k = 0; k < 4; ++k) {
            SetCellValue<int32_t>(d, items.hairpins + k, (p.hairpins & HairpinBits[k]) != 0);
        }
        if (!joist) {
            pairToRow(d, items.web, p.webBars);
            SetCellValue<int32_t>(d, items.web + 2,
                                  (p.webBars & RebarDesignParams::WebStructural) != 0);
        }
    } else if (mode == 2) {
        p.topBars = pairFromRow(d, items.top, p.topBars);
        p.bottomBars = pairFromRow(d, items.bottom, p.bottomBars);
        // Built up again from zero, so a bit outside the four in HairpinBits is dropped. The
        // stirrup copy works differently and keeps the bits that it does not show.
        p.hairpins = 0;
        for (int32_t k = 0; k < 4; ++k) {
            p.hairpins |= CellFlag(d, items.hairpins + k) ? HairpinBits[k] : 0;
        }
        if (joist) {
            p.webBars = 0;
            // The scheme follows from the bottom bars just read, so it must come after them. With
            // neither box ticked it is the interrupted scheme.
            p.joistScheme = (p.bottomBars & RebarDesignParams::BarsPassing) != 0
                                ? RebarDesignParams::JoistSchemePassing
                                : RebarDesignParams::JoistSchemeInterrupted;
        } else {
            // pairFromRow returns pair bits only, so the structural bit has to be added again from
            // its own box.
            p.webBars = pairFromRow(d, items.web, p.webBars) |
                        (CellFlag(d, items.web + 2) ? RebarDesignParams::WebStructural : 0);
            p.joistScheme = 0;
        }
    } else {
        return;
    }
    // The diameters in page order; copied by value, so no pointer into the packed record.
    std::vector<double> diameters =
        joist
            ? std::vector<double>{p.topDiameter,          p.hairpinDiameter,   p.bottomDiameter,
                                  p.joistSupportDiameter, p.joistLongDiameter, p.joistShortDiameter}
            : std::vector<double>{p.topDiameter, p.bottomDiameter, p.hairpinDiameter,
                                  p.webDiameter};
    // One loop serves both directions. Entry k belongs to item diameters + k, so on the full page
    // item 18 is the bottom diameter, and 14 entered there becomes 0.014 m.
    for (std::size_t k = 0; k < diameters.size(); ++k) {
        const int32_t item = items.diameters + static_cast<int32_t>(k);
        if (mode == 1) {
            SetCellValue<int32_t>(d, item, shownMillimetres(diameters[k]));
        } else {
            diameters[k] = static_cast<double>(CellInt(d, item)) / Millimetres;
        }
    }
    // The positions must match the two lists above: entry 1 is the hairpin diameter on a joist
    // beam but the bottom diameter otherwise. Changing one order alone would swap diameters
    // without any error.
    if (mode == 2) {
        if (joist) {
            p.topDiameter = diameters[0];
            p.hairpinDiameter = diameters[1];
            p.bottomDiameter = diameters[2];
            p.joistSupportDiameter = diameters[3];
            p.joistLongDiameter = diameters[4];
            p.joistShortDiameter = diameters[5];
        } else {
            p.topDiameter = diameters[0];
            p.bottomDiameter = diameters[1];
            p.hairpinDiameter = diameters[2];
            p.webDiameter = diameters[3];
        }
        putParams(p);
    }
}

void copyStirrups(InputDescriptor& d, int32_t mode) {
    RebarDesignParams p = storedParams();
    if (mode == 1) {
        for (int32_t k = 0; k < 3; ++k) {
            // The zone code is compared with 1, 2 and 3 for items 2 to 4. A stored code outside
            // these leaves all three buttons off.
            SetCellValue<int32_t>(d, 2 + k, p.stirrupZones == k + 1 ? 1 : 0);
            SetCellValue<int32_t>(d, 6 + k, (p.stirrupsToDesign & StirrupBits[k]) != 0);
            SetCellValue<int32_t>(d, 10 + k, p.stirrupTypes[k]);
            SetCellValue<int32_t>(d, 14 + k, shownMillimetres(p.stirrupDiameters[k]));
        }
        SetCellValue(d, 18, p.maxStirrupSpacing * Centimetres);
    } else if (mode == 2) {
        // Item 2 is not read, as one zone is the starting value. Later buttons override earlier
        // ones, so with items 3 and 4 both set the result is five zones, and with none set it is
        // one.
        p.stirrupZones = RebarDesignParams::ZonesOne;
        if (CellFlag(d, 3)) {
            p.stirrupZones = RebarDesignParams::ZonesThree;
        }
        if (CellFlag(d, 4)) {
            p.stirrupZones = RebarDesignParams::ZonesFive;
        }
        int32_t designed = p.stirrupsToDesign;
        for (int32_t k = 0; k < 3; ++k) {
            // Sets or clears one bit at a time on the stored word, so bits other than the three of
            // this page survive.
            designed = CellFlag(d, 6 + k) ? designed | StirrupBits[k] : designed & ~StirrupBits[k];
            p.stirrupTypes[k] = CellInt(d, 10 + k);
            p.stirrupDiameters[k] = static_cast<double>(CellInt(d, 14 + k)) / Millimetres;
        }
        p.stirrupsToDesign = designed;
        p.maxStirrupSpacing = CellReal(d, 18) / Centimetres;
        putParams(p);
    }
}

void copyMinimums(InputDescriptor& d, int32_t mode) {
    DocumentBlock& block = Document().block;
    int32_t words[3] = {block.MinLongitudinal, block.MinStirrupsNational,
                        block.MinStirrupsEurocode};
    // With only two items on the page the third word is not touched and is stored back with its
    // old value, so the rule that is not shown keeps its setting.
    for (int32_t k = 0; k < d[inputword::ItemCount] && k < 3; ++k) {
        if (mode == 1) {
            SetCellValue<int32_t>(d, 1 + k, words[k] != 0 ? 1 : 0);
        } else if (mode == 2) {
            words[k] = CellFlag(d, 1 + k) ? 1 : 0;
        }
    }
    if (mode == 2) {
        block.MinLongitudinal = words[0];
        block.MinStirrupsNational = words[1];
        block.MinStirrupsEurocode = words[2];
    }
}

// The order of the wizard: RunWizard works with positions 0 to 2 and this table turns them into
// page ids.
constexpr int32_t Pages[3] = {designpage::Bars, designpage::Stirrups, designpage::Minimums};

} // namespace

void InputPAM_Mask(InputDescriptor& d, int32_t page) {
    // A page number clears the whole descriptor, including the handle of its row buffer, so it is
    // meant for a descriptor that holds no rows yet. With page 0 the buffer and the row count
    // stay, and only the layout is written again.
    if (page != 0) {
        d.fill(0);
        d[inputword::PageId] = page;
        d[inputword::RowCount] = 1;
    }
    const int32_t shown = d[inputword::PageId];
    d[inputword::CaptionId] = designpage::Caption;
    d[inputword::TitleIds] = shown;
    d[inputword::TitleCount] = 0;
    switch (shown) {
    case designpage::Bars:
        buildBars(d);
        break;
    case designpage::Stirrups:
        buildStirrups(d);
        break;
    case designpage::Minimums:
        buildMinimums(d);
        break;
    default:
        FatalStop("InputPAM_Mask");
    }
}

void InputPAM_Copy(InputDescriptor& d, int32_t mode) {
    switch (d[inputword::PageId]) {
    case designpage::Bars:
        copyBars(d, mode);
        break;
    case designpage::Stirrups:
        copyStirrups(d, mode);
        break;
    case designpage::Minimums:
        copyMinimums(d, mode);
        break;
    default:
        FatalStop("InputPAM_Copy");
    }
}

void InputPAM(int32_t& answer) {
    // A raw snapshot: a copy through the pages would round the diameters to millimetres.
    const PacketSnapshot before = TakePacketSnapshot(RebarDesignParams::Packet);
    const DocumentBlock blockBefore = Document().block;

    WizardPages pages;
    pages.size = [] { return 3; };
    pages.applies = [](int32_t) { return true; };
    pages.isMask = [](int32_t) { return false; };
    pages.open = [](InputDescriptor& d, int32_t index) {
        InputPAM_Mask(d, Pages[index]);
        AllocatePageRows(d, InputPAM_Copy);
    };
    // Runs after every showing of a page, also when the user cancels, so by then the stored data
    // may already be changed. This is why the restore below is needed.
    pages.close = [](InputDescriptor& d, int32_t) { InputPAM_Copy(d, 2); };
    answer = RunWizard(pages, "InputPAM");
    // Only the three words that the wizard can write are put back; other fields of the settings
    // block keep their present values.
    if (answer == 0) {
        RestorePacketSnapshot(before, RebarDesignParams::Packet);
        DocumentBlock& block = Document().block;
        block.MinLongitudinal = blockBefore.MinLongitudinal;
        block.MinStirrupsNational = blockBefore.MinStirrupsNational;
        block.MinStirrupsEurocode = blockBefore.MinStirrupsEurocode;
    }
}

// Checks what is stored, not what is in the rows, so a page must be copied with mode 2 before its
// check. For the page of the minimum rules nothing is added to the list.
void ControlPAM(MessageList& list, int32_t page) {
    RebarDesignParams params;
    GetPAM(params);
    if (page == 0 || page == designpage::Bars) {
        checkBars(list, params);
    }
    if (page == 0 || page == designpage::Stirrups) {
        checkStirrups(list, params);
    }
}

} // namespace ruv
