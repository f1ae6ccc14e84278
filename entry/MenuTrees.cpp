// The input and analysis menu trees: their items in order, the sub-lists that follow the job
// (load conditions, load combinations, the uniform-loads mode) and the state of every item.
#include "entry/InputEntry.h"

#include "core/DialogServices.h"
#include "core/PacketStore.h"
#include "core/Regions.h"
#include "core/records/LoadRecords.h"
#include "core/records/MaterialRecord.h"
#include "core/records/ModelRecords.h"
#include "core/records/RebarRecord.h"
#include "core/records/StirrupRecord.h"
#include "core/records/TitleBlock.h"
#include "entry/AnalysisEntry.h"
#include "model/LoadConditions.h"
#include "model/LoadModel.h"
#include "model/Materials.h"
#include "model/TableIds.h"
#include "model/TextByCode.h"

#include <cstring>
#include <vector>

namespace ruv {

namespace {

// One menu entry. A negative code marks a separator, and the separators of one list carry
// different numbers because NextMenuItem finds its place by code: with a repeated number the walk
// would jump back to the first one and never end.
struct Item {
    int32_t code;
    int32_t text;
    int32_t command;
    int32_t opens;
};

// Codes 1001 to 1008 are the items of the load conditions and at the same time the parents of
// their load pages.
constexpr int32_t ConditionBase = 1000;
constexpr int32_t EnvelopeText = 19100; // "Inviluppo risultante"
constexpr int32_t EnvelopeCommand = 19101;
constexpr int32_t MaxConditions = 8;
constexpr int32_t AnalysedBit = 2;

constexpr Item InputHead[] = {
    {tableid::DocumentName, 16019, 16020, 0},
    {tableid::TitleTexts, 16201, 16202, 0},
    {-1, 0, 0, 0},
    {tableid::BeamType, 16007, 16008, 0},
    {tableid::CalcSettings, 16009, 16010, 0},
    {tableid::BeamGeometry, 16005, 16006, 0},
    {tableid::Materials, 16196, 16197, 0},
};
// This block or the next one is placed between head and tail, depending on the uniform-loads mode.
// Its separator, -21, must differ from those of the head and the tail.
constexpr Item InputUniform[] = {{-21, 0, 0, 0},
                                 {tableid::UniformLoads, 16037, 16038, 0},
                                 {tableid::PartialCoefficients, 16039, 16040, 0}};
constexpr Item InputSeparate[] = {{-2, 0, 0, 0},
                                  {tableid::LoadConditions, 16041, 16042, 0},
                                  {tableid::PermanentAssociations, 16045, 16046, 0},
                                  {tableid::VariableAssociations, 16043, 16044, 0}};
constexpr Item InputTail[] = {
    {-3, 0, 0, 0},
    {tableid::Nodes, 16021, 16022, 0},
    {tableid::Restraints, 16025, 16026, 0},
    {tableid::Springs, 16027, 16028, 1},
    {tableid::Members, 16031, 16032, 1},
    {-4, 0, 0, 0},
    {tableid::Bars, 16111, 16112, 1},
    {tableid::Stirrups, 16131, 16132, 0},
    {-5, 0, 0, 0},
    {tableid::TitleBlock, 16203, 16204, 1},
    {tableid::SheetLayout, 16205, 16206, 1},
    {-6, 0, 0, 0},
    {tableid::Options, 16211, 16212, 1},
};
constexpr Item ConditionItems[] = {
    {tableid::AccelerationRatios, 16091, 16092, 0}, {tableid::NodeLoads, 16093, 16094, 0},
    {tableid::MemberLoads, 16097, 16098, 0},        {tableid::Settlements, 16101, 16102, 0},
    {tableid::SpringDistortions, 16103, 16104, 0},  {tableid::MemberDistortions, 16107, 16108, 0},
};
constexpr Item SpringItems[] = {{tableid::SpringConstants, 16071, 16072, 0}};
constexpr Item MemberItems[] = {{tableid::MemberProperties, 16079, 16080, 0},
                                {tableid::SectionsWithBars, 16146, 16145, 0}};
constexpr Item BarItems[] = {{tableid::BarData, 16113, 16114, 0},
                             {tableid::BarPositions, 16115, 16116, 0}};
// Shared by the title-block heading and the sheet layout. The codes are equal under both, so the
// parent has to accompany the code when the command is run.
constexpr Item TitleFileItems[] = {{titlefile::Edit, 16652, 16653, 0},
                                   {titlefile::Load, 16655, 16656, 0},
                                   {titlefile::Save, 16658, 16659, 0}};
constexpr Item OptionItems[] = {
    {tableid::DiagramScales, 16253, 16254, 0},  {tableid::MaterialLaws, 16125, 16126, 0},
    {tableid::PrintStations, 16255, 16256, 0},  {tableid::PagedDrawing, 16257, 16258, 0},
    {tableid::StirrupDrawing, 16259, 16260, 0},
};

// Codes 1 to 6 are the analysis commands, listed with bar design first; the codes from 120 up are
// graphic kinds. The last three entries open the sub-lists of envelope and combinations.
constexpr Item AnalysisTop[] = {
    {6, 16015, 16016, 0},   {-1, 0, 0, 0},          {1, 16001, 16002, 0},   {2, 16003, 16004, 0},
    {-2, 0, 0, 0},          {3, 16011, 16012, 0},   {4, 16013, 16014, 0},   {5, 16017, 16018, 0},
    {-3, 0, 0, 0},          {200, 16269, 16269, 0}, {120, 16271, 16272, 1}, {121, 16273, 16274, 1},
    {123, 16277, 16278, 1},
};

// Load packets of condition k: accelerations, node loads, member loads, settlements, spring
// distortions, member distortions (the items from AccelerationRatios to MemberDistortions).
constexpr int32_t LoadPacketBases[] = {2301000, 2302000, 2321000, 2401000, 2402000, 2421000};

// Limits the stored number to 0 to 8, so that a stored 12 yields 8 and the codes built from it
// stay within 1001 to 1008, the range that the parent tests accept.
int32_t conditionCount() {
    int32_t n = 0;
    GetNumDCCS(n);
    return n < 0 ? 0 : (n > MaxConditions ? MaxConditions : n);
}

// Limited to 0 to 16, the same range of combination numbers that the analysis entry accepts on top
// of a diagram's base code.
int32_t combinationCount() {
    int32_t m = 0;
    GetNumCACV(m);
    return m < 0 ? 0 : (m > analysiscode::MaxCombination ? analysiscode::MaxCombination : m);
}

// The rows a packet claims; 0 when it is absent.
int32_t packetRows(int32_t id) {
    int32_t size = 0, rows = 0, attribute2 = 0;
    // A packet that exists but states no rows, or a negative number, counts as empty too.
    return BoxPacketControl(size, rows, id, attribute2) != nullptr && rows > 0 ? rows : 0;
}

// Gives 0 for an absent packet as well, so the caller cannot tell that case from a stored 0.
int32_t packetAttribute2(int32_t id) {
    int32_t size = 0, rows = 0, attribute2 = 0;
    return BoxPacketControl(size, rows, id, attribute2) != nullptr ? attribute2 : 0;
}

template <std::size_t N> void append(std::vector<Item>& list, const Item (&items)[N]) {
    list.insert(list.end(), items, items + N);
}

// Builds the list of one parent from the present state of the document. A parent without a
// sub-list yields an empty list, which NextMenuItem reports as the end at once.
std::vector<Item> inputList(int32_t parent) {
    std::vector<Item> list;
    if (parent == 0) {
        append(list, InputHead);
        if (Document().block.UniformLoads != 0) {
            append(list, InputUniform);
        } else {
            append(list, InputSeparate);
            // The loads item stays in the list without conditions but then opens nothing. Its
            // position follows the separate-loads block, so it is missing in uniform mode.
            list.push_back({tableid::Loads, 16047, 16048, conditionCount() > 0 ? 1 : 0});
        }
        append(list, InputTail);
    } else if (parent == tableid::Loads) {
        const int32_t n = conditionCount();
        // Condition 3 becomes code 1003. The items share one text id, while the command id grows
        // with k and so tells them apart.
        for (int32_t k = 1; k <= n; ++k) {
            list.push_back(
                {ConditionBase + k, textcode::ConditionItem, textcode::ConditionItem + k, 1});
        }
    } else if (parent > ConditionBase && parent <= ConditionBase + MaxConditions) {
        append(list, ConditionItems);
    } else if (parent == tableid::Springs) {
        append(list, SpringItems);
    } else if (parent == tableid::Members) {
        append(list, MemberItems);
    } else if (parent == tableid::Bars) {
        append(list, BarItems);
    } else if (parent == tableid::TitleBlock || parent == tableid::SheetLayout) {
        append(list, TitleFileItems);
    } else if (parent == tableid::Options) {
        append(list, OptionItems);
    }
    return list;
}

// Maps the envelope kind that heads a sub-list to the base code of its combination items. The 0
// returned for other parents serves the callers as the test for no diagram sub-list.
int32_t diagramBase(int32_t parent) {
    switch (parent) {
    case graphic::DeformedEnvelope:
        return graphic::DeformedCombination;
    case graphic::ShearEnvelope:
        return graphic::ShearCombination;
    case graphic::MomentEnvelope:
        return graphic::MomentCombination;
    default:
        return 0;
    }
}

std::vector<Item> analysisList(int32_t parent) {
    std::vector<Item> list;
    if (parent == 0) {
        append(list, AnalysisTop);
    } else if (const int32_t base = diagramBase(parent); base != 0) {
        // The envelope entry carries the bare base code, which the analysis entry reads as
        // combination 0 and turns into the envelope kind. The combinations follow as base + 1 up
        // to base + m.
        list.push_back({base, EnvelopeText, EnvelopeCommand, 0});
        const int32_t m = combinationCount();
        for (int32_t k = 1; k <= m; ++k) {
            list.push_back({base + k, textcode::CombinationItem, textcode::CombinationItem + k, 0});
        }
    }
    return list;
}

bool analysed() {
    return (Document().resultsState & AnalysedBit) != 0;
}

// State of an analysis item. Top-level items are judged one by one by code, while the items of a
// diagram sub-list share one state that depends on the analysis alone.
int32_t analysisState(int32_t code, int32_t parent) {
    if (parent == 0) {
        switch (code) {
        case 1:
        case 2:
        case 3:
        case 6:
            return menustate::Enabled;
        // Reports with results and the diagram sub-lists need the analysed bit; the data report
        // (3) above does not.
        case 4:
        case 5:
        case graphic::DeformedEnvelope:
        case graphic::ShearEnvelope:
        case graphic::MomentEnvelope:
            return analysed() ? menustate::Enabled : menustate::Disabled;
        // The beam drawing needs the geometry, not the results, so a single span is enough to
        // enable it.
        case graphic::BeamDrawing:
            return Document().storeCache.spanCount > 0 ? menustate::Enabled : menustate::Disabled;
        default:
            return menustate::Disabled;
        }
    }
    // A parent that heads no diagram sub-list cannot come from analysisList, so the program is
    // stopped.
    if (diagramBase(parent) == 0) {
        FatalStop("*");
    }
    return analysed() ? menustate::Enabled : menustate::Disabled;
}

// Tells whether condition k has any load at all. Each packet id is the base plus k, as in 2301003
// for the accelerations of condition 3, and the search ends at the first packet with rows.
bool anyLoadRows(int32_t k) {
    for (const int32_t base : LoadPacketBases) {
        if (packetRows(base + k) > 0) {
            return true;
        }
    }
    return false;
}

// The presence of the packet is not enough for a tick: at least one spring must have a constant
// other than zero.
bool anySpringConstant() {
    int32_t size = 0, rows = 0, attribute2 = 0;
    const std::byte* data = BoxPacketControl(size, rows, SpringConstants::Packet, attribute2);
    if (data == nullptr || size <= 0) {
        return false;
    }
    // The number of whole records that the packet's size can hold. The loop stops at the smaller
    // of this and the stated row count, so it does not read past the data when the two disagree.
    const int32_t fit = size / static_cast<int32_t>(sizeof(SpringConstants));
    for (int32_t r = 0; r < rows && r < fit; ++r) {
        SpringConstants row{};
        // Copied out of the raw bytes, because the position in the packet need not be aligned for
        // the record type.
        std::memcpy(&row, data + static_cast<std::size_t>(r) * sizeof(SpringConstants),
                    sizeof(row));
        if (row.ky != 0.0 || row.kz != 0.0 || row.kxx != 0.0) {
            return true;
        }
    }
    return false;
}

// Both materials hold the first value of the block of the chosen method.
bool materialsGiven() {
    MaterialRecord concrete{}, steel{};
    // Both records start at zero, and a value of 0 fails the tests below, so an empty record
    // counts as not given.
    GetMatRecord(concrete, 5201);
    GetMatRecord(steel, 5202);
    // Method 1 looks at the allowable stresses and method 2 at the limit-state values. Values
    // entered for the other method do not count, and without a chosen method the result is false.
    const int32_t method = Document().block.CalcMethod;
    if (method == 1) {
        return concrete.allowableStress[0] > 0.0 && steel.allowableStress[0] > 0.0;
    }
    if (method == 2) {
        return concrete.limitState[0] > 0.0 && steel.limitState[0] > 0.0;
    }
    return false;
}

// Works in two passes: the first decides whether the item is available, the second whether it is
// ticked. The tick is applied last and replaces the state found by the first pass.
int32_t inputState(int32_t code, int32_t parent) {
    const DocumentBlock& block = Document().block;
    const bool spans = Document().storeCache.spanCount > 0;
    const int32_t conditions = conditionCount();
    const bool wizard = block.SettingsConfirmed != 0;
    const bool uniform = block.UniformLoads != 0;
    // In separate mode the load items are free from the start; in uniform mode they wait until the
    // uniform loads have been assigned.
    const bool loadsAllowed = !uniform || block.UniformLoadsAssigned != 0;
    const bool bars = packetRows(RebarRecord::Packet) > 0;
    const bool stirrups = packetRows(StirrupRecord::Packet) > 0;

    bool disabled = false;
    switch (code) {
    case tableid::Nodes:
    case tableid::Restraints:
    case tableid::Springs:
    case tableid::Members:
    case tableid::Stirrups:
    case tableid::Bars:
        disabled = !spans;
        break;
    // The drawing codes need spans and also the bars they refer to; the stirrup codes below follow
    // the same rule.
    case tableid::BarDrawingCodes:
        disabled = !spans || !bars;
        break;
    case tableid::StirrupDrawingCodes:
        disabled = !spans || !stirrups;
        break;
    case tableid::BeamGeometry:
    case tableid::Materials:
        disabled = !wizard;
        break;
    case tableid::LoadConditions:
        disabled = !wizard || !loadsAllowed;
        break;
    case tableid::Loads:
        // Needs spans and at least one condition, in addition to the rule on uniform loads.
        disabled = !spans || conditions == 0 || !loadsAllowed;
        break;
    case tableid::UniformLoads:
        disabled = !uniform || !spans;
        break;
    case tableid::PartialCoefficients:
        // Partial coefficients are not available with method 1, even after the settings are
        // confirmed.
        disabled = !wizard || block.CalcMethod == 1;
        break;
    case tableid::PermanentAssociations:
    case tableid::VariableAssociations:
        disabled = !wizard || conditions == 0 || !loadsAllowed;
        break;
    // These four load pages are closed in uniform mode. Acceleration ratios and member loads are
    // not among them and stay enabled through the default case.
    case tableid::NodeLoads:
    case tableid::Settlements:
    case tableid::SpringDistortions:
    case tableid::MemberDistortions:
        disabled = uniform;
        break;
    // Items without a rule of their own are enabled, among them the document name, the calculation
    // settings and the options.
    default:
        break;
    }
    int32_t state = disabled ? menustate::Disabled : menustate::Enabled;

    bool checked = false;
    switch (code) {
    case tableid::DocumentName:
        // The name is null-terminated text, so a first character of zero means that it is empty.
        checked = Document().documentName[0] != u'\0';
        break;
    case tableid::TitleTexts:
        // Ticked by the packet's second attribute and not by its rows, so the packet may exist
        // without a tick.
        checked = packetAttribute2(1002) != 0;
        break;
    case tableid::TitleBlock:
        checked = parent == 0 && packetRows(TitleBlockHeading::Packet) > 0;
        break;
    case tableid::SheetLayout:
        checked = parent == 0 && packetRows(SheetLayout::Packet) > 0;
        break;
    case tableid::BeamType:
        checked = block.BeamType != 0;
        break;
    case tableid::CalcSettings:
        checked = block.SettingsConfirmed == 1;
        break;
    case tableid::BeamGeometry:
        checked = spans;
        break;
    case tableid::Materials:
        checked = materialsGiven();
        break;
    case tableid::Nodes:
        checked = packetRows(NodeRecord::Packet) > 0;
        break;
    case tableid::Restraints:
        checked = packetRows(NodeRestraint::Packet) > 0;
        break;
    case tableid::Members:
    case tableid::MemberProperties:
        checked = packetRows(MemberProps::Packet) > 0;
        break;
    case tableid::Springs:
    case tableid::SpringConstants:
        checked = anySpringConstant();
        break;
    case tableid::Bars:
        checked = bars;
        break;
    case tableid::Stirrups:
        checked = stirrups;
        break;
    case tableid::LoadConditions:
        checked = conditions > 0;
        break;
    case tableid::PermanentAssociations:
        checked = packetRows(association::PermanentPacket) > 0;
        break;
    case tableid::VariableAssociations:
        checked = packetRows(association::VariablePacket) > 0;
        break;
    case tableid::UniformLoads:
        // The state is tested here because a tick would otherwise override the disabled state at
        // the end.
        checked = state != menustate::Disabled && block.UniformLoadsAssigned != 0;
        break;
    case tableid::PartialCoefficients:
        // Ticked whenever it is available; no stored data is looked at.
        checked = state == menustate::Enabled;
        break;
    case tableid::Loads:
        // Ends at the first condition that has load rows, so one loaded condition is enough to
        // tick the parent item.
        for (int32_t k = 1; k <= conditions && !checked; ++k) {
            checked = anyLoadRows(k);
        }
        break;
    default:
        if (parent == 0 && code > ConditionBase && code <= ConditionBase + MaxConditions) {
            checked = anyLoadRows(code - ConditionBase);
        } else if (code >= tableid::AccelerationRatios && code <= tableid::MemberDistortions &&
                   parent > ConditionBase && parent <= ConditionBase + MaxConditions) {
            // The distance from AccelerationRatios selects the packet base, which requires the six
            // page codes to be consecutive and in the order of LoadPacketBases. The code
            // AccelerationRatios + 2 under parent 1003 gives 2321000 + 3 = 2321003.
            checked = packetRows(LoadPacketBases[code - tableid::AccelerationRatios] +
                                 (parent - ConditionBase)) > 0;
        }
        break;
    }
    // A tick wins over the state computed above, even a disabled one. A new rule that must keep an
    // item disabled therefore has to test state in its own case, as the uniform loads and partial
    // coefficients do.
    return checked ? menustate::Checked : state;
}

} // namespace

// Keeps no cursor of its own: the previous code and the parent in item are the whole position. The
// caller starts with code 0, passes the same item back each time and stops when the code returns
// as 0.
void NextMenuItem(MenuItem& item, int32_t list) {
    if (list != menulist::Input && list != menulist::Analysis) {
        return;
    }
    const int32_t parent = item[menuitem::Parent];
    // Built afresh on each step, so a change of the job during a walk changes what follows.
    const std::vector<Item> items =
        list == menulist::Input ? inputList(parent) : analysisList(parent);
    std::size_t next = 0;
    if (item[menuitem::Code] != 0) {
        // Assumes the end until the previous code is found. A code that has meanwhile left the
        // list therefore ends the walk instead of starting it again.
        next = items.size();
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].code == item[menuitem::Code]) {
                next = i + 1;
                break;
            }
        }
    }
    // Clears the answer but keeps Parent, which belongs to the caller.
    if (next >= items.size()) {
        item[menuitem::Code] = 0;
        item[menuitem::Text] = 0;
        item[menuitem::Command] = 0;
        item[menuitem::Opens] = 0;
        if (list == menulist::Input && parent == tableid::Loads) {
            // At the end of the conditions the current combination is left one past the last: with
            // 3 conditions it becomes 4.
            Interface().currentCombination = conditionCount() + 1;
        }
        return;
    }
    const Item& found = items[next];
    item[menuitem::Code] = found.code;
    item[menuitem::Text] = found.text;
    item[menuitem::Command] = found.command;
    item[menuitem::Opens] = found.opens;
    if (list == menulist::Input && parent == tableid::Loads) {
        // Item 1003 sets the current combination to 3, so the caller can use the number while it
        // handles the item just returned.
        Interface().currentCombination = found.code - ConditionBase;
    } else if (list == menulist::Analysis && parent != 0 && found.code != diagramBase(parent)) {
        // Reached for the numbered combinations alone: base + 5 sets 5. The envelope entry, whose
        // code is the base itself, leaves the current combination unchanged.
        Interface().currentCombination = found.code - diagramBase(parent);
    }
}

// Hands the code and parent to the rules of the chosen tree. The parent is needed as well, since
// the rules for sub-list items depend on it.
void MenuFlag(const MenuItem& item, int32_t& state, int32_t list) {
    if (list == menulist::Analysis) {
        state = analysisState(item[menuitem::Code], item[menuitem::Parent]);
    } else if (list == menulist::Input) {
        state = inputState(item[menuitem::Code], item[menuitem::Parent]);
    } else {
        FatalStop("MenuFlag");
    }
}

} // namespace ruv
