// The design-options wizard played headless: the exclusive bar pairs, the grey "Interrotta"
// of a beam whose sections differ, diameters in millimetres, the joist layout, the checks on
// confirmation and Annulla from the last page.
#include "core/PacketStore.h"
#include "core/Regions.h"
#include "core/Styles.h"
#include "core/records/RebarDesignParams.h"
#include "input/DesignOptionsPages.h"
#include "input/PageCells.h"
#include "tests/input/JobDataFixture.h"
#include "tests/support/PageScript.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace ruv {
namespace {

// The defaults with the top bars through the supports.
RebarDesignParams defaults() {
    RebarDesignParams p = test::DefaultDesignParams();
    p.topBars = RebarDesignParams::BarsPassing;
    return p;
}

// Fixture that stores a full set of options before each test. A test queues the expected pages in
// the script, calls run() to play them, then compares the stored record.
class DesignOptionsWizard : public ::testing::Test {
protected:
    // The fresh job comes first, since the flag and the options are set on top of it. The flag is
    // 1 here so that interrupted bars can be chosen; the test of differing sections sets it to 0.
    void SetUp() override {
        test::FreshInputJob();
        Document().sameSectionFlag = 1;
        put(defaults());
    }
    void TearDown() override { BoxPacketListFree(TheStore()); }
    static void put(const RebarDesignParams& p) {
        BoxPacketPut(&p, sizeof p, 1, RebarDesignParams::Packet, 0);
    }
    // Copies the stored bytes into a local record, so the result does not depend on the store
    // afterwards. A record must already be stored, which SetUp sees to.
    static RebarDesignParams stored() {
        RebarDesignParams p{};
        int32_t size = 0, a1 = 0, a2 = 0;
        const std::byte* data = BoxPacketControl(size, a1, RebarDesignParams::Packet, a2);
        std::memcpy(&p, data, sizeof p);
        return p;
    }
    int32_t run() {
        // Starts at -1 so that an answer left unset differs from both 1, expected after Finish,
        // and 0, expected after Cancel.
        int32_t answer = -1;
        InputPAM(answer);
        return answer;
    }
    test::PageScript script;
};

constexpr int32_t Next = dialogresult::Next;
constexpr int32_t Back = dialogresult::Back;

TEST_F(DesignOptionsWizard, PairsAreExclusiveAndDiametersInMillimetres) {
    RebarDesignParams p = defaults();
    // 12.5 mm lies between two whole millimetres. The page shows 13, and since the field is not
    // edited, 0.013 is what gets stored.
    p.topDiameter = 0.0125;
    put(p);
    int32_t pair[2] = {-1, -1}, shownTop = 0;
    // The steps are only queued here and play inside run(). The lambdas hold references to the
    // locals above, so these must outlive that call.
    script.expectParameterPage(10171, 10172, 2 + 8)
        .edit([&](InputDescriptor& d) { shownTop = CellInt(d, 17); })
        .click(3) // "Interrotta" while "Passante" is set
        .answers(0)
        .edit([&](InputDescriptor& d) {
            // Read after the click on item 3 has been handled: that item is now 1 and its partner,
            // item 2, has dropped to 0.
            pair[0] = CellInt(d, 2);
            pair[1] = CellInt(d, 3);
        })
        .type(18, "12")
        .click(13)
        .click(15)
        .press(Next);
    // The 25 typed for the stirrup spacing is stored as 0.25, so this field is in centimetres,
    // unlike the bar diameters, where 12 becomes 0.012.
    script.expectParameterPage(10171, 10173, 2 + 4 + 8)
        .click(3)
        .click(7)
        .type(18, "25")
        .press(Next);
    script.expectParameterPage(10171, 10174, 2 + 4 + 16).click(1).press(dialogresult::Finish);
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(shownTop, 13);
    EXPECT_EQ(pair[0], 0);
    EXPECT_EQ(pair[1], 1);
    const RebarDesignParams after = stored();
    // The unary plus hands the macro a copied value instead of binding a reference to the record's
    // field.
    EXPECT_EQ(+after.topBars, RebarDesignParams::BarsInterrupted);
    // Compared exactly, so the conversion from millimetres must give the same double as the
    // literal 0.012.
    EXPECT_EQ(+after.bottomDiameter, 0.012);
    EXPECT_EQ(+after.topDiameter, 0.013); // what the page showed is what it stores
    // One field holds two separate choices as bits, how the bars run and whether they are
    // structural, so both must survive together.
    EXPECT_EQ(+after.webBars, RebarDesignParams::BarsPassing | RebarDesignParams::WebStructural);
    EXPECT_EQ(+after.joistScheme, 0);
    EXPECT_EQ(+after.stirrupZones, RebarDesignParams::ZonesThree);
    EXPECT_EQ(+after.stirrupsToDesign, RebarDesignParams::StirrupInnerWeb);
    EXPECT_DOUBLE_EQ(+after.maxStirrupSpacing, 0.25);
    // The minimum rules live in the document block, not in the options record, so they are checked
    // apart from it.
    EXPECT_EQ(+Document().block.MinLongitudinal, 1);
}

// With differing sections, options stored earlier as interrupted cannot stand: the wizard greys
// that choice and turns both bars to passing.
TEST_F(DesignOptionsWizard, DifferentSectionsGreyTheInterruptedBars) {
    Document().sameSectionFlag = 0;
    RebarDesignParams p = defaults();
    p.topBars = RebarDesignParams::BarsInterrupted;
    p.bottomBars = RebarDesignParams::BarsInterrupted;
    put(p);
    int32_t controls[2] = {};
    script.expectParameterPage(10171, 10172, 2 + 8)
        .edit([&](InputDescriptor& d) {
            // Items 3 and 6 are the interrupted choices of the two bar pairs; both must carry the
            // control word 502.
            controls[0] = ItemWord(d, inputword::ItemControls, 3);
            controls[1] = ItemWord(d, inputword::ItemControls, 6);
        })
        .press(Next);
    // No page is clicked or typed into, so the change found in the record below comes from the
    // wizard itself.
    script.expectParameterPage(10171, 10173, 2 + 4 + 8).press(Next);
    script.expectParameterPage(10171, 10174, 2 + 4 + 16).press(dialogresult::Finish);
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(controls[0], 502);
    EXPECT_EQ(controls[1], 502);
    EXPECT_EQ(+stored().topBars, RebarDesignParams::BarsPassing);
    EXPECT_EQ(+stored().bottomBars, RebarDesignParams::BarsPassing);
}

TEST_F(DesignOptionsWizard, JoistLayout) {
    // Beam type 3 brings up the joist layout and calculation method 2 the limit states. Both are
    // set before run(), as the captions on the pages depend on them.
    Document().block.BeamType = 3;
    Document().block.CalcMethod = 2;
    script.expectParameterPage(10171, 10172, 2 + 8)
        .edit([](InputDescriptor& d) {
            // The integrative bottom bars and the joist bars in place of the web bars.
            EXPECT_NE(0, test::ItemCaptioned(d, "[\xA7V]ARMATURA INFERIORE INTEGRATIVA"));
            // ItemCaptioned gives 0 when no item has the caption, so this proves the web bars are
            // absent. In these captions \xA7 is a single byte, and the escape ends before V
            // because V is no hexadecimal digit.
            EXPECT_EQ(0, test::ItemCaptioned(d, "[\xA7V]ARMATURA D'ANIMA E ALA"));
        })
        .click(5) // integrative bottom bars through the supports
        .typeInto("[\xA7V] mm, diametro armatura INFERIORE SUGLI APPOGGI", "14")
        .typeInto("[\xA7V] mm, diametro armatura travetto, BARRA LUNGA", "16")
        .typeInto("[\xA7V] mm, diametro armatura travetto, BARRA CORTA", "9")
        .press(Next);
    script.expectParameterPage(10171, 10173, 2 + 4 + 8).press(Next);
    // Under limit states the three minimum rules, the Eurocode's among them.
    script.expectParameterPage(10171, 10174, 2 + 4 + 16)
        .edit([](InputDescriptor& d) {
            EXPECT_NE(0, test::ItemCaptioned(d, "Minimi armature longitudinali"));
            EXPECT_NE(0, test::ItemCaptioned(d, "Minimi staffe R.I."));
            EXPECT_EQ("Minimi di staffatura secondo l'Eurocodice",
                      test::HelpText(d, test::ItemCaptioned(d, "Minimi staffe Eurocodice")));
        })
        .press(dialogresult::Finish);
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(+stored().joistScheme, RebarDesignParams::JoistSchemePassing);
    // The joist bars replace the web bars, so the web choice must be stored as 0.
    EXPECT_EQ(+stored().webBars, 0);
    EXPECT_EQ(+stored().joistSupportDiameter, 0.014);
    EXPECT_EQ(+stored().joistLongDiameter, 0.016);
    EXPECT_EQ(+stored().joistShortDiameter, 0.009);
}

TEST_F(DesignOptionsWizard, RefusedStirrupTypesAndAnnullaFromTheLastPage) {
    // Several findings go to the message file and the text viewer.
    WorkFile messages;
    ASSERT_TRUE(MakeWorkFile(messages));
    // Interface() only borrows the handle; the work file stays owned by this test, which discards
    // it at the end.
    Interface().MessageFile = messages.handle;
    Document().block.CalcMethod = 1;
    // Taken after the test's own settings, so that these cannot show up as differences once the
    // wizard is cancelled.
    const test::JobState before = test::TakeJobState();
    int32_t eurocode = -1;
    std::string firstHelp;
    // Changes the top diameter on the first page, so that Annulla has an accepted edit to undo.
    script.expectParameterPage(10171, 10172, 2 + 8).type(17, "16").press(Next);
    // Type 5 in two fields makes Next refuse and keeps the page open. The same fields then get 4,
    // the upper limit, and 2, and the second Next goes through.
    script.expectParameterPage(10171, 10173, 2 + 4 + 8)
        .type(10, "5")
        .type(12, "5")
        .press(Next)
        .staysOpen()
        .type(10, "4")
        .type(12, "2")
        .press(Next);
    script.expectParameterPage(10171, 10174, 2 + 4 + 16)
        .edit([&](InputDescriptor& d) {
            eurocode = test::ItemCaptioned(d, "Minimi staffe Eurocodice");
            firstHelp = test::HelpText(d, test::ItemCaptioned(d, "Minimi armature longitudinali"));
        })
        .click(2)
        .press(Back);
    // Cancel is pressed after stepping back from the last page, so edits on all three pages have
    // to be dropped.
    script.expectParameterPage(10171, 10173, 2 + 4 + 8).press(dialogresult::Cancel);
    EXPECT_EQ(run(), 0);
    // Under allowable stresses the Eurocode's rule is not offered; the help names the decree.
    EXPECT_EQ(eurocode, 0);
    EXPECT_EQ(firstHelp, "Minimi di armatura longitudinale (D.M. 1992)");
    // Two refused types: the report lists the message once per stirrup.
    ASSERT_EQ(script.errorReports.size(), 1u);
    const std::string& report = script.errorReports[0].content;
    const std::string message = "Tipo staffa oltre i limiti (valori validi da 1 a 4)";
    const std::size_t first = report.find(message);
    // Stops here when nothing was found: npos + 1 would wrap to 0 and make the second search start
    // over. Otherwise first + 1 keeps that search from matching the same place again.
    ASSERT_NE(first, std::string::npos) << report;
    EXPECT_NE(report.find(message, first + 1), std::string::npos);
    EXPECT_EQ(test::JobStateDifferences(before, test::TakeJobState()), "");
    // The handle is taken out of Interface() before the file is discarded, so that no later
    // message goes to a closed file.
    Interface().MessageFile = 0;
    DiscardWorkFile(messages);
}

} // namespace
} // namespace ruv
