// The print list walked as the front end walks it, with the selection wizard scripted; the
// sheets of a drawing on sheets; the per-combination pages; the export commands.
#include "entry/PrintList.h"

#include "core/FileMemory.h"
#include "core/PacketStore.h"
#include "core/Regions.h"
#include "core/StartUp.h"
#include "core/WideText.h"
#include "core/records/LoadRecords.h"
#include "core/records/TitleBlock.h"
#include "drawing/IntermediateFile.h"
#include "entry/PrintSelection.h"
#include "model/TitleBlockGetters.h"
#include "tests/support/PageScript.h"
#include "tests/support/PrintListWalk.h"
#include "tests/support/PrintWizard.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace ruv {
namespace {

using Listed = test::ListedPage;

// Scripts the selection wizard and walks the print list, comparing the slot, kind, title and scale
// of the pages that come out. A test fills the selection words in the shared Interface(), puts the
// packets the list reads into the store, queues the wizard's answers and then walks; the answers
// have to be queued first, because the walk opens the wizard itself. The writers of report text
// are replaced for the length of a test and put back afterwards. The export tests build on the
// same fixture and add a scratch folder for the files they name.
class PrintList : public ::testing::Test {
protected:
    void SetUp() override {
        test::FreshInputJob();
        DefaultTitlePackets();
        // Both bits are needed for a free choice: with 2 alone the wizard greys the check results,
        // and with 0 the other results too.
        Document().resultsState = 2 | 4;
        // The report texts are the reports' own tests: here the pages are walked without files.
        installed = InstalledPrintListServices();
        // The services are shared by the whole program, so the change is made on a copy and the
        // untouched set is kept for TearDown to install again.
        PrintListServices services = installed;
        services.reportHeading = nullptr;
        services.dataReport = nullptr;
        services.resultsReport = nullptr;
        InstallPrintListServices(services);
    }
    void TearDown() override {
        InstallPrintListServices(installed);
        test::EndInputJob();
    }

    // The wizard confirmed at once on its last page, the selection set beforehand.
    void confirmWizard() { test::ExpectConfirmedPrintWizard(script); }

    static std::vector<Listed> walk() { return test::WalkPrintList(); }

    // Sets the given words to 1 and leaves the others as they are. It suits the tick words;
    // printword::Combination holds a number and is set on its own.
    static void select(std::initializer_list<int32_t> words) {
        for (const int32_t w : words) {
            Interface().PrintSelection[static_cast<std::size_t>(w)] = 1;
        }
    }
    // Stores a packet of zeroed rows, each ending after the description that starts at
    // DescriptionOffset(8). Only the row count matters to these tests: it is the highest
    // combination the list accepts, so 2 rows allow combination 2 and refuse 3.
    static void setVariableAssociations(int32_t rows) {
        Document().block.UniformLoads = 0;
        const int32_t rowBytes = association::DescriptionOffset(8) + association::DescriptionBytes;
        std::vector<std::byte> bytes(static_cast<std::size_t>(rows * rowBytes));
        BoxPacketPut(bytes.data(), rows * rowBytes, rows, association::VariablePacket, 0);
    }
    // Reads the stored layout first, so the other fields of the boxes survive, then clears the
    // page numbers and numbers the first boxes in order. For {1, 2, 2} the first box is on page 1,
    // the next two are on page 2 and the rest have 0. The list must not be longer than
    // layout.boxes.
    static void setLayoutPages(std::initializer_list<int32_t> pages) {
        SheetLayout layout;
        GetCartPC(layout);
        int32_t k = 0;
        for (SheetBox& box : layout.boxes) {
            box.pageNumber = 0;
        }
        for (const int32_t p : pages) {
            layout.boxes[k++].pageNumber = p;
        }
        BoxPacketPut(&layout, sizeof layout, 1, SheetLayout::Packet, 0);
    }
    // Reads, changes one field and writes back, so the other title block texts stay as
    // DefaultTitlePackets left them.
    static void setScale(double scale) {
        TitleBlockText texts;
        GetCartTC(texts);
        texts.drawingScale = scale;
        BoxPacketPut(&texts, sizeof texts, 1, TitleBlockText::Packet, 1);
    }

    PrintListServices installed;
    test::PageScript script;
};

// Three boxes on two pages give two entries: page 2 is listed once although two boxes lie on it.
// Page 1 becomes slot 2 with kind 201, page 2 slot 3 with kind 202, and a drawing scale of 50 is
// listed as 1/50 = 0.02.
TEST_F(PrintList, DrawingOnSheetsGivesTheSheetsWithBoxes) {
    select({printword::BeamDrawing});
    Document().block.PagedDrawing = 1;
    setLayoutPages({1, 2, 2});
    setScale(50.0);
    confirmWizard();
    const std::vector<Listed> expected{{2, 201, 1, 15061, 0.02}, {3, 202, 1, 15062, 0.02}};
    EXPECT_EQ(walk(), expected);
}

// Without paging the drawing is a single entry, slot 1 with kind 200. A stored scale of 0 cannot
// be inverted, so the list falls back to 1/25.
TEST_F(PrintList, DrawingOfOnePageWithTheDefaultScale) {
    select({printword::BeamDrawing});
    Document().block.PagedDrawing = 0;
    setScale(0.0);
    confirmWizard();
    const std::vector<Listed> expected{{1, 200, 0, 15060, 1.0 / 25.0}};
    EXPECT_EQ(walk(), expected);
}

TEST_F(PrintList, EveryPageInOrder) {
    for (int32_t w = 0; w < printword::Count; ++w) {
        Interface().PrintSelection[static_cast<std::size_t>(w)] = 1;
    }
    // This word is a combination number, so the 1 left by the loop is replaced. 2 is the last one
    // that the two association rows set below allow.
    Interface().PrintSelection[printword::Combination] = 2;
    Document().block.PagedDrawing = 0;
    // 7 differs from the chosen combination 2, so the checks at the end can tell the document's
    // value from the one used for the combination pages.
    Document().printListCombination = 7;
    Document().printListSpan = 3;
    Document().printListStation = 41;
    setVariableAssociations(2);
    confirmWizard();
    const std::vector<Listed> pages = walk();
    std::vector<int32_t> kinds, slots;
    for (const Listed& p : pages) {
        kinds.push_back(p.kind);
        slots.push_back(p.slot);
    }
    EXPECT_EQ(kinds, (std::vector<int32_t>{0, 0, 200, 116, 120, 121, 123, 200200, 200300, 200500,
                                           101, 102, 103}));
    // The order of the list is not the order of the slots: 9 to 15 are printed before 6 to 8, and
    // the two text pages share slot 0 and are told apart by their titles.
    EXPECT_EQ(slots, (std::vector<int32_t>{0, 0, 1, 9, 10, 11, 12, 13, 14, 15, 6, 7, 8}));
    EXPECT_EQ(pages[0].title, 15001);
    EXPECT_EQ(pages[1].title, 15002);
    // The last pages moved the current values to those of the document.
    EXPECT_EQ(Interface().currentCombination, 7);
    EXPECT_EQ(Interface().currentSpan, 3);
    EXPECT_EQ(Interface().currentStation, 41);
}

// Tries the limits of the combination number against two association rows: 3 is one too many and 0
// is no combination, so both give no page, while 2 equals the row count and gives both graphs.
TEST_F(PrintList, CombinationAboveTheAssociationsIsSkipped) {
    select({printword::Deformation, printword::Moment});
    setVariableAssociations(2);
    struct Case {
        int32_t combination;
        std::vector<int32_t> kinds;
    };
    for (const Case& c : std::vector<Case>{{3, {}}, {0, {}}, {2, {200200, 200500}}}) {
        SCOPED_TRACE(c.combination);
        Interface().PrintSelection[printword::Combination] = c.combination;
        // 7 is a marker: a walk that prints nothing must leave it alone, and the accepted case
        // must replace it with its own number.
        Interface().currentCombination = 7;
        // The script lives through all three cases, so old message boxes are dropped to let the
        // count below speak for the current case.
        script.messageBoxes.clear();
        // Nothing to print: the wizard says so and stays, until it is cancelled.
        if (c.kinds.empty()) {
            test::ExpectRefusedEmptyPrintWizard(script);
        } else {
            confirmWizard();
        }
        std::vector<int32_t> kinds;
        for (const Listed& p : walk()) {
            kinds.push_back(p.kind);
        }
        EXPECT_EQ(kinds, c.kinds);
        if (c.kinds.empty()) {
            ASSERT_EQ(script.messageBoxes.size(), 1u);
            EXPECT_EQ(script.messageBoxes[0].text, LoadAnsiString(15006));
            EXPECT_EQ(Interface().currentCombination, 7);
        } else {
            EXPECT_TRUE(script.messageBoxes.empty());
            EXPECT_EQ(Interface().currentCombination, c.combination);
        }
    }
}

TEST_F(PrintList, CancelledWizardEndsTheList) {
    select({printword::BeamData});
    script.expectParameterPage(printpage::Caption, printpage::Reports, 10)
        .press(dialogresult::Cancel);
    // The outputs start with values other than zero, so the checks show that a cancelled wizard
    // clears them and not that they were empty from the start.
    int32_t step = 0, title = 5, caption = 5;
    PrintItem item{1, 2, 3, 4.0};
    NextPrintItem(step, 0, item, title, caption);
    // Step 0 both starts a walk and marks its end, so a caller that loops until 0 stops at once
    // after a cancel.
    EXPECT_EQ(step, 0);
    EXPECT_EQ(item.slot + item.kind + item.flag, 0);
    EXPECT_EQ(item.scale, 0.0);
    EXPECT_EQ(title, 0);
}

// The text pages call the installed writers into the page's file.
TEST_F(PrintList, TextPagesAreWrittenIntoTheFile) {
    // Static, so that the lambdas below can reach it without a capture. It then outlives the test
    // body, which is why it is cleared before use.
    static std::vector<std::string> calls;
    calls.clear();
    PrintListServices services = InstalledPrintListServices();
    services.reportHeading = [](const char16_t*) {
        calls.push_back("heading " + std::to_string(Interface().ReportFile));
    };
    services.dataReport = [](int32_t s) { calls.push_back("data " + std::to_string(s)); };
    services.resultsReport = [](int32_t s) { calls.push_back("results " + std::to_string(s)); };
    InstallPrintListServices(services);
    select({printword::BarsData, printword::CheckResults});
    confirmWizard();
    int32_t step = 0, title = 0, caption = 0;
    PrintItem item;
    NextPrintItem(step, 0, item, title, caption);
    // A different file handle goes into each later call, so the recorded number shows which call
    // wrote the heading: it appears once, with 77, and is not repeated for 78 or 79.
    NextPrintItem(step, 77, item, title, caption);
    NextPrintItem(step, 78, item, title, caption);
    NextPrintItem(step, 79, item, title, caption);
    InstallPrintListServices(installed);
    EXPECT_EQ(step, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"heading 77", "data 0", "results 0"}));
}

// Inherits the script, which supplies the file names and message box answers that an export asks
// for.
class ExportCommands : public PrintList {
protected:
    test::ScratchFolder folder;
};

TEST_F(ExportCommands, ExchangeFileIsNotAvailable) {
    script.messageBoxAnswers.push_back(1);
    ExportCommand(exportkind::ExchangeFile, 1);
    ASSERT_EQ(script.messageBoxes.size(), 1u);
    // \xE8 is the single byte for an accented e in the program's ANSI texts; the same letter in
    // UTF-8 would not match.
    EXPECT_NE(script.messageBoxes[0].text.find("non \xE8 abilitata"), std::string::npos);
}

// 6 is one of the two slots that ExportKindOfSlot turns into 0. The chosen file is still opened
// for writing, so its old contents are gone and nothing replaces them.
TEST_F(ExportCommands, SectionWindowsLeaveTheFileEmpty) {
    const std::string name = folder.path("six.gif");
    test::ScratchFolder::put(name, std::string(StartMark).append(" old contents"));
    script.fileNames.push_back(name);
    ExportCommand(exportkind::IntermediateFile, 6);
    EXPECT_EQ(test::ScratchFolder::get(name), "");
}

TEST_F(ExportCommands, GraphicIsWrittenWithTheTextSinkAndTheLastCombination) {
    const std::string name = folder.path("structure.gif");
    Document().lastGraphCombination = 3;
    script.fileNames.push_back(name);
    ExportCommand(exportkind::IntermediateFile, 9);
    EXPECT_NE(test::ScratchFolder::get(name).find(StartMark), std::string::npos);
    // The export switches drawing to the text sink; it must be back at 0 afterwards, or later
    // drawing would still go there.
    EXPECT_EQ(Interface().drawingSink, 0);
    EXPECT_EQ(Interface().currentCombination, 3);
}

TEST_F(ExportCommands, CancelledChoiceWritesNothing) {
    // No file name was queued, so the choice counts as cancelled. The current combination staying
    // 0 shows that the command stops before it takes over the last graph combination.
    ExportCommand(exportkind::IntermediateFile, 9);
    EXPECT_EQ(Interface().currentCombination, 0);
}

// Slots 0, 5 and 16 have no kind of their own and get 200, the same as slot 1, while 6 and 7 give
// 0.
TEST(ExportKinds, SlotToKind) {
    const std::vector<std::pair<int32_t, int32_t>> table{
        {1, 200},     {2, 201},     {3, 202},  {4, 203},  {6, 0},    {7, 0},
        {8, 103},     {9, 116},     {10, 120}, {11, 121}, {12, 123}, {13, 200200},
        {14, 200300}, {15, 200500}, {0, 200},  {5, 200},  {16, 200}};
    for (const auto& [slot, kind] : table) {
        EXPECT_EQ(ExportKindOfSlot(slot), kind) << "slot " << slot;
    }
}

} // namespace
} // namespace ruv
