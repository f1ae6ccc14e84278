// The input entry: the page behind each input menu item, what a confirmed page invalidates,
// the graphics to regenerate afterwards, and the model rebuilt after every input command.
#include "core/entry/InputEntry.h"

#include "analysis/BeamModel.h"
#include "core/DialogServices.h"
#include "core/Messages.h"
#include "core/Regions.h"
#include "core/entry/AnalysisEntry.h"
#include "core/entry/PendingSteps.h"
#include "input/Bars.h"
#include "input/BeamGeometry.h"
#include "input/CalcSettings.h"
#include "input/DocumentName.h"
#include "input/DrawCodes.h"
#include "input/Stirrups.h"
#include "rcdesign/BarLists.h"

namespace ruv {

namespace {

// Runs one input menu command by table lookup. Input takes the code and parent from the menu item,
// stepOf finds the matching row, and runStep calls its page and reads back whether the user
// confirmed. On confirmation Invalidate clears the results state and the clean flag, Clean clears
// the flag alone and Nothing leaves both; then the row's follow-up runs. Last, a graphic may be
// requested, and Input updates the model whether or not a page was confirmed.
enum class OnChange { Nothing, Invalidate, Clean };

// The graphic asked for afterwards: none, a kind, or the first kind of the last request.
constexpr int32_t NoView = 0;
// Not a graphic kind itself: runStep replaces it by the first entry of the last graphics before
// making the request.
constexpr int32_t LastView = -1;

// Parents 1001 to 1008 stand for conditions 1 to 8; 1000 itself is not one of them.
constexpr int32_t ConditionBase = 1000;
constexpr int32_t MaxConditions = 8;
constexpr int32_t MemberPropsNotUpdated = 11037;

using Page = void (*)(int32_t condition, int32_t& changed);

// The tables fill these fields by position, so a field added or moved here must be matched in the
// rows of all three tables.
struct Step {
    int32_t code;
    int32_t text; // menu text, named when the page is not available
    Page page;    // nullptr: not available yet
    OnChange onChange;
    int32_t view;
    bool viewAlways;
    void (*after)(); // run after a confirmed page, after the invalidation
};

// This and the functions below give input routines of differing parameters the one signature the
// tables can hold; the condition number is not used by them.
void settingsWizard(int32_t, int32_t& changed) {
    InputICTRAVE(changed);
}
void uniformLoads(int32_t, int32_t& changed) {
    InputCUD(changed);
}
void stirrups(int32_t, int32_t& changed) {
    InputSTA(changed);
}
void laws(int32_t, int32_t& changed) {
    InputCurMat(changed);
}
// Shares its input routine with barPositions; the first argument, 1 or 2, selects between them.
void bars(int32_t, int32_t& changed) {
    InputARM(1, changed);
}
void barPositions(int32_t, int32_t& changed) {
    InputARM(2, changed);
}
void beamType(int32_t, int32_t& changed) {
    InputTipTra(changed);
}
void beamGeometry(int32_t, int32_t& changed) {
    InputGeoTra(changed);
}
void documentName(int32_t, int32_t& changed) {
    InputNZet(changed);
}
// The page code is a template argument because a plain function pointer cannot carry one; each
// instance, such as option<10072>, passes its own code on.
template <int32_t PageCode> void option(int32_t, int32_t& changed) {
    InputOPZ(PageCode, changed);
}

// The errors value is required by the call but not used afterwards.
void checkStirrupCodes() {
    int32_t errors = 0;
    ControlStaDrawCodes(0, errors);
}
// Runs only after a confirmed bars page; the bar geometry is stored first and the drawing codes
// are checked after it.
void storeBars() {
    ArmGeometryStore();
    int32_t errors = 0;
    ControlArmDrawCodes(0, errors);
}
// The warning appears only when AutoMemberProps is 0; the codes of bars and stirrups are checked
// in either case.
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
    {10000, 16021, nullptr, Inval, Structure, false, nullptr},
    {10002, 16025, nullptr, Inval, Structure, false, nullptr},
    {10004, 16027, nullptr, Inval, Structure, false, nullptr},
    {10005, 16071, nullptr, Inval, Structure, false, nullptr},
    {10008, 16031, nullptr, Inval, Structure, false, nullptr},
    {10009, 16079, nullptr, Inval, Structure, false, nullptr},
    {10010, 16146, nullptr, Nothing, graphic::SectionWithBars, false, nullptr},
    {10011, 16009, settingsWizard, Inval, Beam, true, nullptr},
    {10016, 16041, nullptr, Inval, Structure, false, nullptr},
    {10018, 16037, uniformLoads, Inval, NoView, false, nullptr},
    {10025, 16039, nullptr, Inval, LastView, false, nullptr},
    {10028, 16045, nullptr, Inval, Structure, false, nullptr},
    {10029, 16043, nullptr, Inval, Structure, false, nullptr},
    {10048, 16131, stirrups, Inval, Beam, false, checkStirrupCodes},
    {10068, 16125, laws, Inval, LastView, false, nullptr},
    {10072, 16255, option<10072>, Clean, NoView, false, nullptr},
    {10073, 16253, option<10073>, Clean, LastView, false, nullptr},
    {10074, 16259, option<10074>, Clean, Beam, false, nullptr},
    {10075, 16257, option<10075>, Clean, Beam, false, nullptr},
    {10102, 16113, bars, Inval, Beam, false, storeBars},
    {10103, 16115, barPositions, Inval, Beam, false, nullptr},
    {10120, 16007, beamType, Inval, Beam, false, nullptr},
    {10201, 16201, nullptr, Clean, Beam, true, nullptr},
    {10400, 16005, beamGeometry, Inval, Beam, false, afterGeometry},
    {10402, 16196, nullptr, Inval, NoView, false, nullptr},
    {17511, 16019, documentName, Clean, Beam, true, nullptr},
};

// The six load pages of condition k = parent - 1000.
constexpr Step ConditionSteps[] = {
    {10019, 16091, nullptr, Inval, Structure, false, nullptr},
    {10020, 16093, nullptr, Inval, Structure, false, nullptr},
    {10021, 16097, nullptr, Inval, Structure, false, nullptr},
    {10022, 16101, nullptr, Inval, Structure, false, nullptr},
    {10023, 16103, nullptr, Inval, Structure, false, nullptr},
    {10024, 16107, nullptr, Inval, Structure, false, nullptr},
};

// Edit, load and save of the title-block heading (under 10202) and of the sheet layout
// (under 10203).
constexpr Step TitleFileSteps[] = {
    {16651, 16652, nullptr, Clean, Beam, false, nullptr},
    {16654, 16655, nullptr, Clean, Beam, false, nullptr},
    {16657, 16658, nullptr, Nothing, NoView, false, nullptr},
};

// Returns the first row with the code, so a second row with the same code in one table would never
// be reached. A null result means the code is unknown under that table.
template <std::size_t N> const Step* find(const Step (&steps)[N], int32_t code) {
    for (const Step& step : steps) {
        if (step.code == code) {
            return &step;
        }
    }
    return nullptr;
}

// The parent picks one table and there is no fallback to another: code 10021 is found under parent
// 1003, but under a parent outside the special ranges it gives null.
const Step* stepOf(int32_t code, int32_t parent) {
    if (parent > ConditionBase && parent <= ConditionBase + MaxConditions) {
        return find(ConditionSteps, code);
    }
    if (parent == 10202 || parent == 10203) {
        return find(TitleFileSteps, code);
    }
    return find(Steps, code);
}

void runStep(const Step& step, int32_t parent, ViewRequest& request) {
    // Copied before the page runs, so that LastView means the graphic that was first when the
    // command began.
    const int32_t last = Document().lastGraphics[0];
    int32_t changed = 0;
    if (step.page != nullptr) {
        // Parent 1003 gives condition 3. For parents outside the condition range the difference is
        // no condition number, so a page in the general table must not rely on it.
        step.page(parent - ConditionBase, changed);
    } else {
        pending::InputNotAvailable(step.text, changed);
    }
    // Only the value 1 counts as confirmed; changed starts at 0, so a page that leaves it alone
    // has no effect on the document state here.
    const bool confirmed = changed == 1;
    if (confirmed) {
        // The state is cleared before the follow-up is called, so anything the follow-up does
        // already sees the results as invalid.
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
    // viewAlways asks for the graphic even after a page that was not confirmed, as for the
    // settings wizard; other rows with a view need the confirmation.
    if (step.view != NoView && (confirmed || step.viewAlways)) {
        // SectionWithBars is requested as a pair, with the beam drawing first and the section
        // second; other kinds go first with 0 as the second.
        const int32_t second = step.view == graphic::SectionWithBars ? step.view : 0;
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
    // These two codes have no row in the tables; they skip the lookup and go straight to the
    // update below.
    if (code != 0 && code != 10017) {
        const Step* step = stepOf(code, parent);
        // A code missing from its parent's table stops the program, so a new menu item needs its
        // row in the table that stepOf selects.
        if (step == nullptr) {
            FatalStop("Input");
        }
        runStep(*step, parent, request);
    }
    // Reached after unconfirmed pages and the two skipped codes as well.
    UpdateAfterInput();
}

} // namespace ruv
