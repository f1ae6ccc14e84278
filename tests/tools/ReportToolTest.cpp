// The reports of the command-line analysis (--report, --data-report) on documents written by
// the document writer: byte-exact goldens of a two-span job with two combinations in both
// methods, in the default units and in the shipped start-up units, the file format of every
// line, every value readable in the shipped units, and the printed envelopes against the JSON.
// RUV_UPDATE_GOLDENS=1 rewrites the goldens; a mismatch leaves the actual file in $TMPDIR.
#include "TestPaths.h"
#include "core/GraphicKinds.h"
#include "core/Regions.h"
#include "core/Units.h"
#include "core/UnitsFile.h"
#include "core/UnitsModel.h"
#include "core/records/RebarRecord.h"
#include "core/records/StirrupRecord.h"
#include "jobs/LargestJob.h"
#include "report/ResultsReport.h"
#include "tests/rcdesign/DesignFixture.h"
#include "tests/support/DiskFaults.h"
#include "tests/support/ReinforcementRecords.h"
#include "tests/support/ReportGolden.h"
#include "tests/tools/AnalyseToolFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace ruv {
namespace {

using test::BeamJob;
using test::Joined;

// Runs the analysis tool on documents built from small jobs and judges the files and messages it
// leaves. The usual path is a job, written by writeDocument(), a run() with report options, the
// report read back as bytes, then the format check, the check of its numbers and the golden. Some
// tests also change the document and unit records of the test process itself, so what is stored
// before a document or units file is written decides what the tool reads. Where a report is
// examined line by line it is split at CR LF, and a last piece without that ending still counts as
// a line.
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
    // On an empty report size() - 2 would wrap round and substr() would throw; this ends only the
    // helper, not the calling test.
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(report.substr(report.size() - 2), "\r\n");
    for (std::size_t i = 0; i < report.size(); ++i) {
        // As a signed char, a byte of 0x80 or more would be negative and fail the test against
        // 0x20 below.
        const auto b = static_cast<unsigned char>(report[i]);
        // The pair is checked from both sides, so neither a lone CR nor a lone LF passes.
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

// Every value is shown: no field holds the overflow mark, and every run of characters that
// begins like a number is one number, not two fields run together.
void expectEveryValueShown(const std::string& report) {
    // Accepts forms such as 12, 12., .5 and -1.2e+3. The whole word has to match, so two fields
    // run together, as in 1.50-2.30, are a fault.
    static const std::regex number(R"([-+]?([0-9]+(\.[0-9]*)?|\.[0-9]+)([eE][-+]?[0-9]+)?)");
    int32_t faults = 0;
    for (const std::string& line : lines(report)) {
        bool fault = line.find('*') != std::string::npos;
        std::istringstream words(line);
        std::string word;
        while (!fault && words >> word) {
            // Punctuation that closes a word is no part of the number: "2.50;" is judged as
            // "2.50".
            while (!word.empty() &&
                   std::string_view(":,;)%").find(word.back()) != std::string::npos) {
                word.pop_back();
            }
            // A word counts as a number when its first digit stands at the start or after one or
            // two of the characters + - and the point. "-.5" has its digit at 2 with only such
            // characters before it and is checked; "A1" has a letter before the digit and is left
            // alone.
            const std::size_t digit = word.find_first_of("0123456789");
            const bool numeric = digit == 0 || (digit != std::string::npos && digit <= 2 &&
                                                word.find_first_not_of("+-.") == digit);
            fault = numeric && !std::regex_match(word, number);
        }
        // Every faulty line is counted, but only the first five are printed, so a wholly
        // unreadable report does not flood the log.
        if (fault && ++faults <= 5) {
            ADD_FAILURE() << "unreadable: '" << line << "'";
        }
    }
    EXPECT_EQ(faults, 0);
}

// Builds the inputs that several tests share; the folder, the writing of documents and the runs
// come from the base fixture.
class ReportTool : public test::AnalyseTool {
protected:
    // The method is the only thing that varies: 1 goes with the "-ta" goldens and 2 with the
    // "-slu" ones. A change to the loads or factors here changes the goldens of both.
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
        // Value-initialised, because the record is stored as raw bytes and the fields not set
        // below must not hold leftovers.
        RebarRecord bar{};
        const char16_t label[] = u"A1";
        // sizeof takes in the closing zero: three char16_t for "A1".
        std::memcpy(bar.label, label, sizeof label);
        bar.shape = 2;
        // The counts have to agree with the entries filled below: three dimensions and two
        // transverse positions.
        bar.dimensionCount = 3;
        bar.barCount = 2;
        // Two codes share this one field, each shifted to its own place.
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

// The goldens of the shipped units end in "-units".
const std::string ShippedUnits = Joined("--units ", RUV_STARTUP_UNITS, " ");

// Cuts the last four characters, so the name must end in ".txt": "data-ta.txt" becomes
// "data-ta-units.txt".
std::string goldenName(const std::string& name, bool units) {
    return units ? name.substr(0, name.size() - 4) + "-units.txt" : name;
}

TEST_F(ReportTool, ResultsReportsWithChecksInBothMethodsMatchTheirGoldens) {
    for (const bool units : {false, true}) {
        for (const int32_t method : {1, 2}) {
            SCOPED_TRACE(method);
            SCOPED_TRACE(units);
            const std::string document = writeDocument(twoSpansTwoCombinations(method));
            const std::string report = folder.path("results.txt");
            // ShippedUnits ends in a space, so it can stand directly before the next option.
            run((units ? ShippedUnits : "") + "--checks --report " + report + " " + document);
            const std::string text = test::ScratchFolder::get(report);
            expectReportFormat(text);
            // Readable fields are demanded only in the shipped units; in the default units the
            // golden alone decides.
            if (units) {
                expectEveryValueShown(text);
            }
            test::ExpectGolden(
                text, goldenName(method == 1 ? "results-ta.txt" : "results-slu.txt", units));
        }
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
    // Starts from the shared two-span job and adds one member load, so that this report has a row
    // of that kind to print.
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
    for (const bool units : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.golden);
            SCOPED_TRACE(units);
            const std::string report = folder.path("data.txt");
            // The golden's name also chooses what is added to the document, so renaming a golden
            // here without these two lines would drop the bars or the concrete law from its case.
            const bool bars = std::string(c.golden) == "data-ta.txt";
            const bool powerLaw = std::string(c.golden) == "data-slu.txt";
            // The bar, the stirrup and the concrete law are not set through the job, so this
            // callback puts them into the document being written.
            const std::string document = writeDocument(c.job, "job.ruv", [&] {
                if (bars) {
                    putBarAndStirrup();
                }
                if (powerLaw) {
                    Document().block.ConcreteLaw = 102;
                }
            });
            run((units ? ShippedUnits : "") + "--data-report " + report + " " + document);
            const std::string text = test::ScratchFolder::get(report);
            expectReportFormat(text);
            if (units) {
                expectEveryValueShown(text);
            }
            test::ExpectGolden(text, goldenName(c.golden, units));
        }
    }
}

// The designed jobs, whose checks print real stresses and stirrup areas, and the largest job:
// in the shipped units every field of the results with their checks and of the data report
// shows its value.
TEST_F(ReportTool, DesignedJobsAndTheLargestJobAreReadableInTheShippedUnits) {
    // Keeps everything else of the three-span design beam and exchanges only its job, so jobs
    // without design data of their own can be designed too.
    const auto designed = [](const BeamJob& job) {
        test::DesignBeam beam = test::ThreeSpanDesignBeam();
        beam.job = job;
        return beam;
    };
    test::DesignBeam allowable = test::ThreeSpanDesignBeam();
    allowable.job.calcMethod = 1;
    BeamJob largestAllowable = jobs::LargestJob();
    largestAllowable.calcMethod = 1;
    BeamJob uniform = twoSpansTwoCombinations(1);
    uniform.uniformLoads = true;
    uniform.uniformPermanent = 12000.0;
    uniform.uniformVariable = 8000.0;
    const std::pair<const char*, test::DesignBeam> jobs[] = {
        {"three spans, limit states", test::ThreeSpanDesignBeam()},
        {"three spans, allowable stresses", allowable},
        {"uniform loads", designed(uniform)},
        {"largest job", designed(jobs::LargestJob())},
        {"largest job, allowable stresses", designed(largestAllowable)}};
    for (const auto& [name, beam] : jobs) {
        SCOPED_TRACE(name);
        // A structured binding cannot be captured by its plain name in C++17, hence the reference
        // with an initialiser.
        const std::string document = test::SaveJobDocument(
            folder.path("job.ruv"), [&beam = beam] { test::PutDesignBeam(beam); });
        const std::string results = folder.path("results.txt"), data = folder.path("data.txt");
        const test::ToolRun result = run(ShippedUnits + "--design --checks --report " + results +
                                         " --data-report " + data + " " + document);
        ASSERT_TRUE(result.parsed) << result.err;
        // Without designed bars the reports could pass the checks below simply by having few
        // values to show.
        ASSERT_GT(result.json["design"]["bars"].size(), 0u) << result.err;
        for (const std::string& report : {results, data}) {
            const std::string text = test::ScratchFolder::get(report);
            expectReportFormat(text);
            expectEveryValueShown(text);
        }
    }
}

TEST_F(ReportTool, AUnitsFileThatCannotBeReadStopsTheRun) {
    const std::string document = writeDocument(twoSpansTwoCombinations(1));
    const std::string notUnits = folder.path("not.UdM");
    test::ScratchFolder::put(notUnits, "not a units file");
    // One file is missing and the other is there with the wrong content; both must end with status
    // 1, name the file and print nothing to standard output.
    for (const std::string& file : {folder.path("missing.UdM"), notUnits}) {
        SCOPED_TRACE(file);
        const test::ToolRun result = run("--units " + file + " " + document);
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.err.find(file), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
    }
    // An option without its value gives status 2, apart from the 1 of a file that cannot be read.
    EXPECT_EQ(run("--units").status, 2);
}

// A factor that no unit has, in the units a document brings or in a units file laid over
// them, refuses the run: no report full of "nan" and "inf" with status 0.
TEST_F(ReportTool, UnitFactorsThatNoUnitHasRefuseTheDocumentAndTheUnitsFile) {
    const BeamJob job = twoSpansTwoCombinations(2);
    // Written before any bad factor is stored, so it stays a good document for the runs with a bad
    // units file.
    const std::string good = writeDocument(job, "good.ruv");
    const std::string results = folder.path("results.txt"), data = folder.path("data.txt");
    const std::string reports = "--report " + results + " --data-report " + data + " ";
    // Loads each record, changes its factor alone and stores it again, so the factor is the one
    // thing that can make the tool refuse. The records belong to the test process and stay changed
    // until they are reset.
    const auto badUnits = [](double factor) {
        for (const int32_t code : {1100, 1410}) {
            UnitData record = LoadUnitData(code);
            record.factor = factor;
            StoreUnitData(code, record);
        }
    };
    // The last two are finite and above zero, so a test for sign and finiteness alone would let
    // them through; the tool has to refuse by size as well.
    const double factors[] = {0.0,
                              -1.0,
                              std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::denorm_min(),
                              1e300};
    for (const double factor : factors) {
        SCOPED_TRACE(factor);
        const std::string document = writeDocument(job, "bad.ruv", [&] { badUnits(factor); });
        const std::string units = folder.path("bad.UdM");
        // SaveUnitsFile() is given only a path and writes the records as they stand in this
        // process, so the factor has to be in them at that moment.
        badUnits(factor);
        SaveUnitsFile(units.c_str());
        // Puts the defaults back so that the bad factor does not reach what is written in the next
        // round.
        UnitRecordDefaults();
        // The same factor comes in by two ways: inside the document, and in a units file laid over
        // the good one.
        for (const std::string& arguments : {document, "--units " + units + " " + good}) {
            SCOPED_TRACE(arguments);
            const test::ToolRun r = run(reports + arguments);
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, "");
            EXPECT_NE(r.err.find("File incompatibile."), std::string::npos) << r.err;
            // This holds only because no run has succeeded yet in this folder; the good runs that
            // create both reports must stay after this loop.
            EXPECT_FALSE(std::filesystem::exists(results));
            EXPECT_FALSE(std::filesystem::exists(data));
        }
    }
    // The records' defaults and the shipped units are read as ever.
    for (const std::string& units : {std::string(), ShippedUnits}) {
        const test::ToolRun r = run(units + reports + good);
        EXPECT_EQ(r.status, 0) << r.err;
        for (const std::string& report : {results, data}) {
            const std::string text = test::ScratchFolder::get(report);
            EXPECT_FALSE(text.empty());
            // The letters must stand alone, so a word such as "inferiore" passes while "-inf" or
            // "NaN" does not.
            EXPECT_FALSE(std::regex_search(
                text, std::regex("(^|[^A-Za-z])(nan|inf)([^A-Za-z]|$)", std::regex::icase)));
        }
    }
}

// Reports and drawings onto a full disk: a tmpfs in a mount namespace of a child process (run
// as root in CI; skipped where mounting is not allowed), holding the files of an earlier run
// and filled to its last byte. Every old file stays byte for byte, the run fails with the
// reason, and nothing of the new ones is left on the disk.
TEST_F(ReportTool, ReportsAndDrawingsOntoAFullDiskKeepTheOldOnes) {
    namespace fs = std::filesystem;
    const std::string document = writeDocument(twoSpansTwoCombinations(1));
    // The second folder lies outside the small disk, since what is on that disk can be looked at
    // only inside the callback.
    const std::string disk = folder.path("disk"), after = folder.path("after");
    fs::create_directories(disk);
    fs::create_directories(after);
    // Each option is paired with the file it writes; the command line, the old files and the
    // expected messages all come from this one list.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"--report", "results.txt"},
        {"--data-report", "data.txt"},
        {"--drawing " + std::to_string(graphickind::BeamDrawing), "beam.dis"},
        {"--export " + std::to_string(graphickind::BeamDrawing), "beam.gif"},
    };
    std::string arguments;
    for (const auto& [option, file] : files) {
        arguments += option + " " + disk + "/" + file + " ";
    }
    // The callback runs in a child process, where a failed expectation would not reach this one.
    // It therefore leaves the status, the messages and the files in the outer folder, and they are
    // compared here afterwards.
    const int status = test::OnSmallDisk(disk, "64k", [&] {
        for (const auto& [option, file] : files) {
            // The old files have to be written before the filler takes the remaining room.
            test::ScratchFolder::put(disk + "/" + file, "old " + file + "\r\n");
        }
        const int filler = ::open((disk + "/filler").c_str(), O_WRONLY | O_CREAT, 0600);
        const std::string block(4096, 'f');
        // Writes blocks until the disk takes no more; if the filler could not be opened, the loop
        // does not start.
        while (filler >= 0 && ::write(filler, block.data(), block.size()) > 0) {
        }
        const test::ToolRun r = run(arguments + document);
        test::ScratchFolder::put(after + "/status", std::to_string(r.status));
        test::ScratchFolder::put(after + "/err", r.err);
        // Copies whatever is there, not just the four known names, so that a leftover of the
        // failed run shows up in the comparison of names below.
        for (const auto& entry : fs::directory_iterator(disk)) {
            if (entry.path().filename() != "filler") {
                fs::copy_file(entry.path(), after + "/" + entry.path().filename().string());
            }
        }
        return 0;
    });
    // Has to come before the assertion on 0, or a machine that may not mount would fail instead of
    // skipping.
    if (status == test::NoTmpfs) {
        GTEST_SKIP() << "no tmpfs can be mounted here";
    }
    ASSERT_EQ(status, 0);
    EXPECT_EQ(test::ScratchFolder::get(after + "/status"), "1");
    const std::string err = test::ScratchFolder::get(after + "/err");
    // The two files of the callback and the four old ones make six names; a seventh would be
    // something the failed run left behind.
    std::vector<std::string> expected = {"err", "status"};
    for (const auto& [option, file] : files) {
        SCOPED_TRACE(option);
        // The tool's own form: "impossibile scrivere X: <cause>".
        EXPECT_NE(err.find(test::Joined("ruv_analyse: impossibile scrivere ", disk, "/", file,
                                        ": spazio esaurito sul disco\n")),
                  std::string::npos)
            << err;
        EXPECT_EQ(test::ScratchFolder::get(after + "/" + file), "old " + file + "\r\n");
        expected.push_back(file);
    }
    EXPECT_NE(err.find("spazio esaurito sul disco"), std::string::npos) << err;
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(after)) {
        left.push_back(entry.path().filename().string());
    }
    // A directory is listed in no fixed order, so both lists are sorted before they are compared.
    std::sort(left.begin(), left.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
}

// Finds the table of the resulting envelope in the report, reads the two moment columns of each
// row and compares them with the JSON values at the same member and station.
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
    // The JSON moments are divided by this factor to bring them to the printed unit.
    ResolveUnit(1403, format, symbol, factor);
    // Gives the stations that have a printed row, in the order of the rows; the step comes from
    // the document held in this process, which was written above.
    const std::vector<int32_t> stations = PrintedStations(Document().block.PrintStationStep);
    const test::JsonValue& envelope = json["envelope"];
    int32_t member = 0, rows = 0;
    std::size_t s = 0;
    // Rows are 117 characters: 4, 11, 6, 12, 16, 16, 20, 16, 16.
    for (std::size_t i = at + 1; i < all.size() && all[i].rfind("SPOSTAMENTI", 0) != 0; ++i) {
        const std::string& line = all[i];
        // A data row is known by its full width and by holding nothing but numbers and spaces.
        if (line.size() != 117 || line.find_first_not_of(" -.0123456789") != std::string::npos) {
            continue; // headings and spacing lines
        }
        // The member number stands only in the first row of its block. A row with four blanks
        // there belongs to the same member, and a new number starts again at the first station.
        if (line.substr(0, 4) != "    ") {
            member = std::stoi(line.substr(0, 4));
            s = 0;
        }
        // More rows for a member than there are stations would read past the list.
        ASSERT_LT(s, stations.size());
        // Stations count from 1 and the JSON arrays from 0.
        const std::size_t k = static_cast<std::size_t>(stations[s++] - 1);
        // The first four columns take 33 characters and the next two 32, so the minimum starts at
        // 65; its width of 20 puts the maximum at 85.
        const double minimum = std::stod(line.substr(4 + 11 + 6 + 12 + 32, 20));
        const double maximum = std::stod(line.substr(4 + 11 + 6 + 12 + 52, 16));
        // Two printed decimals can be off by half a hundredth: 12.344 printed as 12.34 differs by
        // 0.004, within 0.005. The 1e-9 allows for rounding in the arithmetic.
        const double half = 0.5e-2 + 1e-9;
        EXPECT_NEAR(minimum, envelope["M_min"][member - 1u][k].number / factor, half);
        EXPECT_NEAR(maximum, envelope["M_max"][member - 1u][k].number / factor, half);
        ++rows;
    }
    // Both spans must have shown every station; without this, a table whose rows were all passed
    // over would count as agreement.
    EXPECT_EQ(rows, 2 * static_cast<int32_t>(stations.size()));
}

} // namespace
} // namespace ruv
