/*
 * Runs numbered requests through Analisi and checks what comes back in three places: the words of
 * the shared request array, the global Interface() and Document() state, and the bytes of the
 * report file. A graphic is answered as a kind, a pane and a caption in a slot that depends on the
 * kind, and a report as a caption alone. Tests that need results first store a job with putJob and
 * run code 1 or 2, since the later codes build on the results state and the last graphic left by
 * earlier calls.
 */
#include "entry/AnalysisEntry.h"

#include "core/PacketStore.h"
#include "core/records/RebarRecord.h"
#include "core/records/StationCheck.h"
#include "platform/posix/Cp1252.h"
#include "tests/entry/EntryFixture.h"
#include "tests/rcdesign/DesignFixture.h"

#include <algorithm>

namespace ruv {
namespace {

using viewrequest::Caption;
using viewrequest::Kind;
using viewrequest::Pane;

class AnalysisEntryTest : public test::EntryStore {
protected:
    // The two-span job of the drawing tests, with its bars.
    void putJob() {
        const test::DrawingJob job = test::DrawingJobs().front();
        test::PutBeamJob(job.job);
        BoxPacketPut(job.bars.data(), static_cast<int32_t>(job.bars.size() * sizeof(RebarRecord)),
                     static_cast<int32_t>(job.bars.size()), RebarRecord::Packet, 0);
        // It is given no bars, so the bar packet has to be in the store before this call.
        ArmGeometryStore();
        const RebarDesignParams params = test::DesignDefaults();
        BoxPacketPut(&params, sizeof params, 1, RebarDesignParams::Packet, 0);
        const std::u16string banner = u"Ruv 10.31 banner";
        // Copies the 16 units of the text without an ending zero, so the rest of the field must
        // already be zero. TearDown clears the whole field for that reason.
        std::copy(banner.begin(), banner.end(), Interface().banner);
    }
    void TearDown() override {
        std::fill(std::begin(Interface().banner), std::end(Interface().banner), u'\0');
        test::EntryStore::TearDown();
    }
    // Reads only the layout and the words of the given slot. That no other slot is filled is shown
    // by the count of nonzero words in the test of the graphic codes.
    void expectOneGraphic(int32_t kind, int32_t slot, int32_t caption) {
        EXPECT_EQ(word(viewrequest::PaneLayout), viewrequest::OnePane);
        EXPECT_EQ(word(Kind(slot)), kind);
        EXPECT_EQ(word(Pane(slot)), 1);
        EXPECT_EQ(word(Caption(slot)), caption);
    }
};

TEST_F(AnalysisEntryTest, GraphicCodesAnswerTheirSlotAndCombination) {
    struct Case {
        int32_t code;
        int32_t kind;
        int32_t slot;
        int32_t caption;
        int32_t combination;
    };
    // A code above its base carries the combination: 200200 + 5 gives kind 200200 with combination
    // 5. The bare base gives another kind, 120, in another slot, with combination 0.
    const Case cases[] = {
        {200200 + 5, 200200, 13, 10054, 5},
        {200300 + 16, 200300, 14, 10055, 16},
        {200500 + 1, 200500, 15, 10056, 1},
        {200200, 120, 10, 10051, 0},
        {200300, 121, 11, 10052, 0},
        {200500, 123, 12, 10053, 0},
        {200, 200, 1, 10012, 0},
        {10, 200, 1, 10012, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // No case expects combination 9 and the request is filled with 7, so a value left
        // unwritten shows up as a failure.
        Interface().currentCombination = 9;
        Document().lastGraphCombination = 9;
        request.fill(7);
        request[viewrequest::OutputFile] = outputFile.handle;
        Analisi(c.code, request);
        expectOneGraphic(c.kind, c.slot, c.caption);
        EXPECT_EQ(word(viewrequest::ReportCaption), 0);
        EXPECT_EQ(word(viewrequest::OutputFile), outputFile.handle);
        EXPECT_EQ(Interface().ReportFile, outputFile.handle);
        EXPECT_EQ(Document().drawingPurpose, 1);
        if (c.code != 200 && c.code != 10) {
            EXPECT_EQ(Interface().currentCombination, c.combination);
            EXPECT_EQ(Document().lastGraphCombination, c.combination);
        }
        // Nothing else is left from before.
        int32_t set = 0;
        for (const int32_t w : request) {
            set += w != 0 ? 1 : 0;
        }
        // The five are the layout, the kind, the pane, the caption and the output file handle,
        // which is input and must survive the clearing.
        EXPECT_EQ(set, 5);
    }
}

TEST_F(AnalysisEntryTest, UnknownCodesStop) {
    // 200300 + 17 lies just past the combination 16 accepted above.
    for (const int32_t code : {200300 + 17, 7, 0, 11, 199, 200600}) {
        try {
            Analisi(code, request);
            ADD_FAILURE() << code << " did not stop";
        } catch (const test::FatalStopError& stop) {
            EXPECT_EQ(stop.routine(), "Analisi") << code;
        }
    }
    // A stop here carries the routine name "*", which tells it from one raised by Analisi, even
    // for code 7, refused by both.
    for (const int32_t code : {7, 8, 9}) {
        try {
            AnalisiRun(code, request);
            ADD_FAILURE() << code << " did not stop";
        } catch (const test::FatalStopError& stop) {
            EXPECT_EQ(stop.routine(), "*") << code;
        }
    }
}

// The slot follows from the kind, the pane from the order of the arguments: 103 comes second, so
// it takes pane 2 but slot 8.
TEST_F(AnalysisEntryTest, TwoKindsTakeTwoPanes) {
    SetViewRequest(request, 200, 103);
    EXPECT_EQ(word(viewrequest::PaneLayout), viewrequest::TwoPanes);
    EXPECT_EQ(word(Kind(1)), 200);
    EXPECT_EQ(word(Pane(1)), 1);
    EXPECT_EQ(word(Caption(1)), 10012);
    EXPECT_EQ(word(Kind(8)), 103);
    EXPECT_EQ(word(Pane(8)), 2);
    EXPECT_EQ(word(Caption(8)), 11011);
    EXPECT_EQ(Document().lastGraphics[0], 200);
    EXPECT_EQ(Document().lastGraphics[1], 103);
}

TEST_F(AnalysisEntryTest, SlotsOfKinds) {
    struct Case {
        int32_t kind, slot, caption;
    };
    // Kinds 999 and 0 fall back to the slot and caption of kind 200.
    const Case cases[] = {{101, 6, -1}, {102, 7, 10081}, {116, 9, 10050}, {201, 2, 0},
                          {203, 4, 0},  {999, 1, 10012}, {0, 1, 10012}};
    for (const Case& c : cases) {
        // Caption starts at -1, so the 0 of kinds 201 and 203 must have been written, while the -1
        // of kind 101 is also what an untouched caption gives.
        int32_t slot = 0, caption = -1;
        ViewSlotOfKind(c.kind, slot, caption);
        EXPECT_EQ(slot, c.slot) << c.kind;
        EXPECT_EQ(caption, c.caption) << c.kind;
    }
}

TEST_F(AnalysisEntryTest, AnalysisWithChecksAnswersTheResultsAndTheMomentEnvelope) {
    putJob();
    // Makes the beam drawing the last graphic, so the analysis has no diagram to show again and
    // answers kind 123.
    Analisi(200, request);
    Analisi(2, request);
    EXPECT_EQ(word(viewrequest::ReportCaption), 11042);
    expectOneGraphic(123, 12, 10053);
    EXPECT_EQ(Document().resultsState, 6);
    EXPECT_EQ(StoredStationChecks().size(), 2u * StationCheck::PerMember);
    // The report begins with the banner underlined.
    const std::string report = test::FileBytes(outputFile.handle);
    const std::string banner = posix::Utf16ToCp1252(Interface().banner);
    ASSERT_FALSE(banner.empty());
    // Searching backwards from position 0 can match only at the start, so this tests a prefix. The
    // underline has one character per banner byte, 16 here.
    EXPECT_EQ(
        report.rfind("\r\n" + banner + "\r\n" + std::string(banner.size(), '_') + "\r\n\r\n", 0),
        0u)
        << report;
}

TEST_F(AnalysisEntryTest, AnalysisShowsTheDiagramShownLastForItsCombination) {
    putJob();
    Analisi(200200 + 3, request);
    Interface().currentCombination = 0; // a menu walk moves it
    Analisi(2, request);
    EXPECT_EQ(word(viewrequest::ReportCaption), 11042);
    expectOneGraphic(200200, 13, 10054);
    // The 3 comes back although the current combination was set to 0, because the document keeps
    // its own copy in lastGraphCombination.
    EXPECT_EQ(Interface().currentCombination, 3);
    Analisi(1, request);
    expectOneGraphic(200200, 13, 10054);
    EXPECT_EQ(Document().resultsState, 2);
}

TEST_F(AnalysisEntryTest, FailedInputCheckAnswersNothing) {
    // No spans: the check reports errors and the run ends.
    Document().resultsState = 6;
    for (const int32_t code : {1, 2, 6}) {
        Analisi(code, request);
        EXPECT_EQ(word(viewrequest::ReportCaption), 0) << code;
        EXPECT_EQ(word(viewrequest::PaneLayout), 0) << code;
        EXPECT_EQ(test::FileBytes(outputFile.handle), "") << code;
    }
    EXPECT_EQ(Document().resultsState, 0);
    // Holds when at least one dialog of either sort was shown.
    EXPECT_FALSE(dialogs.messageBoxes.empty() && dialogs.errorReports.empty());
}

TEST_F(AnalysisEntryTest, ResultsReportNeedsAnAnalysis) {
    Analisi(4, request);
    EXPECT_EQ(word(viewrequest::ReportCaption), 0);
    ASSERT_EQ(dialogs.messageBoxes.size(), 1u);
    EXPECT_EQ(dialogs.messageBoxes[0].text, "Risultati non calcolati");
    // The mask keeps only the icon bits of the message box type, leaving out its buttons.
    EXPECT_EQ(dialogs.messageBoxes[0].type & 0xF0u, mb::IconError);
    EXPECT_EQ(test::FileBytes(outputFile.handle), "");
}

TEST_F(AnalysisEntryTest, ReportsAnswerTheirCaptionsAndNoGraphic) {
    putJob();
    // Code 4 refuses to report without results, so an analysis comes first. It also leaves a
    // graphic in the request, which each report must clear.
    Analisi(1, request);
    for (const auto& [code, caption] :
         {std::pair{3, 11041}, std::pair{4, 11042}, std::pair{5, 11043}}) {
        Analisi(code, request);
        EXPECT_EQ(word(viewrequest::ReportCaption), caption) << code;
        EXPECT_EQ(word(viewrequest::PaneLayout), 0) << code;
    }
    EXPECT_TRUE(dialogs.messageBoxes.empty());
}

TEST_F(AnalysisEntryTest, BarDesignReplacesTheBarsAndShowsTheBeam) {
    putJob();
    test::DesignBeam beam;
    beam.job.loads = {{1, 1, 20000.0}, {1, 2, 20000.0}, {2, 1, 10000.0}};
    beam.params.topBars = RebarDesignParams::BarsPassing;
    beam.params.bottomBars = RebarDesignParams::BarsPassing;
    beam.params.stirrupsToDesign = RebarDesignParams::StirrupOuterWeb;
    test::PutDesignBeam(beam);
    Analisi(2, request);
    // Set by hand so that the 0 expected after the design shows that the document was marked as
    // changed.
    Document().cleanFlag = 1;
    dialogs.dialogResults = {2};
    Analisi(6, request); // the options page cancelled: nothing happens
    EXPECT_EQ(word(viewrequest::PaneLayout), 0);
    dialogs.dialogResults = {4, 4, 4, 4, 4, 4, 4, 4, 5};
    Analisi(6, request);
    expectOneGraphic(200, 1, 10012);
    EXPECT_EQ(word(viewrequest::ReportCaption), 0);
    EXPECT_EQ(Document().resultsState, 2); // the checks no longer hold
    EXPECT_EQ(Document().cleanFlag, 0);
    int32_t size = 0, bars = 0, attribute2 = 0;
    // The second argument receives the record count that was stored with the packet, as putJob
    // does with bars.size(), so above zero means there are bars.
    ASSERT_NE(BoxPacketControl(size, bars, RebarRecord::Packet, attribute2), nullptr);
    EXPECT_GT(bars, 0);
}

} // namespace
} // namespace ruv
