// The settings pages played headless: the wizard's page order by method, rebuilds on edits,
// Annulla restoring the settings byte for byte, the range checks and the warnings, and the
// simple pages of laws, uniform loads, beam type and options.
#include "input/CalcSettings.h"

#include "core/Regions.h"
#include "core/WideText.h"
#include "input/DocumentName.h"
#include "tests/support/PageScript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

namespace ruv {
namespace {

using test::JobState;
using test::PageScript;
using test::TakeJobState;
namespace result = dialogresult;

// Third argument of expectParameterPage for the wizard: 10 for the opening page, 14 for the pages
// between, 22 for the closing one. The standalone pages further down pass 3 instead.
constexpr int32_t First = 2 + 8;
constexpr int32_t Middle = 2 + 4 + 8;
constexpr int32_t Last = 2 + 4 + 16;

// Each test starts on a fresh job and ends it afterwards. The settings live in the shared
// Document(), so a test prepares them through block() before an Input call and reads the result
// back through it afterwards.
class CalcSettings : public ::testing::Test {
protected:
    void SetUp() override { test::FreshInputJob(); }
    void TearDown() override { test::EndInputJob(); }
    DocumentBlock& block() { return Document().block; }
};

// Reads one 32-bit value of the descriptor's data, counting from 0 at row 1: index 10 reads bytes
// 40 to 43. memcpy avoids any alignment demand on the raw row address.
int32_t word(const InputDescriptor& d, int32_t index) {
    int32_t value = 0;
    std::memcpy(&value, RowAddress(d, 1) + 4 * index, 4);
    return value;
}

// Takes a plain function pointer. A check with a second argument is wrapped in a lambda without
// captures, which converts to that pointer type.
std::vector<std::string> findings(void (*check)(MessageList&)) {
    return test::FindingTexts(check);
}

// The pages after the first, passed to Fine; the shear page only under limit states.
void finishAfterFirstPage(PageScript& dialogs, int32_t method) {
    // The script must hold the pages in the order the wizard opens them. Method 2 queues 10431,
    // 11006, 11022; method 1 queues just 11006, 11022.
    if (method == 2) {
        dialogs.expectParameterPage(10011, 10431, Middle).press(result::Next);
    }
    dialogs.expectParameterPage(10011, 11006, Middle).press(result::Next);
    dialogs.expectParameterPage(10011, 11022, Last).press(result::Finish);
}

// What each choice of the first page stands for: one click on it, from the settings of a new
// document, reaches its setting at Fine; a radio clears the other of its group.
TEST_F(CalcSettings, FirstPageChoicesStoreIntoTheirSettings) {
    // One row clicks one caption. `prepare` first moves a setting off the value under test where a
    // new document already has it: limit states is the default, so that row starts from method 1
    // and the click has something to change. The check boxes need no preparation, as they start on
    // and one click brings them to 0.
    struct Case {
        const char* caption;
        void (*prepare)(DocumentBlock&);
        int32_t (*read)(const DocumentBlock&);
        int32_t value;
        int32_t method; // at the end, for the pages that follow
    };
    const auto none = [](DocumentBlock&) {};
    // Captions are matched as single-byte text, which is why the accented letter is written as the
    // escape \xE0 and not left to the encoding of the source file.
    const Case cases[] = {
        {"Metodo delle tensioni ammissibili", none,
         [](const DocumentBlock& b) { return +b.CalcMethod; }, 1, 1},
        {"Metodo agli stati limite", [](DocumentBlock& b) { b.CalcMethod = 1; },
         [](const DocumentBlock& b) { return +b.CalcMethod; }, 2, 2},
        {"Combinazioni assegnate dall'utente", none,
         [](const DocumentBlock& b) { return +b.CombinationKind; }, 2, 2},
        {"Combina i carichi per campata", [](DocumentBlock& b) { b.CombinationKind = 2; },
         [](const DocumentBlock& b) { return +b.CombinationKind; }, 1, 2},
        {"Momenti limite di campata", none, [](const DocumentBlock& b) { return +b.GuardMoments; },
         0, 2},
        {"Riduzione momenti di continuit\xE0", none,
         [](const DocumentBlock& b) { return +b.SupportMomentReduction; }, 0, 2},
        {"Raccorda sollecitazioni di continuit\xE0", none,
         [](const DocumentBlock& b) { return +b.SupportSmoothing; }, 0, 2},
        {"Traslazione momenti per effetto taglio", none,
         [](const DocumentBlock& b) { return +b.ShearMomentShift; }, 0, 2},
        {"Assegna coeff. momenti limite di campata", none,
         [](const DocumentBlock& b) { return +b.GuardCoeffAssigned; }, 0, 2},
        {"Assegna coeff. riduzione momenti di continuit\xE0", none,
         [](const DocumentBlock& b) { return +b.ReductionCoeffAssigned; }, 0, 2},
        {"Assegna carichi uniformemente distribuiti", none,
         [](const DocumentBlock& b) { return +b.UniformLoads; }, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        // SetUp runs once for the whole test, so each row needs its own new job; otherwise a
        // setting cleared by one row would still be cleared in the next.
        test::FreshInputJob();
        c.prepare(block());
        PageScript dialogs;
        dialogs.expectParameterPage(10011, 10011, First).clickOn(c.caption).press(result::Next);
        // The pages are queued for the method in force after the click. The first row ends on
        // method 1, so its script must leave out the shear page.
        finishAfterFirstPage(dialogs, c.method);
        // Starts at 0 so that the 1 expected below has to come from the call. The tests that end
        // with Annulla start at 1 for the same reason.
        int32_t answer = 0;
        InputICTRAVE(answer);
        EXPECT_EQ(1, answer);
        EXPECT_EQ(c.value, c.read(block()));
    }
}

// The headings take no click, the non-linear analysis is shown only, and clearing the linear
// analysis leaves no analysis, which the page refuses.
TEST_F(CalcSettings, FirstPageHeadingsAndTheAnalysisChoice) {
    constexpr const char* Linear = "Calcolo elastico lineare";
    constexpr const char* NonLinear = "Calcolo elastico non lineare";
    PageScript dialogs;
    // The refused Next raises a message box, and its answer has to be queued before the wizard
    // runs.
    dialogs.messageBoxAnswers.push_back(mb::IdOk);
    dialogs.expectParameterPage(10011, 10011, First)
        .edit([](InputDescriptor& d) {
            EXPECT_EQ(0, d[inputword::TitleCount]);
            for (const char* heading : {"[\xA7V]METODO DI CALCOLO", "[\xA7V]TIPO DI CALCOLO",
                                        "[\xA7V]TIPO DI COMBINAZIONE"}) {
                // Items are looked up by caption and 0 means not found. ASSERT_NE leaves just this
                // lambda, not the test, and needs the lambda to return void.
                const int32_t item = test::ItemCaptioned(d, heading);
                ASSERT_NE(0, item) << heading;
                EXPECT_EQ(pagerules::ItemKind::TextLine, pagerules::KindOfItem(d, item));
            }
            EXPECT_EQ(test::FieldState::ReadOnly,
                      test::StateOf(d, test::ItemCaptioned(d, NonLinear)));
            EXPECT_EQ(
                "Verifica delle sezioni con il metodo alle tensioni ammissibili",
                test::HelpText(d, test::ItemCaptioned(d, "Metodo delle tensioni ammissibili")));
            EXPECT_EQ("Verifica delle sezioni con il metodo agli stati limite ultimi",
                      test::HelpText(d, test::ItemCaptioned(d, "Metodo agli stati limite")));
        })
        .clickOn("[\xA7V]METODO DI CALCOLO")
        .answers(pagerules::NotDone)
        .clickOn(NonLinear)
        .answers(pagerules::NotDone)
        .clickOn(Linear)
        .press(result::Next)
        .staysOpen()
        .clickOn(Linear)
        .press(result::Next);
    finishAfterFirstPage(dialogs, 2);
    int32_t answer = 0;
    InputICTRAVE(answer);
    EXPECT_EQ(1, answer);
    // The first click on the linear choice cleared it and brought the refusal; the second set it
    // again, so the wizard could go on and the setting ends at 1. The unary plus makes a
    // temporary, so the macro binds its reference to that copy and not to the member of the block.
    EXPECT_EQ(1, +block().AnalysisKind);
    ASSERT_FALSE(dialogs.messageBoxes.empty());
    // Searches for the finding inside the box text, so other text around it does not matter.
    EXPECT_NE(std::string::npos, dialogs.messageBoxes[0].text.find(LoadAnsiString(14005)))
        << dialogs.messageBoxes[0].text;
}

// Calls the page builder directly, with no dialog. Building also writes to the block: settings
// whose condition no longer holds are cleared there, which the last part of the test checks.
TEST_F(CalcSettings, DependentItemsAreShownButClearedWhenBuilt) {
    struct Case {
        void (*set)(DocumentBlock&);
        // Item 6 is in each list because the non-linear choice is shown only, whatever the other
        // settings are. The further numbers are the items that depend on the changed setting:
        // method 1 adds 14, for example, and clearing the guard moments adds 16.
        std::vector<int32_t> shown; // items turned into 502
    };
    const Case cases[] = {
        {[](DocumentBlock& b) { b.CalcMethod = 1; }, {6, 14}},
        {[](DocumentBlock& b) { b.AnalysisKind = 2; }, {6, 12, 17}},
        {[](DocumentBlock& b) { b.CombinationKind = 2; }, {6, 18}},
        {[](DocumentBlock& b) { b.GuardMoments = 0; }, {6, 16}},
        {[](DocumentBlock& b) { b.SupportMomentReduction = 0; }, {6, 17}},
    };
    for (const Case& c : cases) {
        // The builder of the previous row may have cleared settings, so each row goes back to the
        // defaults before changing its one field.
        DocumentBlockDefaults(block());
        c.set(block());
        InputDescriptor d{};
        InputICTRAVE_Mask(d, 10011);
        std::vector<int32_t> shown;
        // Item numbers start at 1, and the first page is scanned up to item 18.
        for (int32_t item = 1; item <= 18; ++item) {
            if (ItemWord(d, inputword::ItemControls, item) == 502) {
                shown.push_back(item);
            }
        }
        EXPECT_EQ(c.shown, shown);
    }
    DocumentBlockDefaults(block());
    // The clearing runs down a chain: the non-linear analysis switches off the reduction of
    // support moments, and with it the coefficient assigned for that reduction. This is also why
    // item 17 is listed above for both settings.
    block().AnalysisKind = 2;
    InputDescriptor d{};
    InputICTRAVE_Mask(d, 10011);
    EXPECT_EQ(0, +block().SupportMomentReduction);
    EXPECT_EQ(0, +block().ReductionCoeffAssigned);
}

// Walks forward to 11006, back to the first page and forward again to Fine, so the shear page has
// to be skipped or shown in both directions. The script has five pages for method 1 and eight for
// method 2.
TEST_F(CalcSettings, ShearPageOnlyForLimitStates) {
    for (const int32_t method : {1, 2}) {
        PageScript dialogs;
        block().CalcMethod = method;
        dialogs.expectParameterPage(10011, 10011, First).press(result::Next);
        if (method == 2) {
            dialogs.expectParameterPage(10011, 10431, Middle).press(result::Next);
        }
        dialogs.expectParameterPage(10011, 11006, Middle).press(result::Back);
        if (method == 2) {
            dialogs.expectParameterPage(10011, 10431, Middle).press(result::Back);
        }
        dialogs.expectParameterPage(10011, 10011, First).press(result::Next);
        if (method == 2) {
            dialogs.expectParameterPage(10011, 10431, Middle).press(result::Next);
        }
        dialogs.expectParameterPage(10011, 11006, Middle).press(result::Next);
        dialogs.expectParameterPage(10011, 11022, Last).press(result::Finish);
        int32_t answer = 0;
        InputICTRAVE(answer);
        EXPECT_EQ(1, answer);
        EXPECT_EQ(1, +block().SettingsConfirmed);
    }
}

// Answer 0 means the click left the page as it was, and answer 2 means it was built again. The
// edit step after the rebuild therefore looks at the new descriptor, where item 16 is shown only
// and its value is 0.
TEST_F(CalcSettings, ClearingGuardMomentsGreysTheirCoefficients) {
    PageScript dialogs;
    dialogs.expectParameterPage(10011, 10011, First)
        .click(13) // an option nothing depends on: no rebuild
        .answers(0)
        .click(11) // "Momenti limite di campata" off
        .answers(2)
        .edit([](InputDescriptor& d) {
            EXPECT_EQ(502, ItemWord(d, inputword::ItemControls, 16));
            EXPECT_EQ(0, word(d, 10));
        })
        .press(result::Next);
    dialogs.expectParameterPage(10011, 10431, Middle).press(result::Next);
    // The choice made on the first page reaches this later one: items 4 and 5 are built with
    // control word 300, while item 2 has 101.
    dialogs.expectParameterPage(10011, 11006, Middle)
        .edit([](InputDescriptor& d) {
            EXPECT_EQ(300, ItemWord(d, inputword::ItemControls, 4));
            EXPECT_EQ(300, ItemWord(d, inputword::ItemControls, 5));
            EXPECT_EQ(101, ItemWord(d, inputword::ItemControls, 2));
        })
        .press(result::Next);
    dialogs.expectParameterPage(10011, 11022, Last).press(result::Finish);
    int32_t answer = 0;
    InputICTRAVE(answer);
    EXPECT_EQ(0, +block().GuardMoments);
    EXPECT_EQ(0, +block().GuardCoeffAssigned);
    // Item 13 was clicked before the rebuild that item 11 caused, so a 0 here shows that the
    // rebuild kept the edit already made on the page.
    EXPECT_EQ(0, +block().SupportSmoothing);
}

TEST_F(CalcSettings, AnnullaRestoresTheWholeBlock) {
    // A block whose dependent setting the first page would clear: Annulla still brings it back.
    block().GuardMoments = 0;
    // Taken after the test's own change and before the wizard opens. Building the first page
    // clears the assigned guard coefficients, so a copy taken later would already differ from what
    // Annulla has to bring back.
    const JobState before = TakeJobState();
    PageScript dialogs;
    dialogs.expectParameterPage(10011, 10011, First).click(3).click(13).press(result::Next);
    dialogs.expectParameterPage(10011, 10431, Middle).type(1, "1.5").press(result::Next);
    dialogs.expectParameterPage(10011, 11006, Middle).type(2, "0.2").press(result::Next);
    // Annulla comes on the last page, after three pages were passed with Next, so it must undo the
    // edits of the whole run and not just those of the open page.
    dialogs.expectParameterPage(10011, 11022, Last).type(1, "-3").press(result::Cancel);
    int32_t answer = 1;
    InputICTRAVE(answer);
    EXPECT_EQ(0, answer);
    EXPECT_EQ(before, TakeJobState()) << test::JobStateDifferences(before, TakeJobState());
}

TEST_F(CalcSettings, AnnullaOnTheFirstPageAfterARebuildAndAfterARefusal) {
    const JobState before = TakeJobState();
    {
        // The braces end this script before the next one is set up, and each run is compared with
        // the same starting state.
        PageScript dialogs;
        dialogs.expectParameterPage(10011, 10011, First).click(2).answers(2).press(result::Cancel);
        int32_t answer = 1;
        InputICTRAVE(answer);
        EXPECT_EQ(0, answer);
    }
    EXPECT_EQ(before, TakeJobState());
    {
        // Non-linear analysis with reduced support moments is refused; the page stays open.
        PageScript dialogs;
        dialogs.messageBoxAnswers.push_back(mb::IdOk);
        dialogs.expectParameterPage(10011, 10011, First)
            .edit([](InputDescriptor& d) {
                // The non-linear choice takes no click, so the test writes the page data itself:
                // the linear value at byte 8 goes off and the non-linear one at byte 12 goes on.
                // The reduction of support moments is on by default, which makes the pair the page
                // refuses.
                const int32_t on = 1, off = 0;
                std::memcpy(RowAddress(d, 1) + 8, &off, 4);
                std::memcpy(RowAddress(d, 1) + 12, &on, 4);
            })
            .press(result::Next)
            .staysOpen()
            .press(result::Cancel);
        int32_t answer = 1;
        InputICTRAVE(answer);
        ASSERT_FALSE(dialogs.messageBoxes.empty());
        EXPECT_EQ(LoadAnsiString(14006), dialogs.messageBoxes.back().text);
    }
    EXPECT_EQ(before, TakeJobState());
}

// Each row changes one field of a default block, so a failing value must give exactly one finding.
// Rows on both sides of a limit pin it down: a CotTheta of 2.5 passes and 2.6 gives 14120. The web
// strength ratio has a small tolerance, as 1.0001 passes and 1.01 does not. NaN must be refused
// too, although every ordered comparison with it is false.
TEST_F(CalcSettings, RangeLimits) {
    struct Case {
        void (*set)(DocumentBlock&);
        int32_t message; // 0: passes
    };
    const Case cases[] = {
        {[](DocumentBlock& b) { b.CotTheta = 2.5; }, 0},
        {[](DocumentBlock& b) { b.CotTheta = 2.6; }, 14120},
        {[](DocumentBlock& b) { b.CotTheta = 1.0; }, 0},
        {[](DocumentBlock& b) { b.CotTheta = std::nan(""); }, 14120},
        {[](DocumentBlock& b) { b.ReductionCoeff = 0.25; }, 0},
        {[](DocumentBlock& b) { b.ReductionCoeff = 0.26; }, 14300},
        {[](DocumentBlock& b) { b.GuardCoeffEnd = 8.0; }, 0},
        {[](DocumentBlock& b) { b.GuardCoeffEnd = 7.9; }, 14303},
        {[](DocumentBlock& b) { b.GuardCoeffInner = 24.1; }, 14304},
        {[](DocumentBlock& b) { b.WebStrengthRatio = 1.0001; }, 0},
        {[](DocumentBlock& b) { b.WebStrengthRatio = 1.01; }, 14119},
        {[](DocumentBlock& b) { b.CotThetaMode = 0; }, 14121},
        {[](DocumentBlock& b) { b.BeamUnitWeight = -1.0; }, 14071},
        {[](DocumentBlock& b) { b.CalcMethod = 3; }, 14004},
        {[](DocumentBlock& b) { b.AnalysisKind = 0; }, 14005},
        {[](DocumentBlock& b) { b.CombinationKind = 0; }, 14008},
    };
    for (const Case& c : cases) {
        DocumentBlockDefaults(block());
        c.set(block());
        const auto texts = findings([](MessageList& list) { ControlICTRAVE(list, 0); });
        if (c.message == 0) {
            // The text after << is evaluated only when the expectation fails, so front() is never
            // called on an empty list.
            EXPECT_TRUE(texts.empty()) << texts.front();
        } else {
            // Stops before texts[0] is read if nothing was found. This check puts no blank line or
            // title ahead of its finding, unlike those of the simple pages.
            ASSERT_EQ(1u, texts.size()) << c.message;
            EXPECT_EQ(LoadAnsiString(c.message), texts[0]);
        }
    }
}

TEST_F(CalcSettings, UniformLoadsWarningInTheRunThatTurnsThemOn) {
    // The warning depends on the loads being off when the run begins, so they are switched off
    // first.
    block().UniformLoads = 0;
    {
        PageScript dialogs;
        dialogs.expectParameterPage(10011, 10011, First).click(18).press(result::Next);
        dialogs.expectParameterPage(10011, 10431, Middle).press(result::Back);
        dialogs.expectParameterPage(10011, 10011, First).press(result::Next);
        dialogs.expectParameterPage(10011, 10431, Middle).press(result::Next);
        dialogs.expectParameterPage(10011, 11006, Middle).press(result::Next);
        dialogs.expectParameterPage(10011, 11022, Last).press(result::Finish);
        int32_t answer = 0;
        InputICTRAVE(answer);
        // The first page is passed with Next twice in this run, before and after going back, and
        // two boxes are expected although the second pass changes nothing.
        ASSERT_EQ(2u, dialogs.messageBoxes.size());
        EXPECT_EQ("Attenzione", dialogs.messageBoxes[0].caption);
        EXPECT_EQ(LoadAnsiString(11038), dialogs.messageBoxes[1].text);
    }
    // This run begins with the loads already on. Passing the first page is enough to show that no
    // warning comes, so it stops at the second page.
    PageScript dialogs;
    dialogs.expectParameterPage(10011, 10011, First).press(result::Next);
    dialogs.expectParameterPage(10011, 10431, Middle).press(result::Cancel);
    int32_t answer = 0;
    InputICTRAVE(answer);
    EXPECT_TRUE(dialogs.messageBoxes.empty());
}

TEST_F(CalcSettings, PrintStationsWithoutARadioStoreFiveWhichIsRefused) {
    PageScript dialogs;
    dialogs.messageBoxAnswers.push_back(mb::IdOk);
    // Zeroing 28 bytes clears seven 32-bit values, which leaves no radio chosen, a state that
    // clicks on a radio group do not normally reach. The Ok that follows is refused, and the click
    // on item 7 then gives a valid choice, stored as 1.
    dialogs.expectParameterPage(10072, 10072, 3)
        .edit([](InputDescriptor& d) { std::memset(RowAddress(d, 1), 0, 28); })
        .press(result::Ok)
        .staysOpen()
        .click(7)
        .press(result::Ok);
    int32_t answer = 0;
    InputOPZ(10072, answer);
    EXPECT_EQ(1, answer);
    EXPECT_EQ(1, +block().PrintStationStep);
    ASSERT_EQ(1u, dialogs.messageBoxes.size());
    EXPECT_EQ(LoadAnsiString(14151), dialogs.messageBoxes[0].text);
    // The same refusal, reached without the dialog. The box above held the finding alone, while
    // the list puts a blank line and the page title ahead of it.
    block().PrintStationStep = 5;
    const auto texts = findings([](MessageList& list) { ControlOPZ(list, 0); });
    ASSERT_EQ(3u, texts.size()); // blank line, page title, finding
    EXPECT_EQ(LoadAnsiString(10072), texts[1]);
}

TEST_F(CalcSettings, SimplePages) {
    // One script serves all the pages below, so the Input calls must follow in the order in which
    // the pages are queued here.
    PageScript dialogs;
    dialogs.expectParameterPage(10068, 0, 3).click(4).click(7).press(result::Ok);
    dialogs.expectParameterPage(10018, 0, 3)
        .type(1, "-2")
        .press(result::Ok)
        .staysOpen()
        .type(1, "1500")
        .type(2, "2000")
        .press(result::Ok);
    dialogs.expectParameterPage(10120, 0, 3).click(3).press(result::Ok);
    dialogs.expectParameterPage(10073, 10073, 3).type(2, "0").answers(1).press(result::Cancel);
    dialogs.expectParameterPage(10074, 10074, 3).click(1).press(result::Ok);
    dialogs.expectParameterPage(10075, 10075, 3).click(2).press(result::Ok);
    // Cleared so that the 1 checked later can come only from confirming the uniform loads page.
    block().UniformLoadsAssigned = 0;
    // Kept to compare after Annulla on page 10073, where a 0 is typed. The comparison is exact
    // because a restored value must be the same number, not a close one.
    const double shearScale = block().ShearScale;
    int32_t answer = 0;
    InputCurMat(answer);
    EXPECT_EQ(103, +block().ConcreteLaw);
    EXPECT_EQ(402, +block().SteelLaw);
    InputCUD(answer);
    EXPECT_DOUBLE_EQ(1500.0, +block().UniformPermanentLoad);
    EXPECT_DOUBLE_EQ(2000.0, +block().UniformVariableLoad);
    EXPECT_EQ(1, +block().UniformLoadsAssigned);
    InputTipTra(answer);
    EXPECT_EQ(2, +block().BeamType);
    InputOPZ(10073, answer);
    EXPECT_EQ(0, answer);
    EXPECT_EQ(shearScale, +block().ShearScale);
    InputOPZ(10074, answer);
    EXPECT_EQ(0, +block().StirrupLayoutExtended);
    InputOPZ(10075, answer);
    EXPECT_EQ(1, +block().PagedDrawing);
    // Set directly in the block to reach the check with a value no click produced here. The
    // finding is third, after the blank line and the title; a beam type of 0 gives no lines at
    // all.
    block().BeamType = 4;
    const auto texts = findings(ControlTipTra);
    ASSERT_EQ(3u, texts.size());
    EXPECT_EQ(LoadAnsiString(14081), texts[2]);
    block().BeamType = 0;
    EXPECT_TRUE(findings(ControlTipTra).empty());
}

// The coefficients and the cover that only a document brings are checked before an analysis.
TEST_F(CalcSettings, MaterialSettingsHaveRanges) {
    EXPECT_TRUE(findings(ControlMaterialSettings).empty());
    struct Case {
        double alphaCc, fckRatio, cover;
        // Message ids expected for the row, empty when the values pass. Either coefficient out of
        // range gives 17464 and the cover gives 17465; a cover of 0.0 or 0.2 still passes.
        std::vector<int32_t> found;
    };
    const Case cases[] = {
        {1.0, 0.5, 0.2, {}},
        {0.5, 1.0, 0.0, {}},
        {std::nan(""), 0.83, 0.03, {17464}},
        {0.85, 1e16, 0.03, {17464}},
        {0.85, 0.83, -0.01, {17465}},
        {0.85, 0.83, INFINITY, {17465}},
    };
    for (const Case& c : cases) {
        // All three fields are set in each row, so nothing carries over from the row before.
        block().AlphaCc = c.alphaCc;
        block().FckRatio = c.fckRatio;
        block().BarCover = c.cover;
        std::vector<std::string> expected;
        for (const int32_t id : c.found) {
            expected.push_back(LoadAnsiString(id));
        }
        // Compares the whole list, so an extra finding or a heading line would fail as well as a
        // missing one.
        EXPECT_EQ(findings(ControlMaterialSettings), expected) << c.alphaCc << " " << c.cover;
    }
}

// Annulla after edits, and after a refused confirmation, leaves every simple page's job as it
// was, byte for byte.
TEST_F(CalcSettings, AnnullaOnSimplePagesRestoresTheJob) {
    struct Case {
        int32_t caption, page;
        // Adds the edits to the queued page; the closing Annulla is added by the loop. `run` then
        // opens that page, and is a std::function because its lambdas capture `answer`, which a
        // plain function pointer cannot do.
        std::function<void(test::ExpectedPage&)> play;
        std::function<void()> run;
    };
    // Declared ahead of the table because the lambdas hold a reference to it. The loop sets it
    // back to 1 before each run, so a 0 left by one page cannot pass for the answer of the next.
    int32_t answer = 1;
    const Case cases[] = {
        {10068, 0, [](auto& p) { p.click(3).click(7); }, [&answer] { InputCurMat(answer); }},
        {10018, 0, [](auto& p) { p.type(1, "-1").press(result::Ok).staysOpen(); },
         [&answer] { InputCUD(answer); }},
        {10120, 0, [](auto& p) { p.click(4); }, [&answer] { InputTipTra(answer); }},
        {10072, 10072, [](auto& p) { p.click(2); }, [&answer] { InputOPZ(10072, answer); }},
        {10074, 10074, [](auto& p) { p.click(1); }, [&answer] { InputOPZ(10074, answer); }},
        {10075, 10075, [](auto& p) { p.click(1); }, [&answer] { InputOPZ(10075, answer); }},
        {17511, 0, [](auto& p) { p.type(1, "Altro nome"); },
         [&answer] {
             int32_t confirmed = 1;
             InputNZet(confirmed);
             answer = confirmed;
         }},
    };
    const char16_t name[] = u"Trave di prova";
    // Gives the name page a real name to bring back. sizeof counts the terminating zero, so 15
    // characters are copied for a text of 14.
    std::memcpy(Document().documentName, name, sizeof name);
    for (const Case& c : cases) {
        const JobState before = TakeJobState();
        PageScript dialogs;
        test::ExpectedPage& page = dialogs.expectParameterPage(c.caption, c.page, 3);
        c.play(page);
        page.press(result::Cancel);
        answer = 1;
        c.run();
        EXPECT_EQ(0, answer) << c.caption;
        EXPECT_EQ(before, TakeJobState()) << c.caption << "\n"
                                          << test::JobStateDifferences(before, TakeJobState());
    }
}

TEST_F(CalcSettings, DocumentNameKeepsAHundredAndTwentySevenCharacters) {
    // Three characters more than are kept: the surplus is dropped without a refusal, and Ok still
    // confirms the page.
    const std::string typed(130, 'x');
    PageScript dialogs;
    dialogs.expectParameterPage(17511, 0, 3).type(1, typed).press(result::Ok);
    int32_t confirmed = 0;
    InputNZet(confirmed);
    EXPECT_EQ(1, confirmed);
    // The stored length is found by looking for the terminating zero, so this also checks that the
    // shortened name is terminated right after its 127th character.
    EXPECT_EQ(std::u16string(127, u'x'),
              std::u16string(Document().documentName,
                             std::char_traits<char16_t>::length(Document().documentName)));
}

} // namespace
} // namespace ruv
