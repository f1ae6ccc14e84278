// Reports gathered in memory write the same bytes as line by line, whatever the size of the
// pieces; a refused write is still a failure, and an exception half-way leaves the lines
// written so far in the file.
#include "analysis/AnalysisDrivers.h"
#include "core/DocumentFile.h"
#include "core/PacketStore.h"
#include "core/ReportFile.h"
#include "core/Styles.h"
#include "core/records/StationCheck.h"
#include "platform/posix/Files.h"
#include "rcdesign/MomentShift.h"
#include "rcdesign/StationChecks.h"
#include "report/DataReport.h"
#include "report/ReportLines.h"
#include "report/ResultsReport.h"
#include "tests/report/ReportFixture.h"
#include "tests/support/BeamJob.h"
#include "tests/support/DiskFaults.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace ruv {
namespace {

using test::BeamJob;

class ReportBuffers : public test::ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        ASSERT_TRUE(MakeWorkFile(messages_)); // the checks write their messages
        Interface().MessageFile = messages_.handle;
    }
    void TearDown() override {
        SetReportBufferSize(saved_);
        DeleteDocumentData();
        Interface().MessageFile = 0;
        DiscardWorkFile(messages_);
        ReportFixture::TearDown();
    }

    // The job analysed and checked by its own method, as the analysis command leaves it.
    static void analyseAndCheck(const BeamJob& job) {
        test::PutBeamJob(job);
        const int32_t members = static_cast<int32_t>(job.spans.size());
        BoxPacketAlloc(members * StationCheck::PerMember *
                           static_cast<int32_t>(sizeof(StationCheck)),
                       members, StationCheck::Packet, 0);
        int32_t error = 0;
        AnalysisDrive(1, error);
        ASSERT_EQ(error, 0);
        EnvelopesIntoChecks(StoredStationChecks());
        if (job.calcMethod == 1) {
            CheckTA(StoredStationChecks(), error);
        } else {
            CheckSLU(StoredStationChecks(), error);
        }
        Document().resultsState = 2 | 4;
    }

    // The heading, the data report and the results report with pieces of size bytes.
    std::string written(std::size_t size) {
        SetReportBufferSize(size);
        SetFilePointer(handle, 1);
        TruncateFile(handle, 0);
        WriteReportHeading(Interface().banner);
        WriteDataReport(1);
        WriteResultsReport(1);
        return bytes();
    }

    std::size_t saved_ = ReportBufferSize();
    WorkFile messages_;
};

// Two load conditions in two combinations, a load on every span.
BeamJob job(int32_t calcMethod, int32_t spans) {
    BeamJob j;
    j.calcMethod = calcMethod;
    j.spans.assign(static_cast<std::size_t>(spans), 5.0);
    j.variable = {{0.0, 1.0}, {0.0, 0.5}};
    for (int32_t k = 1; k <= 2; ++k) {
        for (int32_t m = 1; m <= spans; ++m) {
            j.loads.push_back({k, m, 9000.0 * k + 1000.0 * m});
        }
    }
    return j;
}

TEST_F(ReportBuffers, GatheredReportsWriteTheBytesOfLineByLine) {
    struct Case {
        const char* name;
        BeamJob job;
        int32_t step;
    };
    for (const Case& c :
         {Case{"allowable stresses", job(1, 2), 1}, Case{"limit states", job(2, 3), 1},
          Case{"limit states, every tenth station", job(2, 1), 10}}) {
        SCOPED_TRACE(c.name);
        analyseAndCheck(c.job);
        Document().block.PrintStationStep = c.step;
        const std::string lineByLine = written(0);
        ASSERT_GT(lineByLine.size(), 10000u);
        // One line, a piece smaller than most lines, a few lines, the default.
        for (const std::size_t size :
             {std::size_t{1}, std::size_t{100}, std::size_t{4096}, std::size_t{64 * 1024}}) {
            EXPECT_EQ(written(size), lineByLine) << "pieces of " << size;
        }
        DeleteDocumentData();
    }
}

TEST_F(ReportBuffers, ARefusedPieceFailsTheReport) {
    analyseAndCheck(job(2, 2));
    SetReportBufferSize(64 * 1024);
    SetFilePointer(handle, 1);
    {
        test::FullDisk full(0);
        EXPECT_THROW(WriteResultsReport(1), posix::WriteError);
    }
    // The failed piece is not written again by anyone later.
    WriteReportBytes(handle, "after");
    EXPECT_EQ(bytes(), "after\r\n");
}

TEST_F(ReportBuffers, AnExceptionHalfWayLeavesTheLinesSoFar) {
    SetReportBufferSize(64 * 1024);
    try {
        ReportBuffer buffer(handle);
        WriteReportBytes(handle, "one");
        WriteReportBytes(handle, "two\tbis");
        EXPECT_EQ(bytes(), "");
        throw std::runtime_error("half-way");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(bytes(), "one\r\ntwo bis\r\n");
}

// Every byte below 0x20 and 0x7F becomes a blank, wherever it stands in a line of any length,
// gathered or not; every other byte stays.
TEST_F(ReportBuffers, ControlBytesBecomeBlanksAnywhereInALine) {
    for (const std::size_t size : {std::size_t{0}, std::size_t{64 * 1024}}) {
        SCOPED_TRACE(size);
        SetReportBufferSize(size);
        SetFilePointer(handle, 1);
        TruncateFile(handle, 0);
        std::string expected;
        {
            ReportBuffer buffer(handle);
            for (int byte = 0; byte < 256; ++byte) {
                for (const std::size_t length : {1, 7, 8, 9, 16, 17, 23}) {
                    for (std::size_t at = 0; at < length; at += 3) {
                        std::string line(length, byte == 'x' ? 'y' : 'x');
                        line[at] = static_cast<char>(byte);
                        WriteReportBytes(handle, line);
                        if (byte < 0x20 || byte == 0x7F) {
                            line[at] = ' ';
                        }
                        expected += line + "\r\n";
                    }
                }
            }
        }
        EXPECT_TRUE(bytes() == expected);
    }
}

TEST_F(ReportBuffers, NestedBuffersKeepTheOrderOfTheLines) {
    SetReportBufferSize(64 * 1024);
    {
        ReportBuffer outer(handle);
        WriteReportBytes(handle, "a");
        {
            ReportBuffer inner(handle);
            WriteReportBytes(handle, "b");
        }
        WriteReportBytes(handle, "c");
    }
    EXPECT_EQ(bytes(), "a\r\nb\r\nc\r\n");
}

} // namespace
} // namespace ruv
