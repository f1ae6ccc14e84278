// The results, check and data reports on jobs put into the store: which sections and tables a
// selection writes, the printed stations, the grouping of the per-combination rows, the marks
// and ratios of the check tables, and the data report's rows of bars and loads.
#include "analysis/AnalysisDrivers.h"
#include "analysis/ResultBlocks.h"
#include "core/DocumentFile.h"
#include "core/PacketStore.h"
#include "core/records/RebarRecord.h"
#include "core/records/StationCheck.h"
#include "report/DataReport.h"
#include "report/ReportLines.h"
#include "report/ResultsReport.h"
#include "tests/report/ReportFixture.h"
#include "tests/support/BeamJob.h"
#include "tests/support/ReportGolden.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace ruv {
namespace {

using test::BeamJob;

// The helpers have an order: analyse puts the job and sets resultsState to 2, putChecks adds the
// check records and raises it to 6. Calling analyse last would take the state back to 2 and hide
// the checks from the report.
class Reports : public test::ReportFixture {
protected:
    // The selection and the document are reached through global accessors, so whatever stays in
    // them would be seen by the next test.
    void TearDown() override {
        Interface().PrintSelection = {};
        DeleteDocumentData();
        ReportFixture::TearDown();
    }

    // The job analysed, with empty check records for every member.
    static void analyse(const BeamJob& job) {
        test::PutBeamJob(job);
        int32_t error = 0;
        AnalysisDrive(1, error);
        // A failed assertion returns from this helper only, before the state is set; the calling
        // test goes on.
        ASSERT_EQ(error, 0);
        Document().resultsState = 2;
    }

    // There are 81 records per member, one member after the other: records[0] is the first station
    // of member 1, records[40] its middle one, records[81] the first station of member 2.
    static std::vector<StationCheck> checks(int32_t members) {
        std::vector<StationCheck> records(static_cast<std::size_t>(members) * 81);
        std::memset(records.data(), 0, records.size() * sizeof(StationCheck));
        return records;
    }
    // The member count is passed apart from the records, so a test can store fewer records than
    // the members need, as the one on short blocks does.
    static void putChecks(std::vector<StationCheck> records, int32_t members) {
        BoxPacketPut(records.data(), static_cast<int32_t>(records.size() * sizeof(StationCheck)),
                     members, StationCheck::Packet, 0);
        Document().resultsState = 6;
    }

    // Compares whole lines, so a caption that only begins with the given text does not count.
    bool has(const std::string& line) const {
        const std::vector<std::string> all = lines();
        return std::find(all.begin(), all.end(), line) != all.end();
    }
    // The first line after the one equal to after that starts with prefix.
    std::string lineAfter(const std::string& after, const std::string& prefix) const {
        // The result is empty both when no line equals after and when no later line has the
        // prefix; callers take an empty string as a line that was not printed.
        const std::vector<std::string> all = lines();
        auto at = std::find(all.begin(), all.end(), after);
        for (; at != all.end(); ++at) {
            if (at->rfind(prefix, 0) == 0) {
                return *at;
            }
        }
        return {};
    }
};

// Condition 1 loads both spans with 10000, condition 2 only the first with 15000, so the two
// combinations give different results.
BeamJob twoCombinations() {
    BeamJob job;
    job.variable = {{0.0, 1.0}, {0.0, 0.5}};
    job.loads = {{1, 1, 10000.0}, {1, 2, 10000.0}, {2, 1, 15000.0}};
    return job;
}

// Stations run from 1 by the step and stop at the last one not beyond 81. Step 3 gives 1, 4, ...
// 79, which is 80 / 3 + 1 = 27 rows, since 82 would be too far; step 8 lands on 81 exactly after
// 11 rows. A step over 80 leaves station 1 alone, and zero or a negative step prints all 81.
TEST(PrintedStations, TheStepGivesTheStationsOfEveryMember) {
    struct Case {
        int32_t step;
        std::size_t rows;
        int32_t last;
    };
    for (const Case c : {Case{8, 11, 81}, Case{3, 27, 79}, Case{81, 1, 1}, Case{500, 1, 1},
                         Case{0, 81, 81}, Case{-4, 81, 81}}) {
        SCOPED_TRACE(c.step);
        const std::vector<int32_t> stations = PrintedStations(c.step);
        ASSERT_EQ(stations.size(), c.rows);
        EXPECT_EQ(stations.front(), 1);
        EXPECT_EQ(stations.back(), c.last);
    }
}

// With argument 1 the report is written in full although no selection word is set; with argument 0
// only the sections whose word is set appear.
TEST_F(Reports, SectionsFollowTheArgumentAndTheSelectionWords) {
    struct Case {
        const char* what;
        int32_t combinations;
        int32_t argument;
        int32_t word; // -1 none
        std::vector<std::string> present, absent;
    };
    const std::string perCombination = "SOLLECITAZIONI TRAVE: associazioni di carico";
    const std::vector<Case> cases = {
        {"one combination: the map and the envelopes only",
         1,
         1,
         -1,
         {"MAPPA DEGLI SPOSTAMENTI", "SPOSTAMENTI DEI NODI: inviluppo risultante",
          "AZIONI SUI VINCOLI DEI NODI: inviluppo risultante",
          "SOLLECITAZIONI TRAVE: inviluppo risultante",
          "SPOSTAMENTI E DEFORMAZIONI TRAVE: inviluppo risultante", "VERIFICA A FLESSIONE TRAVE"},
         {"SPOSTAMENTI DEI NODI: associazioni di carico", perCombination,
          "SOLLECITAZIONI SUPPORTI ELASTICI: inviluppo risultante"}},
        {"two combinations add the per-combination tables",
         2,
         1,
         -1,
         {"SPOSTAMENTI DEI NODI: associazioni di carico", perCombination},
         {}},
        {"a printed page with only the check word",
         2,
         0,
         printword::CheckResults,
         {"VERIFICA A FLESSIONE TRAVE", "VERIFICA A TAGLIO TRAVE"},
         {"MAPPA DEGLI SPOSTAMENTI", perCombination}},
        {"a printed page with only the structure word",
         2,
         0,
         printword::StructureResults,
         {"MAPPA DEGLI SPOSTAMENTI", perCombination},
         {"VERIFICA A FLESSIONE TRAVE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file position counts from 1. Rewinding and cutting the file gives each case an empty
        // report; otherwise the absent lines could be found among those of the case before.
        SetFilePointer(handle, 1);
        TruncateFile(handle, 0);
        Interface().PrintSelection = {};
        if (c.word >= 0) {
            Interface().PrintSelection[static_cast<std::size_t>(c.word)] = 1;
        }
        // The plain job has a single combination, for which the per-combination tables would only
        // repeat the envelopes and must be left out.
        analyse(c.combinations == 1 ? BeamJob{} : twoCombinations());
        // Zeroed records are enough here, because the case looks at which tables are written and
        // not at their values.
        putChecks(checks(2), 2);
        WriteResultsReport(c.argument);
        for (const std::string& line : c.present) {
            EXPECT_TRUE(has(line)) << line;
        }
        for (const std::string& line : c.absent) {
            EXPECT_FALSE(has(line)) << line;
        }
        DeleteDocumentData();
    }
}

TEST_F(Reports, NoResultsLeaveTheFileAsItWas) {
    WriteTextIdReport(10030);
    WriteTextIdReport(10030);
    // Back at the start of the file, so that even one line written by the report would overwrite
    // the first caption, and a truncation would lose both. The comparison of the bytes catches
    // either.
    SetFilePointer(handle, 1);
    test::PutBeamJob(BeamJob{});
    Document().resultsState = 0;
    WriteResultsReport(1);
    EXPECT_EQ(bytes(), "MAPPA DEGLI SPOSTAMENTI\r\nMAPPA DEGLI SPOSTAMENTI\r\n");
}

TEST_F(Reports, PerCombinationNodeRowsAreGroupedByNode) {
    analyse(twoCombinations());
    WriteResNodeDispl(1);
    const std::vector<std::string> all = lines();
    std::vector<std::string> body;
    bool rows = false;
    for (const std::string& line : all) {
        // The table body starts at the first line that is 93 characters long and has row number 1
        // in its four-wide field. From there on everything is kept, spacing lines included, so the
        // count of 8 also shows that nothing follows the table.
        rows = rows || (line.size() == 93 && line.rfind("   1", 0) == 0);
        if (rows) {
            body.push_back(line);
        }
    }
    // 3 nodes x 2 combinations: six rows of 93 characters, a spacing line after the second
    // and the fourth; only each node's first row carries its identifying columns.
    ASSERT_EQ(body.size(), 8u);
    // The body reads: 0 and 1 for node 1, 2 spacing, 3 and 4 for node 2, 5 spacing, 6 and 7 for
    // node 3. A spacing line holds one blank; it is not empty.
    for (const std::size_t spacing : {2u, 5u}) {
        EXPECT_EQ(body[spacing], " ");
    }
    for (const std::size_t row : {0u, 1u, 3u, 4u, 6u, 7u}) {
        EXPECT_EQ(body[row].size(), 93u);
    }
    // The identifying columns are 4 + 11 + 6 = 21 characters wide. On the second combination of a
    // node they are filled with blanks, which keeps the values after them in their columns.
    EXPECT_EQ(body[3].substr(0, 21), "   2          2     1");
    EXPECT_EQ(body[4].substr(0, 21), std::string(21, ' '));
}

TEST_F(Reports, MissingOrShortBlocksPrintBlankFields) {
    // The analysis has to come first, since it produces the envelope block that is then removed;
    // the minima stay in the store, so one row shows both printed and blank fields.
    analyse(twoCombinations());
    // No envelope maxima of the member forces, and check records for the first member only.
    BoxPacketDelete(result::EnvelopeMaximaId(result::MemberForces));
    // One member's 81 records are stored for two members, so every station of the second member
    // lies beyond the end of the block.
    putChecks(checks(1), 2);
    WriteResBeamForces(2);
    WriteResBendingTA();
    const std::vector<std::string> all = lines();
    // Gives all.size() when no line matches, so the ASSERT_LT after each call stops the test
    // before a line is read past the end.
    const auto row = [&all](const std::string& prefix, std::size_t from) {
        for (std::size_t i = from; i < all.size(); ++i) {
            if (all[i].rfind(prefix, 0) == 0) {
                return i;
            }
        }
        return all.size();
    };
    const std::size_t forces = row("   1          1", 0);
    ASSERT_LT(forces, all.size());
    const std::string& first = all[forces];
    ASSERT_EQ(first.size(), 117u);
    // Fields are 16 wide here: minimum shear from column 33, maximum shear from 49, maximum moment
    // from 85. Only the two that come from the deleted maxima may be blank.
    EXPECT_NE(first.substr(33, 16), std::string(16, ' ')) << "minimum shear printed";
    EXPECT_EQ(first.substr(49, 16), std::string(16, ' ')) << "maximum shear blank";
    EXPECT_EQ(first.substr(85, 16), std::string(16, ' ')) << "maximum moment blank";
    const std::size_t second = row("Campata numero 2", 0);
    ASSERT_LT(second + 1, all.size());
    // The row straight after the member's heading is its first station. The position 0.00 does not
    // need a check record and is printed; the other 116 - 12 = 104 characters are blank.
    EXPECT_EQ(all[second + 1], "        0.00" + std::string(116 - 12, ' '));
    EXPECT_TRUE(dialogs.fatalStops.empty());
}

TEST_F(Reports, CheckMarksAndRatiosFollowTheDemandsAndTheirSigns) {
    struct Case {
        const char* what;
        int32_t method;
        double momentMin;
        double momentMax;
        double hogging;
        // The sums add up the widths of the fields to the left: 99 for the allowable stress table,
        // 60 for the limit state one. A change of any column width in those tables has to be
        // carried over here.
        std::size_t at;       // first column of the field after the resistance
        std::string expected; // that field and its mark
    };
    // Allowable stresses: "x" beside M- when M(InvMin) is below it. Limit states: the
    // ratio and its mark, blank when the minimum is positive, 99.99 for no demand.
    const Case cases[] = {
        {"below M-", 1, -120e3, 0.0, 100e3, 12 + 13 * 2 + 13 + 11 + 13 + 11 + 13, " x"},
        {"above M-", 1, -80e3, 0.0, 100e3, 12 + 13 * 2 + 13 + 11 + 13 + 11 + 13, "  "},
        {"positive minimum", 2, 5e3, 6e3, 100e3, 12 + 16 + 13 + 16 + 3, std::string(10, ' ')},
        {"no demand", 2, 0.0, 0.0, 100e3, 12 + 16 + 13 + 16 + 3, "   99.99  "},
        {"demand beyond", 2, -200e3, 0.0, 100e3, 12 + 16 + 13 + 16 + 3, "    0.50 x"},
    };
    // Worked through: under allowable stresses -120e3 passes the 100e3 resistance and gets the
    // mark, -80e3 does not. Under limit states -200e3 gives 100 / 200 = 0.50 with the mark, a zero
    // demand prints 99.99 instead of dividing by zero, and a positive minimum leaves ratio and
    // mark blank, since nothing bends the section that way.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetFilePointer(handle, 1);
        TruncateFile(handle, 0);
        BeamJob job;
        job.spans = {5.0};
        job.calcMethod = c.method;
        analyse(job);
        std::vector<StationCheck> records = checks(1);
        // Only the first station is filled in, the one whose row is read below. The sagging
        // resistance is the same in every case, so differences come from the hogging side.
        records[0].momentMin = c.momentMin;
        records[0].momentMax = c.momentMax;
        records[0].resistingHogging = c.hogging;
        records[0].resistingSagging = 100e3;
        putChecks(records, 1);
        if (c.method == 1) {
            WriteResBendingTA();
        } else {
            WriteResBendingSLU();
        }
        const std::vector<std::string> all = lines();
        // One span: a spacing line, not "Campata numero", before the rows.
        EXPECT_FALSE(has("Campata numero 1"));
        // The line of one blank stands where a job of several spans has its member heading; the
        // first row after it is the station at 0.00, right-aligned in 12 characters.
        const std::string row = lineAfter(" ", "        0.00");
        ASSERT_FALSE(row.empty());
        EXPECT_EQ(row.substr(c.at, c.expected.size()), c.expected) << row;
        DeleteDocumentData();
    }
}

TEST_F(Reports, DataReportRowsOfBarsAndLoads) {
    BeamJob job = twoCombinations();
    // Leaves the two member loads below as the job's only loads, so they are rows 1 and 2 of their
    // table.
    job.loads.clear();
    MemberLoadRow concentrated{};
    concentrated.memberCode = 1;
    concentrated.reference = MemberLoadRow::ReferenceRelative;
    concentrated.direction = MemberLoadRow::DirectionY;
    concentrated.type = MemberLoadRow::TypeConcentrated;
    concentrated.mode = MemberLoadRow::ModeFromTo;
    concentrated.z1 = 2.0;
    concentrated.q1 = 5000.0;
    // A copy that differs in two codes only, so any other difference between the two printed rows
    // would come from how unknown codes are handled.
    MemberLoadRow damaged = concentrated;
    damaged.direction = 9; // a code the load mask never stores
    damaged.type = 7;
    job.memberLoads = {{1, concentrated}, {1, damaged}};
    test::PutBeamJob(job);
    RebarRecord bar{};
    bar.shape = 2;
    bar.dimensionCount = 3;
    bar.barCount = 2;
    bar.diameter = 0.016;
    bar.dimensions[0] = 0.2;
    bar.dimensions[1] = 4.0;
    bar.dimensions[2] = 0.2;
    bar.transversePositions[0] = 0.05;
    bar.transversePositions[1] = 0.25;
    BoxPacketPut(&bar, sizeof bar, 1, RebarRecord::Packet, 0);
    // Finds the first row of the table under a caption: the first line from there on with 1 in the
    // four-wide row number field. A missing caption or row gives an empty string, whose size fails
    // the width checks.
    const auto find = [this](const std::string& caption) {
        const std::vector<std::string> all = lines();
        auto at = std::find(all.begin(), all.end(), caption);
        while (at != all.end() && at->rfind("   1", 0) != 0) {
            ++at;
        }
        return at == all.end() ? std::string() : *at;
    };
    struct Case {
        int32_t word;
        bool bars;
        bool loads;
    };
    for (const Case c :
         {Case{printword::BarsData, true, false}, Case{printword::StructureData, false, true}}) {
        SCOPED_TRACE(c.word);
        SetFilePointer(handle, 1);
        TruncateFile(handle, 0);
        Interface().PrintSelection = {};
        Interface().PrintSelection[static_cast<std::size_t>(c.word)] = 1;
        WriteDataReport(0);
        EXPECT_EQ(has("ARMATURE TRAVE"), c.bars);
        EXPECT_EQ(has("CARICHI APPLICATI ALLE ASTE"), c.loads);
        EXPECT_FALSE(has("CAMPATE TRAVE")) << "beam data are not selected";
        if (c.bars) {
            // Three dimensions: four fields; two bars: two X.
            EXPECT_EQ(find("DIMENSIONI ARMATURA").size(), 4u + 3 * 10);
            // The row ends with the last position in use: 4 + 2 * 8 = 20 characters for two bars,
            // just as three dimensions give 4 + 3 * 10 = 34. Unused places are not padded with
            // blanks.
            EXPECT_EQ(find("POSIZIONE TRASVERSALE ARMATURA").size(), 4u + 2 * 8);
        }
        if (c.loads) {
            const std::string row = find("CARICHI APPLICATI ALLE ASTE");
            // The width is 4 + 11 + 21 + 48 + 5 + 20 = 109: row number, member, three codes of 7,
            // four numbers of 12, then the closing text. The numbers start at column 36, which
            // puts z2 at 48, q2 at 72 and the text at 84.
            ASSERT_EQ(row.size(), 4u + 11 + 7 * 3 + 12 * 4 + 5 + 20);
            EXPECT_EQ(row.substr(4 + 11 + 21 + 12, 12), std::string(12, ' ')) << "no z2";
            EXPECT_EQ(row.substr(4 + 11 + 21 + 36, 12), std::string(12, ' ')) << "no q2";
            EXPECT_EQ(row.substr(4 + 11 + 21 + 48, 5), "  Q: ");
            const std::vector<std::string> all = lines();
            // The second row is looked for by its full width of 109 as well, so unknown codes may
            // not shorten it or shift its columns.
            const auto second = std::find_if(all.begin(), all.end(), [](const std::string& l) {
                return l.rfind("   2          1", 0) == 0 && l.size() == 4u + 11 + 21 + 48 + 25;
            });
            ASSERT_NE(second, all.end()) << "the damaged row prints blank codes";
            // The three codes start at column 15. The two damaged ones print as 14 blanks, while
            // the third, left as it was, still shows its I.
            EXPECT_EQ(second->substr(15, 21), std::string(14, ' ') + "      I");
        }
    }
    EXPECT_TRUE(dialogs.fatalStops.empty());
}

TEST_F(Reports, PrintedPagesMatchTheirGoldens) {
    struct Case {
        const char* golden;
        int32_t word;
        bool data;
    };
    // A printed data page has the heading; a printed results page has none.
    for (const Case c : {Case{"page-bars.txt", printword::BarsData, true},
                         Case{"page-structure-results.txt", printword::StructureResults, false},
                         Case{"page-checks.txt", printword::CheckResults, false}}) {
        SCOPED_TRACE(c.golden);
        SetFilePointer(handle, 1);
        TruncateFile(handle, 0);
        Interface().PrintSelection = {};
        Interface().PrintSelection[static_cast<std::size_t>(c.word)] = 1;
        analyse(twoCombinations());
        std::vector<StationCheck> records = checks(2);
        // Middle station of the first member: the hogging demand of 120e3 exceeds its 100e3, the
        // sagging demand of 60e3 stays within 80e3. The check page thus has a station beyond its
        // resistance on one side only.
        records[40].momentMin = -120e3;
        records[40].resistingHogging = 100e3;
        records[40].resistingSagging = 80e3;
        records[40].momentMax = 60e3;
        putChecks(records, 2);
        RebarRecord bar{};
        bar.shape = 1;
        bar.dimensionCount = 1;
        bar.barCount = 3;
        bar.diameter = 0.014;
        bar.dimensions[0] = 10.0;
        BoxPacketPut(&bar, sizeof bar, 1, RebarRecord::Packet, 0);
        if (c.data) {
            // The data report does not write the heading itself, so it is written first, as on a
            // printed data page.
            WriteReportHeading(Interface().banner);
            WriteDataReport(0);
        } else {
            WriteResultsReport(0);
        }
        // The whole page is compared byte for byte, so a change of any width, caption or line end
        // in these tables shows up here.
        test::ExpectGolden(bytes(), c.golden);
        DeleteDocumentData();
    }
}

TEST_F(Reports, TheExponentLineBelongsToThePowerLaw) {
    for (const int32_t law : {101, 102}) {
        SCOPED_TRACE(law);
        SetFilePointer(handle, 1);
        TruncateFile(handle, 0);
        BeamJob job;
        job.calcMethod = 2;
        // The job is put but not analysed: the data report prints the input and needs no results.
        test::PutBeamJob(job);
        Document().block.ConcreteLaw = law;
        WriteDataReport(1);
        // The search starts at the concrete caption. If that caption were missing the result would
        // be empty for both laws, and the case of law 102 would fail.
        const std::string exponent = lineAfter("Materiale calcestruzzo", "n   =");
        EXPECT_EQ(!exponent.empty(), law == 102);
        DeleteDocumentData();
    }
}

} // namespace
} // namespace ruv
