// The print-selection wizard. The pages number the words from 1 as the user sees them;
// the selection itself is the 0-based array of the interface region.
#include "entry/PrintSelection.h"

#include "core/DialogServices.h"
#include "core/Messages.h"
#include "core/Regions.h"
#include "drawing/DrawState.h"
#include "drawing/Drawings.h"
#include "drawing/IntermediateFile.h"
#include "entry/PrintList.h"
#include "input/InputProtocol.h"
#include "input/PageCells.h"
#include "model/LoadConditions.h"
#include "model/TitleBlockGetters.h"
#include "report/DataReport.h"
#include "report/ReportLines.h"
#include "report/ResultsReport.h"

#include <array>
#include <cstring>

namespace ruv {

namespace {

// Lets the user choose what to print over four wizard pages and connects the print list to the
// functions that supply its data. InputStampa shows one page at a time: InputStampa_Mask describes
// it, copyWords carries the words into the cells and back, and the button pressed decides the next
// page. The choice is written straight into the shared selection array while the wizard runs, so a
// copy taken at the start undoes it on cancel. InstallPrintSelection must run before the print
// list is used, since it registers the wizard that step 0 starts.
constexpr int32_t CheckBox = 501;
constexpr int32_t Disabled = 502;
constexpr int32_t NotNegative = 101;
// A bit of the document's results state, as is Checked; the two are tested separately, so either
// may be set without the other.
constexpr int32_t Analysed = 2;
constexpr int32_t Checked = 4;
constexpr int32_t NothingToPrint = 15006;

// The words of a page: first 0-based word and count; the printer page has none.
struct PageWords {
    int32_t page;
    int32_t first;
    int32_t count;
    int32_t flags;
};
// In the order the wizard shows them, which InputStampa follows by index. The printer page must
// stay last, because the return after an empty choice goes to the entry before it.
constexpr std::array<PageWords, 4> Pages = {{
    {printpage::Reports, printword::BeamData, 9, 2 + 8},
    {printpage::Graphs, printword::Structure, 5, 2 + 4 + 8},
    {printpage::Sections, printword::Material, 3, 2 + 4 + 8},
    {printpage::Printer, 0, 0, 1 + 2 + 32},
}};

// Captions of the items, word by word; the section words reuse the print list's titles.
constexpr std::array<int32_t, printword::Count> ItemCaptions = {65200,
                                                                65201,
                                                                65202,
                                                                65203,
                                                                65204,
                                                                65205,
                                                                65206,
                                                                65207,
                                                                65208,
                                                                65209,
                                                                65210,
                                                                65211,
                                                                65212,
                                                                65213,
                                                                printtitle::Material,
                                                                printtitle::Section,
                                                                printtitle::SectionWithBars};
// Runs parallel to ItemCaptions: both are indexed by the 0-based word, so a new word needs an
// entry at the same place in each.
constexpr std::array<int32_t, printword::Count> ItemHelps = {
    15010, 15012, 15014, 15016, 15018, 15024, 15020, 15022, 15026,
    15032, 15034, 15036, 15040, 15042, 15052, 15054, 15056};

// Gives null for a page outside the table; the caller has to test it.
const PageWords* findPage(int32_t page) {
    for (const PageWords& p : Pages) {
        if (p.page == page) {
            return &p;
        }
    }
    return nullptr;
}

int32_t& selection(int32_t index) {
    return Interface().PrintSelection[static_cast<std::size_t>(index)];
}

// A word the results do not allow: cleared and shown, never editable.
void disable(InputDescriptor& d, const PageWords& page, int32_t index) {
    // Clearing the word as well as locking it keeps an earlier choice from being printed. If the
    // wizard is cancelled, the saved copy brings the old value back.
    selection(index) = 0;
    // Items count from 1 within their page, so the third word of a page, first + 2, is item 3. The
    // index must belong to the page passed.
    SetItemWord(d, inputword::ItemControls, index - page.first + 1, Disabled);
}

// Mode 1 fills the cells from the selection, mode 2 reads them back, and other modes do nothing.
// The printer page has no words, so the loop does not run for it.
void copyWords(InputDescriptor& d, const PageWords& page, int32_t mode) {
    for (int32_t k = 0; k < page.count; ++k) {
        if (mode == 1) {
            SetCellValue<int32_t>(d, k + 1, selection(page.first + k));
        } else if (mode == 2) {
            selection(page.first + k) = CellInt(d, k + 1);
        }
    }
}

} // namespace

// Must run before the cells are filled, because it may clear words that the results do not allow.
// Those words are first described as ordinary items and then overridden at the end.
void InputStampa_Mask(InputDescriptor& d, int32_t page) {
    const PageWords* words = findPage(page);
    // Everything below reads through words, so an unknown page must not get past this point.
    if (!words) {
        FatalStop("*");
    }
    d.fill(0);
    d[inputword::CaptionId] = printpage::Caption;
    d[inputword::PageId] = page;
    d[inputword::TitleIds] = page;
    d[inputword::TitleCount] = 1;
    d[inputword::RowCount] = 1;
    // Four for each word, the size given to every item below: nine words make 36.
    d[inputword::RowSize] = 4 * words->count;
    d[inputword::ItemCount] = words->count;
    for (int32_t k = 0; k < words->count; ++k) {
        const int32_t index = words->first + k;
        const std::size_t i = static_cast<std::size_t>(index);
        // The one word that is a number and not a yes or no. Only negative values are excluded
        // here; the upper limit, the number of combinations, is tested when the print list reaches
        // a graph.
        if (index == printword::Combination) {
            SetItem(d, k + 1,
                    {ItemCaptions[i], ItemHelps[i], 5, CellType::Int32, 4, 0, NotNegative});
        } else {
            // The geometric views of page 3 follow the job and are shown, never chosen here.
            const bool shownOnly = index == printword::Material || index == printword::Section;
            SetItem(d, k + 1,
                    {ItemCaptions[i], ItemHelps[i], 0, CellType::Bool32, 4, 0,
                     shownOnly ? Disabled : CheckBox});
        }
    }
    // With neither bit set, five words of the reports page are locked. With only Analysed set,
    // just the check results are.
    const int32_t state = Document().resultsState;
    if (page == printpage::Reports) {
        if ((state & Analysed) == 0) {
            for (const int32_t index : {printword::StructureResults, printword::MomentEnvelope,
                                        printword::ShearEnvelope, printword::DeformationEnvelope}) {
                disable(d, *words, index);
            }
        }
        if ((state & Checked) == 0) {
            disable(d, *words, printword::CheckResults);
        }
    } else if (page == printpage::Graphs && (state & Analysed) == 0) {
        // Only the graphs of one combination are locked; the structure graph and the combination
        // number stay as they were described.
        for (const int32_t index : {printword::Deformation, printword::Shear, printword::Moment}) {
            disable(d, *words, index);
        }
    }
}

// Answers 1 when the choice is confirmed and gives at least one page, and 0 when it is cancelled.
void InputStampa(int32_t& answer) {
    // Taken before the first mask, which can already clear words.
    const std::array<int32_t, printword::Count> before = Interface().PrintSelection;
    answer = 0;
    std::size_t index = 0;
    for (;;) {
        const PageWords& page = Pages[index];
        InputDescriptor d{};
        // Built anew at each showing, so a page returned to takes its values from the selection
        // again.
        InputStampa_Mask(d, page.page);
        AllocatePageRows(d,
                         [&](InputDescriptor& rows, int32_t mode) { copyWords(rows, page, mode); });
        const int32_t result = ShowPage(d, false, page.flags);
        // Done whatever button was pressed, so going back or forward keeps what was entered. It
        // has to come before the rows are freed, since it reads them.
        copyWords(d, page, 2);
        FreePageRows(d);
        // Back counts only after the first page; on the first it matches no branch and ends in the
        // stop at the bottom.
        if (result == dialogresult::Back && index > 0) {
            --index;
        } else if (result == dialogresult::Next) {
            if (index + 1 >= Pages.size()) {
                FatalStop("*");
            }
            ++index;
        } else if (result == dialogresult::Cancel) {
            answer = 0;
            break;
        } else if (result == dialogresult::Ok || result == dialogresult::Finish) {
            // Tests the words just copied back with the print list's own steps. A graph chosen
            // with combination 0, for example, does not count as a page.
            if (!AnyPrintPage()) {
                // Nothing would be printed: said, and the user is back at the last page of the
                // choice, from which "< Indietro" leads to the others.
                MessageBoxText(NothingToPrint, msg::BoxWarning);
                // With four pages this is index 2, the sections page, as the printer page has
                // nothing to choose.
                index = Pages.size() - 2;
                continue;
            }
            answer = 1;
            break;
        } else {
            FatalStop("InputStampa");
        }
    }
    // Undoes both the user's entries and the words cleared by the masks.
    if (answer == 0) {
        Interface().PrintSelection = before;
    }
}

// Fills every pointer of the table, then installs it in one go, replacing whatever was there.
void InstallPrintSelection() {
    InstallPageFamily(printpage::Caption, PageFamily{});
    PrintListServices services;
    services.selection = InputStampa;
    services.reportHeading = WriteReportHeading;
    services.dataReport = WriteDataReport;
    services.resultsReport = WriteResultsReport;
    services.variableAssociations = GetNumCACV;
    services.sheetLayout = GetCartPC;
    services.titleTexts = GetCartTC;
    services.furtherSheets = BeamFurtherSheets;
    services.selectExportFile = SelectFileGIF;
    // Captures nothing, as it must to become a plain function pointer. The guard lives until the
    // writer returns, so it covers the whole export.
    services.writeExport = [](int32_t handle, int32_t graphicKind) {
        TextSinkGuard sink;
        WriteFileCIF(handle, graphicKind);
    };
    InstallPrintListServices(services);
}

} // namespace ruv
