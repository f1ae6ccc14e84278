// The input entry: the page behind each input menu item, what a confirmed page invalidates,
// the graphics to regenerate afterwards, and the model rebuilt after every input command.
#include "entry/InputEntry.h"

#include "analysis/BeamModel.h"
#include "core/DialogServices.h"
#include "core/Messages.h"
#include "core/Regions.h"
#include "entry/AnalysisEntry.h"
#include "input/Bars.h"
#include "input/BeamGeometry.h"
#include "input/CalcSettings.h"
#include "input/DocumentName.h"
#include "input/LoadPages.h"
#include "input/MaterialPages.h"
#include "input/ModelPages.h"
#include "input/Stirrups.h"
#include "input/TitleBlockFiles.h"
#include "input/TitleBlockPages.h"
#include "model/DrawCodes.h"
#include "model/TableIds.h"
#include "rcdesign/BarLists.h"

namespace ruv {

namespace {

// What a confirmed page does to the stored state: Invalidate clears both resultsState and
// cleanFlag, Clean clears cleanFlag alone and so keeps the results, Nothing leaves both.
enum class OnChange { Nothing, Invalidate, Clean };

// The graphic asked for afterwards: none, a kind, or the first kind of the last request.
constexpr int32_t NoView = 0;
// Not a kind itself: runStep replaces it with the first kind of the previous request.
constexpr int32_t LastView = -1;

// The item of load condition k has the code 1000 + k, so the parents 1001 to 1008 stand for
// conditions 1 to 8.
constexpr int32_t ConditionBase = 1000;
constexpr int32_t MaxConditions = 8;
constexpr int32_t MemberPropsNotUpdated = 11037;

using Page = void (*)(int32_t condition, int32_t& changed);

// One menu item as data: its page, what a confirmation does to the results, and the graphic to ask
// for afterwards. The graphic is requested after a confirmation, or after a cancelled page too
// when viewAlways is set.
struct Step {
    int32_t code;
    Page page;
    OnChange onChange;
    int32_t view;
    bool viewAlways;
    void (*after)(); // run after a confirmed page, after the invalidation
};

// The bar list (mode 1) and the bars' positions (mode 2) share one page routine.
template <int32_t Mode> void bars(int32_t, int32_t& changed) {
    InputARM(Mode, changed);
}
// The page code is a template argument, so each option page becomes a function of its own that
// fits the Page pointer in the tables.
template <int32_t PageCode> void option(int32_t, int32_t& changed) {
    InputOPZ(PageCode, changed);
}
// Gives a page without a condition the common signature. The condition is dropped, since outside
// the load pages parent - 1000 is no condition number: a parent of 0 gives -1000.
template <void (*Routine)(int32_t&)> void page(int32_t, int32_t& changed) {
    Routine(changed);
}
// Passes the condition on, in the argument order of the load routines, where it comes second.
template <void (*Routine)(int32_t&, int32_t)> void conditionPage(int32_t k, int32_t& changed) {
    Routine(changed, k);
}
// The member properties, then the choice of deriving them from the spans; the choice only
// after the properties were confirmed.
void memberProperties(int32_t, int32_t& changed) {
    // The answer to the second question stays local, so changed keeps the 1 of the properties page
    // whatever is chosen there.
    InputGE2L(changed);
    if (changed == 1) {
        int32_t answer = 0;
        InputFlagDati(tableid::MemberProperties, answer);
    }
}
// Works on copies of the current span and station, so a cancelled page leaves the selection alone.
// A confirmed choice goes to the interface and also to the print list of the document.
void sectionAtStation(int32_t, int32_t& changed) {
    int32_t span = Interface().currentSpan;
    int32_t station = Interface().currentStation;
    InputSezArmSelect(span, station, changed);
    if (changed == 1) {
        Interface().currentSpan = span;
        Interface().currentStation = station;
        Document().printListSpan = span;
        Document().printListStation = station;
    }
}
// The import commands change the job unless they refused; the export commands never do.
template <void (*Routine)(int32_t&)> void import(int32_t, int32_t& changed) {
    // Starts as cancelled, so a routine that returns without setting the flag counts as refused.
    // The result is inverted because a Page reports 1 for a change.
    int32_t cancelled = 1;
    Routine(cancelled);
    changed = cancelled == 0 ? 1 : 0;
}
template <void (*Routine)()> void exportFile(int32_t, int32_t& changed) {
    Routine();
    // Reports no change, so runStep neither clears a flag nor asks for a graphic.
    changed = 0;
}

void checkStirrupCodes() {
    int32_t errors = 0;
    ControlStaDrawCodes(0, errors);
}
// Runs after the bar data page is confirmed: the bar geometry is stored first, and the drawing
// codes of the bars are checked after it.
void storeBars() {
    ArmGeometryStore();
    int32_t errors = 0;
    ControlArmDrawCodes(0, errors);
}
// Follows a confirmed geometry page. When the member properties are not derived automatically, a
// warning tells the user that they were not updated; the drawing codes of bars and stirrups are
// then checked in either case.
void afterGeometry() {
    if (Document().block.AutoMemberProps == 0) {
        MessageBoxText(MemberPropsNotUpdated, msg::BoxWarning);
    }
    int32_t errors = 0;
    ControlArmDrawCodes(0, errors);
    ControlStaDrawCodes(0, errors);
}

constexpr int32_t Structure = graphic::Structure;
constexpr int32_t Beam = graphic::BeamDrawing;
constexpr auto Inval = OnChange::Invalidate;
constexpr auto Clean = OnChange::Clean;
constexpr auto Nothing = OnChange::Nothing;

// Items whose page is the same under every parent. The load pages of one condition and the
// title-block file commands are looked up by their parent as well (below).
constexpr Step Steps[] = {
    {tableid::Nodes, page<InputCN>, Inval, Structure, false, nullptr},
    {tableid::Restraints, page<InputVN>, Inval, Structure, false, nullptr},
    {tableid::SpringIncidences, page<InputIE0>, Inval, Structure, false, nullptr},
    {tableid::SpringConstants, page<InputGE0L>, Inval, Structure, false, nullptr},
    {tableid::MemberIncidences, page<InputIE2>, Inval, Structure, false, nullptr},
    {tableid::MemberProperties, memberProperties, Inval, Structure, false, nullptr},
    {tableid::SectionsWithBars, sectionAtStation, Nothing, graphic::SectionWithBars, false,
     nullptr},
    {tableid::CalcSettings, page<InputICTRAVE>, Inval, Beam, true, nullptr},
    {tableid::LoadConditions, page<InputDCCS>, Inval, Structure, false, nullptr},
    {tableid::UniformLoads, page<InputCUD>, Inval, NoView, false, nullptr},
    {tableid::PartialCoefficients, page<InputCPAU>, Inval, LastView, false, nullptr},
    {tableid::PermanentAssociations, page<InputCACP>, Inval, Structure, false, nullptr},
    {tableid::VariableAssociations, page<InputCACV>, Inval, Structure, false, nullptr},
    {tableid::Stirrups, page<InputSTA>, Inval, Beam, false, checkStirrupCodes},
    {tableid::MaterialLaws, page<InputCurMat>, Inval, LastView, false, nullptr},
    {tableid::PrintStations, option<tableid::PrintStations>, Clean, NoView, false, nullptr},
    {tableid::DiagramScales, option<tableid::DiagramScales>, Clean, LastView, false, nullptr},
    {tableid::StirrupDrawing, option<tableid::StirrupDrawing>, Clean, Beam, false, nullptr},
    {tableid::PagedDrawing, option<tableid::PagedDrawing>, Clean, Beam, false, nullptr},
    {tableid::BarData, bars<1>, Inval, Beam, false, storeBars},
    {tableid::BarPositions, bars<2>, Inval, Beam, false, nullptr},
    {tableid::BeamType, page<InputTipTra>, Inval, Beam, false, nullptr},
    {tableid::TitleTexts, page<InputTCART>, Clean, Beam, true, nullptr},
    {tableid::BeamGeometry, page<InputGeoTra>, Inval, Beam, false, afterGeometry},
    {tableid::Materials, page<InputMAT>, Inval, NoView, false, nullptr},
    {tableid::DocumentName, page<InputNZet>, Clean, Beam, true, nullptr},
};

// The six load pages of condition k = parent - 1000.
constexpr Step ConditionSteps[] = {
    {tableid::AccelerationRatios, conditionPage<InputRA>, Inval, Structure, false, nullptr},
    {tableid::NodeLoads, conditionPage<InputQN>, Inval, Structure, false, nullptr},
    {tableid::MemberLoads, conditionPage<InputQ2>, Inval, Structure, false, nullptr},
    {tableid::Settlements, conditionPage<InputQAN>, Inval, Structure, false, nullptr},
    {tableid::SpringDistortions, conditionPage<InputQA0>, Inval, Structure, false, nullptr},
    {tableid::MemberDistortions, conditionPage<InputQA2>, Inval, Structure, false, nullptr},
};

// Edit, load and save of the title-block heading (under TitleBlock) and of the sheet layout
// (under SheetLayout).
constexpr Step HeadingFileSteps[] = {
    {titlefile::Edit, page<InputICART>, Clean, Beam, false, nullptr},
    {titlefile::Load, import <ImportaICA>, Clean, Beam, false, nullptr},
    {titlefile::Save, exportFile<EsportaICA>, Nothing, NoView, false, nullptr},
};
constexpr Step LayoutFileSteps[] = {
    {titlefile::Edit, page<InputPCART>, Clean, Beam, false, nullptr},
    {titlefile::Load, import <ImportaPCA>, Clean, Beam, false, nullptr},
    {titlefile::Save, exportFile<EsportaPCA>, Nothing, NoView, false, nullptr},
};

// Linear search that returns a pointer into the constant table, or nullptr when the code is not
// listed. The array length is deduced, so tables of different sizes share it.
template <std::size_t N> const Step* find(const Step (&steps)[N], int32_t code) {
    for (const Step& step : steps) {
        if (step.code == code) {
            return &step;
        }
    }
    return nullptr;
}

// The parent picks the table before the code is looked up. This is needed because the heading and
// layout tables use the same three codes, 16651, 16654 and 16657. There is no fallback to the
// general table: a code foreign to its parent's table gives nullptr, on which Input stops.
const Step* stepOf(int32_t code, int32_t parent) {
    if (parent > ConditionBase && parent <= ConditionBase + MaxConditions) {
        return find(ConditionSteps, code);
    }
    if (parent == tableid::TitleBlock) {
        return find(HeadingFileSteps, code);
    }
    if (parent == tableid::SheetLayout) {
        return find(LayoutFileSteps, code);
    }
    return find(Steps, code);
}

void runStep(const Step& step, int32_t parent, ViewRequest& request) {
    // Read before the page runs and before SetViewRequest overwrites it, so that LastView means
    // the graphic shown ahead of this command.
    const int32_t last = Document().lastGraphics[0];
    int32_t changed = 0;
    // Under parent 1003 the page receives condition 3.
    step.page(parent - ConditionBase, changed);
    const bool confirmed = changed == 1;
    if (confirmed) {
        // The flags are cleared before the follow-up routine runs, so that routine already finds
        // the results marked as out of date.
        if (step.onChange == OnChange::Invalidate) {
            Document().resultsState = 0;
            Document().cleanFlag = 0;
        } else if (step.onChange == OnChange::Clean) {
            Document().cleanFlag = 0;
        }
        if (step.after != nullptr) {
            step.after();
        }
    }
    // Cancelling the calculation settings still asks for the beam drawing, as that row has
    // viewAlways; cancelling the nodes page leaves the request without a graphic.
    if (step.view != NoView && (confirmed || step.viewAlways)) {
        // A section with bars is shown as a pair, with the beam drawing in the first pane and the
        // section in the second. Other views leave the second kind at 0.
        const int32_t second = step.view == graphic::SectionWithBars ? step.view : 0;
        // LastView brings back the first kind alone, so a pair shown before returns as one pane.
        // If nothing was shown, both kinds are 0 and SetViewRequest fills in no pane.
        const int32_t first = step.view == LastView                   ? last
                              : step.view == graphic::SectionWithBars ? graphic::BeamDrawing
                                                                      : step.view;
        SetViewRequest(request, first, second);
    }
}

} // namespace

void Input(const MenuItem& item, ViewRequest& request) {
    BeginCommand(request);
    const int32_t code = item[menuitem::Code];
    const int32_t parent = item[menuitem::Parent];
    // Code 0 and the Loads item, which just opens a sub-list, have no page; for them the command
    // consists of the model rebuild.
    if (code != 0 && code != tableid::Loads) {
        const Step* step = stepOf(code, parent);
        if (step == nullptr) {
            FatalStop("Input");
        }
        runStep(*step, parent, request);
    }
    // Runs after a cancelled page as well, so the model is rebuilt at the end of each input
    // command that was not stopped.
    UpdateAfterInput();
}

} // namespace ruv
