// Every text id that the reports hand to the report writers (captions, title lines, column
// headings, value lines) has a text: the reports of jobs that reach every table are written
// through a recording stand-in of the writers.
#include "analysis/AnalysisDrivers.h"
#include "core/DocumentFile.h"
#include "core/PacketStore.h"
#include "core/WideText.h"
#include "core/records/RebarRecord.h"
#include "core/records/StationCheck.h"
#include "core/records/StirrupRecord.h"
#include "model/InputDescriptor.h"
#include "model/TextByCode.h"
#include "report/DataReport.h"
#include "report/ResultsReport.h"
#include "tests/report/ReportFixture.h"
#include "tests/support/BeamJob.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace ruv {
namespace {

// Stands between the reports and the real writers: it notes each text id it is handed, then passes
// the call on unchanged, so the report file is still written as usual. Being a set, ids keeps one
// entry however many jobs use the same text.
class RecordingWriters final : public ReportWriterServices {
public:
    void WriteMaskReport(const InputDescriptor& d, int32_t file) override {
        using namespace inputword;
        ids.insert(d[CaptionId]);
        // Title ids are counted from 0 here, item captions below from 1. Both counts are capped so
        // that a larger one in the descriptor cannot lead past the words reserved for them.
        for (int32_t t = 0; t < std::min(d[TitleCount], MaxTitles); ++t) {
            ids.insert(d[static_cast<std::size_t>(TitleIds + t)]);
        }
        for (int32_t k = 1; k <= std::min(d[ItemCount], MaxItems); ++k) {
            ids.insert(ItemWord(d, ItemCaptionIds, k));
        }
        FrontReportWriters().WriteMaskReport(d, file);
    }
    void WriteReportLine(int32_t file, int32_t code, const void* values, const int32_t* widths,
                         const int32_t* types, const int32_t* sizes, const int32_t* units,
                         const int32_t* alignments, int32_t count) override {
        ids.insert(code);
        FrontReportWriters().WriteReportLine(file, code, values, widths, types, sizes, units,
                                             alignments, count);
    }
    std::set<int32_t> ids;
};

class ReportTexts : public test::ReportFixture {};

TEST_F(ReportTexts, EveryIdTheReportsUseHasAText) {
    RecordingWriters recorder;
    // Jobs 0 and 1 carry the same loads, springs, settlement and guard moments and differ in
    // calcMethod; job 2 takes the uniform load path. Between them they reach tables that a single
    // job would leave out.
    std::vector<test::BeamJob> jobs(3);
    jobs[0].variable = {{0.0, 1.0}, {0.0, 0.5}};
    jobs[0].loads = {{1, 1, 10000.0}, {2, 2, 5000.0}};
    jobs[0].rotationalSprings = {1.0e7, 0.0, 0.0};
    jobs[0].settlements = {{1, 2, 0.001}};
    jobs[0].guardMoments = 1;
    jobs[1] = jobs[0];
    jobs[1].calcMethod = 2;
    jobs[2].uniformLoads = true;
    jobs[2].calcMethod = 2;
    jobs[2].uniformPermanent = 1000.0;
    for (const test::BeamJob& job : jobs) {
        test::PutBeamJob(job);
        RebarRecord bar{};
        bar.shape = 1;
        bar.dimensionCount = 1;
        bar.barCount = 1;
        BoxPacketPut(&bar, sizeof bar, 1, RebarRecord::Packet, 0);
        StirrupRecord stirrup{};
        stirrup.shape = 1;
        stirrup.zoneCount = 1;
        BoxPacketPut(&stirrup, sizeof stirrup, 1, StirrupRecord::Packet, 0);
        int32_t error = 0;
        AnalysisDrive(1, error);
        ASSERT_EQ(error, 0);
        std::vector<StationCheck> checks(3 * 81);
        BoxPacketPut(checks.data(), static_cast<int32_t>(checks.size() * sizeof(StationCheck)), 3,
                     StationCheck::Packet, 0);
        // 6 is 2 | 4, analysis results and check results both present, so the results report has
        // its check tables to write too.
        Document().resultsState = 6;
        // The recorder is installed only around the two reports, after the assertion that can
        // leave the test early, and the real writers are back before the next job begins.
        InstallReportWriters(&recorder);
        WriteDataReport(1);
        WriteResultsReport(1);
        InstallReportWriters(&FrontReportWriters());
        DeleteDocumentData();
    }
    for (const int32_t id : recorder.ids) {
        if (id == 18100) {
            continue; // the blank text, empty by design
        }
        // Zeroed for each id, so that no characters of the previous text can stand in for a
        // missing one.
        char16_t text[260] = {};
        GetTextByCode(id, text, 260);
        EXPECT_GT(TrimUCString(text, 260), 0) << "text " << id << " is missing or empty";
    }
    // Without this bound the loop above would also pass if hardly any ids had been recorded, or
    // none.
    EXPECT_GT(recorder.ids.size(), 150u);
}

} // namespace
} // namespace ruv
