// The reports of the command-line analysis (--report, --data-report) on documents written by
// the document writer: byte-exact goldens of a two-span job with two combinations in both
// methods, the file format of every line, and the printed envelopes against the JSON.
// RUV_UPDATE_GOLDENS=1 rewrites the goldens; a mismatch leaves the actual file beside them.
#include "core/Regions.h"
#include "core/UnitsModel.h"
#include "core/records/RebarRecord.h"
#include "core/records/StirrupRecord.h"
#include "drawing/ResultsReport.h"
#include "tests/input/ReinforcementRecords.h"
#include "tests/support/ReportGolden.h"
#include "tests/tools/AnalyseToolFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace ruv {
namespace {

using test::BeamJob;

std::vector<std::string> lines(const std::string& report) {
    std::vector<std::string> out;
    std::size_t from = 0;
    while (from < report.size()) {
        const std::size_t end = report.find("\r\n", from);
        if (end == std::string::npos) {
            out.push_back(report.substr(from));
            break;
        }
        out.push_back(report.substr(from, end - from));
        from = end + 2;
    }
    return out;
}

// Every line ends in CR LF and holds no other control byte.
void expectReportFormat(const std::string& report) {
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(report.substr(report.size() - 2), "\r\n");
    for (std::size_t i = 0; i < report.size(); ++i) {
        const auto b = static_cast<unsigned char>(report[i]);
        if (b == '\r') {
            ASSERT_LT(i + 1, report.size());
            EXPECT_EQ(report[i + 1], '\n') << "at byte " << i;
        } else if (b == '\n') {
            EXPECT_EQ(report[i - 1], '\r') << "at byte " << i;
        } else {
            EXPECT_GE(b, 0x20) << "control byte at " << i;
        }
    }
}

class ReportTool : public test::AnalyseTool {
protected:
    static BeamJob twoSpansTwoCombinations(int32_t method) {
        BeamJob job;
        job.calcMethod = method;
        job.permanent = {1.0, 0.0};
        job.variable = {{0.0, 1.0}, {0.0, 0.5}};
        job.loads = {{1, 1, 10000.0}, {1, 2, 10000.0}, {2, 1, 15000.0}};
        return job;
    }

    // A bar of three dimensions in two layers' worth of positions and a stirrup of two zones.
    static void putBarAndStirrup() {
        RebarRecord bar{};
        const char16_t label[] = u"A1";
        std::memcpy(bar.label, label, sizeof label);
        bar.shape = 2;
        bar.dimensionCount = 3;
        bar.barCount = 2;
        bar.positionCodes = (RebarRecord::KindStructural << RebarRecord::KindShift) |
                            (RebarRecord::VerticalOriginBottom << RebarRecord::VerticalOriginShift);
        bar.transverseReferenceSpan = 1;
        bar.longitudinalReferenceSpan = 1;
        bar.diameter = 0.016;
        bar.verticalDistance = 0.04;
        bar.dimensions[0] = 0.2;
        bar.dimensions[1] = 9.8;
        bar.dimensions[2] = 0.2;
        bar.transversePositions[0] = 0.05;
        bar.transversePositions[1] = 0.25;
        const char16_t codes[] = u"ORDINA 1";
        std::memcpy(bar.drawingCodes, codes, sizeof codes);
        BoxPacketPut(&bar, sizeof bar, 1, RebarRecord::Packet, 0);
        StirrupRecord stirrup = test::ValidStirrup(u"A1");
        stirrup.zoneLengths[0] = 1.0;
        stirrup.zoneLengths[1] = 3.0;
        stirrup.zoneSpacings[1] = 0.0; // a spacing of 0 prints blank
        BoxPacketPut(&stirrup, sizeof stirrup, 1, StirrupRecord::Packet, 0);
    }
};

TEST_F(ReportTool, ResultsReportsWithChecksInBothMethodsMatchTheirGoldens) {
    for (const int32_t method : {1, 2}) {
        SCOPED_TRACE(method);
        const std::string document = writeDocument(twoSpansTwoCombinations(method));
        const std::string report = folder.path("results.txt");
        run("--checks --report " + report + " " + document);
        const std::string text = test::ScratchFolder::get(report);
        expectReportFormat(text);
        test::ExpectGolden(text, method == 1 ? "results-ta.txt" : "results-slu.txt");
    }
}

TEST_F(ReportTool, DataReportsMatchTheirGoldens) {
    struct Case {
        const char* golden;
        BeamJob job;
    };
    BeamJob uniform;
    uniform.uniformLoads = true;
    uniform.uniformPermanent = 12000.0;
    uniform.uniformVariable = 8000.0;
    uniform.unitWeight = 25000.0;
    BeamJob withBars = twoSpansTwoCombinations(1);
    MemberLoadRow concentrated{};
    concentrated.memberCode = 2;
    concentrated.reference = MemberLoadRow::ReferenceRelative;
    concentrated.direction = MemberLoadRow::DirectionY;
    concentrated.type = MemberLoadRow::TypeConcentrated;
    concentrated.mode = MemberLoadRow::ModeFromTo;
    concentrated.z1 = 2.5;
    concentrated.q1 = 20000.0;
    withBars.memberLoads = {{2, concentrated}};
    const Case cases[] = {{"data-ta.txt", withBars},
                          {"data-slu.txt", twoSpansTwoCombinations(2)},
                          {"data-uniform.txt", uniform}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        const std::string report = folder.path("data.txt");
        const bool bars = std::string(c.golden) == "data-ta.txt";
        const bool powerLaw = std::string(c.golden) == "data-slu.txt";
        const std::string document = writeDocument(c.job, "job.ruv", [&] {
            if (bars) {
                putBarAndStirrup();
            }
            if (powerLaw) {
                Document().block.ConcreteLaw = 102;
            }
        });
        run("--data-report " + report + " " + document);
        const std::string text = test::ScratchFolder::get(report);
        expectReportFormat(text);
        test::ExpectGolden(text, c.golden);
    }
}

TEST_F(ReportTool, PrintedEnvelopeMomentsAgreeWithTheJsonToThePrintedDigits) {
    const std::string report = folder.path("results.txt");
    const test::ToolRun result =
        run("--report " + report + " " + writeDocument(twoSpansTwoCombinations(1)));
    ASSERT_TRUE(result.parsed) << result.err;
    const test::JsonValue& json = result.json;
    const std::vector<std::string> all = lines(test::ScratchFolder::get(report));
    std::size_t at = 0;
    while (at < all.size() && all[at] != "SOLLECITAZIONI TRAVE: inviluppo risultante") {
        ++at;
    }
    ASSERT_LT(at, all.size());
    std::string format, symbol;
    double factor = 1.0;
    ResolveUnit(1403, format, symbol, factor);
    const std::vector<int32_t> stations = PrintedStations(Document().block.PrintStationStep);
    const test::JsonValue& envelope = json["envelope"];
    int32_t member = 0, rows = 0;
    std::size_t s = 0;
    // Rows are 117 characters: 4, 11, 6, 12, 16, 16, 20, 16, 16.
    for (std::size_t i = at + 1; i < all.size() && all[i].rfind("SPOSTAMENTI", 0) != 0; ++i) {
        const std::string& line = all[i];
        if (line.size() != 117 || line.find_first_not_of(" -.0123456789") != std::string::npos) {
            continue; // headings and spacing lines
        }
        if (line.substr(0, 4) != "    ") {
            member = std::stoi(line.substr(0, 4));
            s = 0;
        }
        ASSERT_LT(s, stations.size());
        const std::size_t k = static_cast<std::size_t>(stations[s++] - 1);
        const double minimum = std::stod(line.substr(4 + 11 + 6 + 12 + 32, 20));
        const double maximum = std::stod(line.substr(4 + 11 + 6 + 12 + 52, 16));
        const double half = 0.5e-2 + 1e-9;
        EXPECT_NEAR(minimum, envelope["M_min"][member - 1u][k].number / factor, half);
        EXPECT_NEAR(maximum, envelope["M_max"][member - 1u][k].number / factor, half);
        ++rows;
    }
    EXPECT_EQ(rows, 2 * static_cast<int32_t>(stations.size()));
}

} // namespace
} // namespace ruv
