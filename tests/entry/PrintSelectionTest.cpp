// The print-selection wizard: its four pages and flags, the words the results do not allow,
// and Annulla restoring every word whatever the pages changed.
#include "entry/PrintSelection.h"

#include "core/Regions.h"
#include "core/WideText.h"
#include "entry/PrintList.h"
#include "input/PageCells.h"
#include "tests/support/PageScript.h"

#include <gtest/gtest.h>

#include <array>

namespace ruv {
namespace {

// Plays the print-selection wizard page by page and checks what it leaves in the 17 selection
// words. Those words are shared state in Interface(): a test sets them, queues the pages it
// expects with the user's actions on them, runs the wizard and compares the words afterwards.
// Pages have to be queued before the run, because the wizard does not return until it is confirmed
// or cancelled. Document().resultsState decides which boxes can be chosen at all, so it too is set
// beforehand.
class PrintSelectionWizard : public ::testing::Test {
protected:
    void SetUp() override { test::FreshInputJob(); }
    void TearDown() override { test::EndInputJob(); }
    static int32_t run() {
        // Starts at a value that is neither outcome, 1 for confirmed or 0 for cancelled, so a
        // wizard that never wrote its answer would be noticed.
        int32_t answer = -1;
        InputStampa(answer);
        return answer;
    }
    // Returns a reference, so assigning to words() changes what the wizard reads; a test that
    // needs the old values must copy them.
    static std::array<int32_t, 17>& words() { return Interface().PrintSelection; }
    test::PageScript script;
};

constexpr int32_t Caption = printpage::Caption;

TEST_F(PrintSelectionWizard, UnanalysedJobClearsAndGreysTheResults) {
    // Everything is ticked first, so any 0 found afterwards was cleared by the wizard.
    words().fill(1);
    Document().resultsState = 0;
    std::array<int32_t, 9> controls{};
    std::array<int32_t, 9> shown{};
    script.expectParameterPage(Caption, printpage::Reports, 10)
        .edit([&](InputDescriptor& d) {
            EXPECT_EQ(LoadAnsiString(d[inputword::TitleIds]), "Stampa dati e risultati");
            // Items are numbered from 1 and the arrays from 0, hence k - 1. The values are copied
            // out while the page is up and compared once the wizard has closed.
            for (int32_t k = 1; k <= 9; ++k) {
                controls[static_cast<std::size_t>(k - 1)] = ItemWord(d, inputword::ItemControls, k);
                shown[static_cast<std::size_t>(k - 1)] = CellInt(d, k);
            }
        })
        .press(dialogresult::Next);
    script.expectParameterPage(Caption, printpage::Graphs, 14).press(dialogresult::Next);
    script.expectParameterPage(Caption, printpage::Sections, 14).press(dialogresult::Next);
    script.expectParameterPage(Caption, printpage::Printer, 35).press(dialogresult::Ok);
    EXPECT_EQ(run(), 1);
    // Words 4, 7, 8, 9 (results) and 5 (checks) of the page, 1-based as the user sees them;
    // the beam drawing (6) stays.
    EXPECT_EQ(controls, (std::array<int32_t, 9>{501, 501, 501, 502, 502, 501, 502, 502, 502}));
    EXPECT_EQ(shown, (std::array<int32_t, 9>{1, 1, 1, 0, 0, 1, 0, 0, 0}));
    // Clearing reaches beyond the first page: words 10 to 12, counted from 0, belong to the graph
    // page and are cleared although nobody touched that page. Word 9, also a graph, and the
    // combination number in word 13 stay.
    EXPECT_EQ(words(),
              (std::array<int32_t, 17>{1, 1, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1}));
}

// State 2 without the 4 means analysed but not checked: item 4, a result, is open with control
// 501, while item 5, the checks, is greyed with 502.
TEST_F(PrintSelectionWizard, AnalysedButUncheckedGreysOnlyTheCheckResults) {
    Document().resultsState = 2;
    int32_t control5 = 0, control4 = 0;
    script.expectParameterPage(Caption, printpage::Reports, 10)
        .edit([&](InputDescriptor& d) {
            control4 = ItemWord(d, inputword::ItemControls, 4);
            control5 = ItemWord(d, inputword::ItemControls, 5);
        })
        .press(dialogresult::Cancel);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(control4, 501);
    EXPECT_EQ(control5, 502);
}

TEST_F(PrintSelectionWizard, CancelOnTheLastPageRestoresEveryWord) {
    Document().resultsState = 2 | 4;
    std::array<int32_t, 17> before{};
    // Neighbouring words get different values, 0, 1, 0, 1 and so on, so a restore that shifts or
    // swaps them would show.
    for (int32_t k = 0; k < 17; ++k) {
        before[static_cast<std::size_t>(k)] = k % 2;
    }
    // 3 can be neither a tick nor the 7 typed later, so a wrong restore of the number is visible.
    before[printword::Combination] = 3;
    words() = before;
    // A change is made on each of the first three pages before the cancel, so the restore has to
    // undo ticks as well as a typed number.
    script.expectParameterPage(Caption, printpage::Reports, 10).click(1).press(dialogresult::Next);
    script.expectParameterPage(Caption, printpage::Graphs, 14)
        .type(5, "7")
        .press(dialogresult::Next);
    script.expectParameterPage(Caption, printpage::Sections, 14)
        .click(3) // "Sezione+Armatura (Trave)"
        .press(dialogresult::Back);
    // Walks back to the first page and forward again, which makes the wizard build the section
    // page a second time; the tick made there must have survived that.
    script.expectParameterPage(Caption, printpage::Graphs, 14).press(dialogresult::Back);
    script.expectParameterPage(Caption, printpage::Reports, 10).press(dialogresult::Next);
    script.expectParameterPage(Caption, printpage::Graphs, 14).press(dialogresult::Next);
    int32_t changed = -1;
    script.expectParameterPage(Caption, printpage::Sections, 14)
        .edit([&](InputDescriptor& d) { changed = CellInt(d, 3); })
        .press(dialogresult::Next);
    script.expectParameterPage(Caption, printpage::Printer, 35).press(dialogresult::Cancel);
    EXPECT_EQ(run(), 0);
    // A single click flips a word of 0 or 1, so 1 minus the old value is right whichever it was.
    // Word 16 starts at 16 % 2 = 0 and is expected as 1.
    EXPECT_EQ(changed, 1 - before[printword::SectionWithBars]); // the pages kept the tick
    EXPECT_EQ(words(), before);
}

// The graph and section pages of an analysed and checked job: each box stores its word, the
// combination number is refused below 0, the two geometric views are shown only, and the
// printer page holds nothing to choose.
TEST_F(PrintSelectionWizard, GraphAndSectionPagesStoreTheirWords) {
    Document().resultsState = 2 | 4;
    words().fill(0);
    // \xA7 is the section sign as one byte of the ANSI text. The caption has to match the page's
    // own text exactly, as the field is looked up by it.
    constexpr const char* Combination = "n  = [\xA7V], k_esima associazione di carico";
    const char* const graphs[] = {"Grafico struttura", "Grafico deformata struttura",
                                  "Grafico sollecitazioni di taglio",
                                  "Grafico sollecitazioni flessionali"};
    script.expectParameterPage(Caption, printpage::Reports, 10).press(dialogresult::Next);
    // The reference is kept so that the loop below can add its clicks to this page; they must be
    // added before the next page is queued.
    test::ExpectedPage& graphPage =
        script.expectParameterPage(Caption, printpage::Graphs, 14)
            .edit([&graphs](InputDescriptor& d) {
                EXPECT_EQ("Stampa dati strutturali", LoadAnsiString(d[inputword::TitleIds]));
                for (const char* caption : graphs) {
                    const int32_t item = test::ItemCaptioned(d, caption);
                    // A caption that is not found gives item 0, which must not reach KindOfItem.
                    // The ASSERT leaves only this lambda, and the wizard run goes on.
                    ASSERT_NE(0, item) << caption;
                    EXPECT_EQ(pagerules::ItemKind::CheckBox, pagerules::KindOfItem(d, item));
                }
                EXPECT_EQ("Stampa il grafico della struttura",
                          test::HelpText(d, test::ItemCaptioned(d, graphs[0])));
            });
    for (const char* caption : graphs) {
        graphPage.clickOn(caption);
    }
    // The -1 is refused with a message and the page stays up, so the 3 typed next is the value
    // that ends in word 13.
    graphPage.typeInto(Combination, "-1")
        .answers(1)
        .typeInto(Combination, "3")
        .press(dialogresult::Next);
    // The two geometric boxes answer NotDone when clicked and keep their words 14 and 15 at 0; the
    // third click is accepted and sets word 16.
    script.expectParameterPage(Caption, printpage::Sections, 14)
        .edit([](InputDescriptor& d) {
            EXPECT_EQ("Stampa sezioni e/o materiali", LoadAnsiString(d[inputword::TitleIds]));
            EXPECT_EQ("Stampa il grafico della sezione con le armature",
                      test::HelpText(d, test::ItemCaptioned(d, "Sezione+Armatura (Trave)")));
        })
        .clickOn("Materiale")
        .answers(pagerules::NotDone)
        .clickOn("Sezione geometrica (Data Base)")
        .answers(pagerules::NotDone)
        .clickOn("Sezione+Armatura (Trave)")
        .press(dialogresult::Next);
    script.expectParameterPage(Caption, printpage::Printer, 35)
        .edit([](InputDescriptor& d) {
            EXPECT_EQ("Imposta stampante", LoadAnsiString(d[inputword::TitleIds]));
            EXPECT_EQ(0, d[inputword::ItemCount]);
        })
        .press(dialogresult::Ok);
    EXPECT_EQ(run(), 1);
    // One box in the whole run: the refused -1 speaks to the user, the two clicks without effect
    // do not.
    ASSERT_EQ(script.messageBoxes.size(), 1u);
    EXPECT_EQ(script.messageBoxes[0].text, LoadAnsiString(18472));
    EXPECT_EQ(words(),
              (std::array<int32_t, 17>{0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 3, 0, 0, 1}));
    InputDescriptor d{};
    // A number that InputStampa_Mask builds no page for stops the program instead of handing back
    // an empty descriptor.
    EXPECT_FATAL_STOP(InputStampa_Mask(d, 15004), "*");
}

} // namespace
} // namespace ruv
