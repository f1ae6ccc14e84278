// The print list and the export commands of the graphic windows.
#include "entry/PrintList.h"

#include "core/FileMemory.h"
#include "core/GraphicKinds.h"
#include "core/Messages.h"
#include "core/Regions.h"
#include "core/records/TitleBlock.h"
#include "entry/PrintSelection.h"
#include "model/TextByCode.h"

#include <algorithm>
#include <array>

namespace ruv {

namespace {

// Yields the pages to print one at a time and exports the drawing of a window, reaching the rest
// of the program through one installed table of function pointers. NextPrintItem is called
// repeatedly with the caller's step: step 0 asks for the selection, and later calls scan the
// numbered steps until tryStep answers one. The selection words, current combination, span,
// station and report file live in the shared interface region, so a step acts by changing that
// region as well as by filling its item. AnyPrintPage runs the same steps as a trial and puts the
// region back. A service left null is skipped, so callers get empty or default results.
PrintListServices& services() {
    static PrintListServices installed;
    return installed;
}

namespace title {
// The captions of the reports page and of the graphs page.
constexpr int32_t DataReport = printpage::Reports;
constexpr int32_t ResultsReport = printpage::Graphs;
constexpr int32_t BeamDrawing = 15060;
constexpr int32_t FirstSheet = 15061;                 // sheet p: 15060 + p
constexpr int32_t FurtherSheet = textcode::BeamSheet; // further sheet n: its code + n
constexpr int32_t Structure = textcode::StructureGraph;
constexpr int32_t DeformationEnvelope = textcode::DeformationEnvelopeGraph;
constexpr int32_t ShearEnvelope = textcode::ShearEnvelopeGraph;
constexpr int32_t MomentEnvelope = textcode::MomentEnvelopeGraph;
constexpr int32_t Deformation = textcode::DeformationGraph;
constexpr int32_t Shear = textcode::ShearGraph;
constexpr int32_t Moment = textcode::MomentGraph;
} // namespace title

// Id of the text shown when the exchange file export is asked for.
constexpr int32_t NotAvailable = 18411;
constexpr int32_t FirstStep = 1;
// Must equal the highest case of the switch in tryStep, since both scanning loops stop here. It
// also has to stay below FurtherSteps, or a plain step would be read as a further sheet.
constexpr int32_t LastStep = 16;
// Pages 1 to 3 have steps of their own; a sheet number above this can only be a further sheet.
constexpr int32_t SheetCount = 3;
// The further sheets after page p of the drawing on sheets are steps p * FurtherSteps + k,
// k counting them from 0; the step after them is that of page p + 1.
constexpr int32_t FurtherSteps = 1000;
// Ties page numbers to cases 4 to 6 of tryStep: page 2 is step 5. Moving those cases means
// changing this too.
constexpr int32_t PageStep = 3; // page p is step PageStep + p

// The index is 0-based and not checked, so it has to be one of the printword constants.
int32_t word(int32_t index) {
    return Interface().PrintSelection[static_cast<std::size_t>(index)];
}

// The part of an answer fixed by the step. The print scale is passed beside it because the beam
// drawing pages work it out at run time.
struct Page {
    int32_t slot, kind, flag, title;
};

// Overwrites the whole item, so nothing of an earlier page survives, and gives the title and the
// caption the same id.
void answer(PrintItem& item, int32_t& titleId, int32_t& captionId, const Page& page, double scale) {
    item = {page.slot, page.kind, page.flag, scale};
    titleId = page.title;
    captionId = page.title;
}

// One step of the list: true when its page is answered. A step only looked at (write false)
// writes no report.
bool tryStep(int32_t step, int32_t variableAssociations, PrintItem& item, int32_t& titleId,
             int32_t& captionId, bool write = true) {
    // Only the value 1 means a drawing on sheets. Step 3 asks for 0 and steps 4 to 6 ask for 1, so
    // the single drawing and the sheets are never both listed.
    const bool paged = Document().block.PagedDrawing == 1;
    // For graphs of one load combination. The chosen number must lie in 1 to variableAssociations:
    // with 4 combinations, 4 is accepted while 0 and 5 are refused. With no count service the
    // limit is 0 and these pages are not listed.
    const auto combinationPage = [&](int32_t selected, const Page& page) {
        // Set before the tests, so the current combination moves even when the page is refused.
        // AnyPrintPage saves and restores it for this reason.
        Interface().currentCombination = word(printword::Combination);
        const int32_t k = word(printword::Combination);
        if (word(selected) == 0 || k <= 0 || k > variableAssociations) {
            return false;
        }
        answer(item, titleId, captionId, page, 0.0);
        return true;
    };
    // For graphs that depend on nothing but their own word. It leaves the interface region alone;
    // steps 15 and 16 set what they need after it has accepted.
    const auto graphPage = [&](int32_t selected, const Page& page) {
        if (word(selected) == 0) {
            return false;
        }
        answer(item, titleId, captionId, page, 0.0);
        return true;
    };
    switch (step) {
    case 1:
        // One report covers all three words, so a single chosen word is enough to list the page.
        if (word(printword::BeamData) + word(printword::BarsData) +
                word(printword::StructureData) ==
            0) {
            return false;
        }
        // The heading comes before the report because both go out in the order of these calls. In
        // a trial run neither is called, but the page still counts.
        if (write && services().reportHeading) {
            services().reportHeading(Interface().banner);
        }
        if (write && services().dataReport) {
            services().dataReport(0);
        }
        // Slot and kind 0 mark a text page: the caller has no graphic to draw for it.
        answer(item, titleId, captionId, {0, 0, 0, title::DataReport}, 0.0);
        return true;
    case 2:
        if (word(printword::StructureResults) + word(printword::CheckResults) == 0) {
            return false;
        }
        if (write && services().resultsReport) {
            services().resultsReport(0);
        }
        answer(item, titleId, captionId, {0, 0, 0, title::ResultsReport}, 0.0);
        return true;
    case 3: {
        if (word(printword::BeamDrawing) == 0 || Document().block.PagedDrawing != 0) {
            return false;
        }
        int32_t found = 0;
        double scale = 0.0;
        // Called for the scale alone. Whether a box lies on page 1 is not tested, so the single
        // drawing is listed with an empty layout too.
        PageOfLayout(1, found, scale);
        answer(item, titleId, captionId, {1, graphickind::BeamDrawing, 0, title::BeamDrawing},
               scale);
        return true;
    }
    case 4:
    case 5:
    case 6: {
        // Steps 4, 5 and 6 are sheets 1, 2 and 3. Step 5 gives sheet 2, hence slot 3, kind
        // BeamDrawing + 2 and title 15062.
        const int32_t sheet = step - 3;
        if (word(printword::BeamDrawing) == 0 || !paged) {
            return false;
        }
        int32_t found = 0;
        double scale = 0.0;
        PageOfLayout(sheet, found, scale);
        // A sheet without a box of the layout is passed over, and the scan goes on to the next
        // step.
        if (found == 0) {
            return false;
        }
        answer(item, titleId, captionId,
               {1 + sheet, graphickind::BeamDrawing + sheet, 1, title::FirstSheet + sheet - 1},
               scale);
        return true;
    }
    case 7:
        return graphPage(printword::Structure, {9, graphickind::Structure, 0, title::Structure});
    case 8:
        return graphPage(printword::DeformationEnvelope,
                         {10, graphickind::DeformedEnvelope, 0, title::DeformationEnvelope});
    case 9:
        return graphPage(printword::ShearEnvelope,
                         {11, graphickind::ShearEnvelope, 0, title::ShearEnvelope});
    case 10:
        return graphPage(printword::MomentEnvelope,
                         {12, graphickind::MomentEnvelope, 0, title::MomentEnvelope});
    case 11:
        return combinationPage(printword::Deformation,
                               {13, graphickind::DeformedCombination, 0, title::Deformation});
    case 12:
        return combinationPage(printword::Shear,
                               {14, graphickind::ShearCombination, 0, title::Shear});
    case 13:
        return combinationPage(printword::Moment,
                               {15, graphickind::MomentCombination, 0, title::Moment});
    // Steps 14 to 16 use slots 6 to 8, after the graphs in slots 9 to 15: pages come out in step
    // order, not slot order.
    case 14:
        return graphPage(printword::Material, {6, graphickind::Material, 0, printtitle::Material});
    case 15:
        if (!graphPage(printword::Section,
                       {7, graphickind::GeometricSection, 0, printtitle::Section})) {
            return false;
        }
        // Set only once the page is accepted, so a refused step leaves the combination alone. It
        // also replaces whatever steps 11 to 13 left there.
        Interface().currentCombination = Document().printListCombination;
        return true;
    case 16:
        if (!graphPage(printword::SectionWithBars,
                       {8, graphickind::SectionWithBars, 0, printtitle::SectionWithBars})) {
            return false;
        }
        // The span and station to show come from the document, not from the selection words.
        Interface().currentSpan = Document().printListSpan;
        Interface().currentStation = Document().printListStation;
        return true;
    default:
        return false;
    }
}

// A run of consecutive sheet numbers. The default, count 0, means that nothing follows the page.
struct Further {
    int32_t first = 0;
    int32_t count = 0;
};

// Asks the service afresh on each call and keeps no result, so stepAfter and NextPrintItem agree
// only while the selection and the drawing stay unchanged between calls.
Further furtherSheetsOf(int32_t page) {
    Further f;
    if (word(printword::BeamDrawing) == 0 || Document().block.PagedDrawing != 1 ||
        !services().furtherSheets) {
        return f;
    }
    services().furtherSheets(page, f.first, f.count);
    // Only the kinds up to the last further sheet's can be drawn.
    const int32_t last = graphickind::BeamFurtherSheetLast - graphickind::BeamDrawing;
    // A first number up to 3 would repeat a page that has its own step, and one past last has no
    // kind. Either gives an empty run.
    if (f.first <= SheetCount || f.count <= 0 || f.first > last) {
        return {};
    }
    // Cuts the run at the last kind. If first is last - 1 and the count is 5, the result is min(5,
    // 2) = 2 sheets.
    f.count = std::min(f.count, last - f.first + 1);
    return f;
}

// Further sheet n after page: printed through the window of the page it continues.
void answerFurther(int32_t page, int32_t sheet, PrintItem& item, int32_t& titleId,
                   int32_t& captionId) {
    int32_t found = 0;
    double scale = 0.0;
    // Only the scale is used; found is not looked at, because the page has already been answered
    // before its further sheets.
    PageOfLayout(page, found, scale);
    answer(item, titleId, captionId,
           {1 + page, graphickind::BeamDrawing + sheet, 1, title::FurtherSheet + sheet}, scale);
}

// The step after the one that answered: a page of the drawing on sheets goes on with its
// further sheets.
int32_t stepAfter(int32_t step) {
    // Steps 1 to 3 give -2 to 0 and steps from 7 up give 4 or more, so only the three page steps
    // can branch off.
    const int32_t page = step - PageStep;
    if (page >= 1 && page <= SheetCount && furtherSheetsOf(page).count > 0) {
        return page * FurtherSteps;
    }
    return step + 1;
}

} // namespace

// Copies the whole table over the old one, so a pointer left null in the argument removes a
// service installed before.
void InstallPrintListServices(const PrintListServices& installed) {
    services() = installed;
}

// Refers to the live table, so a later install shows through a reference already held.
const PrintListServices& InstalledPrintListServices() {
    return services();
}

// A call either answers one page and moves step past it, or returns an empty item. An empty item
// with step 1 means the selection was confirmed; with step 0 it means cancelled or finished. The
// last page itself returns a step other than 0, so the end is known only from the following call.
void NextPrintItem(int32_t& step, int32_t file, PrintItem& item, int32_t& titleId,
                   int32_t& captionId) {
    // Set before any step runs, since the report services are given no file of their own.
    Interface().ReportFile = file;
    item = PrintItem{};
    titleId = 0;
    captionId = 0;
    Document().drawingPurpose = 0;
    int32_t variableAssociations = 0;
    if (services().variableAssociations) {
        services().variableAssociations(variableAssociations);
    }

    if (step <= 0) {
        int32_t confirmed = 0;
        if (services().selection) {
            services().selection(confirmed);
        }
        // Anything but 1 counts as not confirmed, and the list ends before it starts.
        step = confirmed == 1 ? FirstStep : 0;
        return;
    }
    int32_t from = step;
    // Continues the further sheets of a page. With two of them after page 2, step 5 leads to 2000,
    // then 2001, then 3 + 2 + 1 = 6, which is page 3.
    if (step >= FurtherSteps) {
        const int32_t page = step / FurtherSteps;
        const int32_t k = step % FurtherSteps;
        const Further f = page <= SheetCount ? furtherSheetsOf(page) : Further{};
        if (k < f.count) {
            answerFurther(page, f.first + k, item, titleId, captionId);
            step = k + 1 < f.count ? step + 1 : PageStep + page + 1;
            return;
        }
        // Reached when the run is now shorter than the step expects: the scan resumes at the next
        // page. A page number above 3 starts past the last step, so the list ends.
        from = page <= SheetCount ? PageStep + page + 1 : LastStep + 1;
    }
    // Steps not chosen are skipped within the same call, so the caller never sees an empty item
    // for them.
    for (int32_t s = from; s <= LastStep; ++s) {
        if (tryStep(s, variableAssociations, item, titleId, captionId)) {
            step = stepAfter(s);
            return;
        }
    }
    step = 0;
}

// Stops at the first step that would answer. Further sheets need no look of their own, because
// they only follow a page that has already counted.
bool AnyPrintPage() {
    // The steps move the current combination, span and station as they answer: put back.
    InterfaceRegion& region = Interface();
    const int32_t combination = region.currentCombination, span = region.currentSpan,
                  station = region.currentStation;
    int32_t variableAssociations = 0;
    if (services().variableAssociations) {
        services().variableAssociations(variableAssociations);
    }
    bool any = false;
    for (int32_t s = FirstStep; s <= LastStep && !any; ++s) {
        PrintItem item;
        int32_t titleId = 0, captionId = 0;
        any = tryStep(s, variableAssociations, item, titleId, captionId, false);
    }
    region.currentCombination = combination;
    region.currentSpan = span;
    region.currentStation = station;
    return any;
}

// The scale does not depend on the page; only found does. A drawing scale of 50 gives 0.02.
void PageOfLayout(int32_t page, int32_t& found, double& scale) {
    SheetLayout layout{};
    TitleBlockText texts{};
    // Makes the result 1 when no title texts are installed, and keeps the division below from
    // starting at zero.
    texts.drawingScale = 1.0;
    if (services().sheetLayout) {
        services().sheetLayout(layout);
    }
    if (services().titleTexts) {
        services().titleTexts(texts);
    }
    found = 0;
    for (const SheetBox& box : layout.boxes) {
        // The range test keeps a page such as 0 from matching a box that carries the same number.
        if (page >= 1 && page <= SheetCount && box.pageNumber == page) {
            found = 1;
        }
    }
    scale = 1.0 / texts.drawingScale;
}

// The table is indexed by the slots that tryStep hands out, so a slot changed there must be
// changed here too. Slot 9, for instance, is the structure graph in both.
int32_t ExportKindOfSlot(int32_t slot) {
    // Slot 0 (the main menu's commands), 5 and slots past the last window export the beam
    // drawing, which the drawing dispatch draws for any kind it does not know.
    constexpr std::array<int32_t, 16> kinds = {graphickind::BeamDrawing,
                                               graphickind::BeamDrawing,
                                               201,
                                               202,
                                               graphickind::BeamSheetLast,
                                               graphickind::BeamDrawing,
                                               0,
                                               0,
                                               graphickind::SectionWithBars,
                                               graphickind::Structure,
                                               graphickind::DeformedEnvelope,
                                               graphickind::ShearEnvelope,
                                               graphickind::MomentEnvelope,
                                               graphickind::DeformedCombination,
                                               graphickind::ShearCombination,
                                               graphickind::MomentCombination};
    if (slot < 0 || slot >= static_cast<int32_t>(kinds.size())) {
        return graphickind::BeamDrawing;
    }
    return kinds[static_cast<std::size_t>(slot)];
}

// Reports nothing back: an unknown kind, no chosen name and a file that does not open all end
// quietly.
void ExportCommand(int32_t kind, int32_t slot) {
    if (kind == exportkind::ExchangeFile) {
        MessageBoxText(NotAvailable, msg::BoxPlain);
        return;
    }
    if (kind != exportkind::IntermediateFile) {
        return;
    }
    // Zeroed so that a missing service, or one that writes no name, leaves an empty string and
    // ends the command below.
    char name[260] = {};
    if (services().selectExportFile) {
        services().selectExportFile(name, static_cast<int32_t>(sizeof name));
    }
    if (name[0] == '\0') {
        return;
    }
    int32_t handle = 0;
    if (!OpenReplacedFile(name, handle)) {
        // The file was chosen but cannot be opened again: nothing to write into.
        return;
    }
    // Opening was only a trial. The handle is closed before WriteWholeFile, which hands its own
    // target to the writer.
    if (handle != 0) {
        CloseFile(handle, name, 0);
    }
    const int32_t graphicKind = ExportKindOfSlot(slot);
    if (slot == 1) {
        Document().drawingPurpose = 0;
    }
    // The export replaces the chosen file whole, or leaves it as it was.
    WriteWholeFile(name, [graphicKind](int32_t target) {
        // Kind 0, from slots 6 and 7, calls no writer.
        if (graphicKind != 0 && services().writeExport) {
            // Printing moves this same field, so it is set again just before the writer runs. It
            // is not put back afterwards.
            Interface().currentCombination = Document().lastGraphCombination;
            services().writeExport(target, graphicKind);
        }
    });
}

} // namespace ruv
