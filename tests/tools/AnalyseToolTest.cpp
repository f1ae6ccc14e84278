// The command-line analysis run as a program on documents written by the document writer:
// its JSON against the statics of continuous beams, and its refusals (a damaged or missing
// document, an input error) with nothing on standard output.
#include "core/PacketStore.h"
#include "core/Regions.h"
#include "core/Styles.h"
#include "core/records/MaterialRecord.h"
#include "core/records/ModelRecords.h"
#include "core/records/TitleBlock.h"
#include "model/Materials.h"
#include "model/TitleBlockGetters.h"
#include "tests/input/ReinforcementFixture.h"
#include "tests/support/BeamJob.h"
#include "tests/support/JobDocument.h"
#include "tests/support/ScratchFolder.h"
#include "tests/tools/AnalyseToolFixture.h"
#include "tests/tools/JsonValue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <unistd.h>
#include <utility>

namespace ruv {
namespace {

using test::AnalyseTool;
using test::BeamJob;
using test::JsonValue;
using test::ToolRun;

TEST_F(AnalyseTool, TwoEqualSpansUnderAFullLoad) {
    // Both spans loaded: -qL^2/8 at the middle support, reactions 3qL/8, 10qL/8, 3qL/8 and
    // the largest span moment 9/128 qL^2 at 3L/8 (station 31).
    BeamJob job;
    job.permanent = {1.0, 0.0};
    job.variable = {{0.0, 0.0}};
    const double q = 10000.0, L = 5.0, qL = q * L, qL2 = qL * L;
    job.loads = {{1, 1, q}, {1, 2, q}};
    const ToolRun r = analyse(job);
    ASSERT_TRUE(r.parsed);
    const JsonValue& j = r.json;
    EXPECT_EQ(j["equations"].number, 3.0);
    EXPECT_EQ(j["band"].number, 2.0);
    ASSERT_EQ(j["combinations"].size(), 1u);
    for (const JsonValue* block : {&j["combinations"][0], &j["envelope"]}) {
        const JsonValue& c = *block;
        for (const char* side : {"support_moments_min", "support_moments_max"}) {
            ASSERT_EQ(c[side].size(), 3u);
            EXPECT_NEAR(c[side][0].number, 0.0, 1e-9 * qL2);
            EXPECT_NEAR(c[side][1].number, -qL2 / 8.0, 1e-9 * qL2);
            EXPECT_NEAR(c[side][2].number, 0.0, 1e-9 * qL2);
        }
        for (const char* side : {"reactions_min", "reactions_max"}) {
            ASSERT_EQ(c[side].size(), 3u);
            EXPECT_NEAR(c[side][0].number, 3.0 / 8.0 * qL, 1e-9 * qL);
            EXPECT_NEAR(c[side][1].number, 10.0 / 8.0 * qL, 1e-9 * qL);
            EXPECT_NEAR(c[side][2].number, 3.0 / 8.0 * qL, 1e-9 * qL);
        }
        ASSERT_EQ(c["M_max"].size(), 2u);
        ASSERT_EQ(c["M_max"][0].size(), 81u);
        EXPECT_NEAR(c["M_max"][0][30].number, 9.0 / 128.0 * qL2, 1e-9 * qL2);
        EXPECT_NEAR(c["M_min"][1][50].number, 9.0 / 128.0 * qL2, 1e-9 * qL2); // mirrored
        EXPECT_EQ(c["V_min"].size(), 2u);
        EXPECT_EQ(c["V_max"][1].size(), 81u);
    }
    // Packet 21004 carries the moment and shear envelopes, 81 records per member.
    const JsonValue& checks = j["checks"];
    ASSERT_EQ(checks.size(), 162u);
    ASSERT_EQ(checks[80].size(), 29u);
    EXPECT_EQ(checks[80][0].number, j["envelope"]["M_min"][0][80].number);
    EXPECT_EQ(checks[80][1].number, j["envelope"]["M_max"][0][80].number);
    EXPECT_EQ(checks[81 + 7][5].number, j["envelope"]["V_min"][1][7].number);
    EXPECT_EQ(checks[81 + 7][6].number, j["envelope"]["V_max"][1][7].number);
    EXPECT_EQ(checks[3][4].size(), 2u);
}

TEST_F(AnalyseTool, PatternLoadingOfOneSpanOfTwo) {
    // A variable load on span 1 alone: -qL^2/16 at the middle support, 49/512 qL^2 at
    // 7L/16 (station 36), 7qL/16 at the first support and the uplift qL/16 at the last.
    BeamJob job;
    job.permanent = {0.0, 0.0};
    job.variable = {{0.0, 1.0}};
    const double q = 8000.0, L = 5.0, qL = q * L, qL2 = qL * L;
    job.loads = {{2, 1, q}};
    const ToolRun r = analyse(job);
    ASSERT_TRUE(r.parsed);
    const JsonValue& e = r.json["envelope"];
    EXPECT_NEAR(e["support_moments_min"][1].number, -qL2 / 16.0, 1e-9 * qL2);
    EXPECT_NEAR(e["support_moments_max"][1].number, 0.0, 1e-9 * qL2);
    EXPECT_NEAR(e["M_max"][0][35].number, 49.0 / 512.0 * qL2, 1e-9 * qL2);
    EXPECT_NEAR(e["reactions_max"][0].number, 7.0 / 16.0 * qL, 1e-9 * qL);
    EXPECT_NEAR(e["reactions_min"][2].number, -qL / 16.0, 1e-9 * qL);
    EXPECT_NEAR(e["reactions_max"][2].number, 0.0, 1e-9 * qL);
    EXPECT_NEAR(e["reactions_max"][1].number, 5.0 / 8.0 * qL, 1e-9 * qL);
}

TEST_F(AnalyseTool, UserCombinationsHaveEqualMinimaAndMaxima) {
    BeamJob job;
    job.combinationKind = 2;
    job.permanent = {1.0, 0.0};
    job.variable = {{0.0, 1.0}, {0.0, 2.0}, {0.0, 0.0}};
    const double g = 5000.0, q = 4000.0, L2 = 25.0;
    job.loads = {{1, 1, g}, {1, 2, g}, {2, 1, q}, {2, 2, q}};
    const ToolRun r = analyse(job);
    ASSERT_TRUE(r.parsed);
    const JsonValue& combinations = r.json["combinations"];
    ASSERT_EQ(combinations.size(), 3u);
    const double factors[3] = {1.0, 2.0, 0.0};
    for (std::size_t i = 0; i < 3; ++i) {
        const JsonValue& c = combinations[i];
        const double total = g + factors[i] * q;
        EXPECT_NEAR(c["support_moments_min"][1].number, -total * L2 / 8.0, 1e-9 * total * L2);
        for (const char* name : {"M", "V"}) {
            const std::string low = std::string(name) + "_min", high = std::string(name) + "_max";
            for (std::size_t m = 0; m < 2; ++m) {
                for (std::size_t k = 0; k < 81; ++k) {
                    EXPECT_EQ(c[low][m][k].number, c[high][m][k].number) << name << m << k;
                }
            }
        }
    }
    // The envelope takes the second combination's hogging moment.
    EXPECT_NEAR(r.json["envelope"]["support_moments_min"][1].number, -(g + 2.0 * q) * L2 / 8.0,
                1e-9 * g * L2);
}

TEST_F(AnalyseTool, InputErrorStopsWithItsMessageAndNoResults) {
    BeamJob job;
    job.withConcrete = false;
    job.loads = {{1, 1, 1000.0}};
    const ToolRun r = run(writeDocument(job));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("CONTROLLO DATI"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Grandezze materiale calcestruzzo non assegnato"), std::string::npos);
}

TEST_F(AnalyseTool, JobDataFindingsStopTheRun) {
    BeamJob job;
    job.loads = {{1, 1, 1000.0}};
    struct Case {
        const char* what;
        void (*change)();
        const char* message;
    };
    const Case cases[] = {
        {"steel with fyk 0",
         [] {
             MaterialRecord steel;
             GetMatRecord(steel, MaterialRecord::SteelPacket);
             steel.allowableStress[0] = 0.0;
             BoxPacketPut(&steel, sizeof steel, 1, MaterialRecord::SteelPacket, 0);
         },
         "Tensione caratteristica di snervamento negativa o nulla o incongruente"},
        {"sheet format 7",
         [] {
             SheetLayout layout;
             GetCartPC(layout);
             layout.format = 7;
             BoxPacketPut(&layout, sizeof layout, 1, SheetLayout::Packet, 0);
         },
         "Formato non selezionato o errato"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun r = run(writeDocument(job, "job.ruv", c.change));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

// The checks of the settings and of the beam geometry run before the analysis: a bad
// setting, and a span whose length is negative (which would otherwise be analysed with its
// stations running backwards), stop the run with their message.
TEST_F(AnalyseTool, BadSettingsAndGeometryStopWithTheirMessage) {
    struct Case {
        const char* what;
        BeamJob job;
        std::string message;
    };
    BeamJob method;
    method.calcMethod = 3;
    BeamJob negative;
    negative.spans = {5.0, -5.0};
    negative.loads = {{1, 1, 1000.0}};
    const Case cases[] = {
        {"method", method, "Metodo di calcolo non ammesso"},
        {"negative span", negative, "Lunghezza campata 2 negativa o nulla"},
    };
    for (const Case& c : cases) {
        const ToolRun r = run(writeDocument(c.job));
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_EQ(r.out, "") << c.what;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
    }
}

// The section checks run the bar and stirrup checks first; a bar of diameter 0 or a stirrup
// spacing of -0.1 ends the run before the analysis.
TEST_F(AnalyseTool, BarAndStirrupErrorsStopTheChecks) {
    BeamJob job;
    job.loads = {{1, 1, 1000.0}};
    struct Case {
        std::string file;
        std::function<void()> put;
        std::string message;
    };
    const Case cases[] = {
        {"bar.ruv",
         [] {
             RebarRecord bar = test::ValidBar();
             bar.diameter = 0.0;
             test::PutList(std::vector<RebarRecord>{bar});
         },
         "Armatura 1: diametro barre negativo o nullo"},
        {"stirrup.ruv",
         [] {
             test::PutList(std::vector<RebarRecord>{test::ValidBar()});
             StirrupRecord stirrup = test::ValidStirrup();
             stirrup.zoneSpacings[1] = -0.1;
             test::PutList(std::vector<StirrupRecord>{stirrup});
         },
         "Staffe 1: passo 2 negativo o nullo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string name = writeDocument(job, c.file, c.put);
        const ToolRun checked = run("--checks " + name);
        EXPECT_EQ(checked.status, 1);
        EXPECT_EQ(checked.out, "");
        EXPECT_NE(checked.err.find(c.message), std::string::npos) << checked.err;
        // Without the section checks the bar and stirrup steps are skipped.
        EXPECT_EQ(run(name).status, 0);
    }
}

// A stirrup spacing that the input checks let by but that makes the stirrup area per length
// infinite: the checks' results are no numbers, a failed calculation, never "not verified"
// (nor verified).
TEST_F(AnalyseTool, ChecksThatAreNoNumbersFailTheRun) {
    BeamJob job;
    job.loads = {{1, 1, 10000.0}, {1, 2, 10000.0}};
    const std::string name = writeDocument(job, "dense.ruv", [] {
        test::PutList(std::vector<RebarRecord>{test::ValidBar()});
        StirrupRecord stirrup = test::ValidStirrup();
        stirrup.zoneSpacings[0] = std::numeric_limits<double>::denorm_min();
        test::PutList(std::vector<StirrupRecord>{stirrup});
    });
    const ToolRun r = run("--checks " + name);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("ruv_analyse: verifiche delle sezioni non riuscite: valori non numerici "
                         "alla campata 1, sezione 1\n"),
              std::string::npos)
        << r.err;
}

TEST_F(AnalyseTool, RefusedDocumentsPrintTheReadersMessage) {
    const std::string good = test::ScratchFolder::get(writeDocument(BeamJob{}));
    ASSERT_GT(good.size(), 1000u);
    struct Case {
        std::string what;
        std::string bytes;
        std::string message;
    };
    std::string newer = good;
    newer[16] = static_cast<char>(0x7F); // a format word above the program's
    // Each is one line of the tool: its name, the file and the reason.
    const std::string incompatible = ": File incompatibile.\n";
    const Case cases[] = {
        {"truncated", good.substr(0, good.size() / 2), incompatible},
        {"foreign", std::string(600, 'x'), incompatible},
        {"empty", std::string(), incompatible},
        {"newer", newer, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = folder.path(c.what + ".ruv");
        test::ScratchFolder::put(name, c.bytes);
        const ToolRun r = run(name);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("ruv_analyse: ", 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        if (!c.message.empty()) {
            EXPECT_EQ(r.err, "ruv_analyse: " + name + c.message);
        }
    }
    // A document of more than 2 GiB (sparse, taking no room) is refused, never a stop.
    const std::string huge = folder.path("huge.ruv");
    test::ScratchFolder::put(huge, good);
    ASSERT_EQ(::truncate(huge.c_str(), int64_t{1} << 31), 0);
    const ToolRun big = run(huge);
    EXPECT_EQ(big.status, 1);
    EXPECT_EQ(big.out, "");
    EXPECT_NE(big.err.find("File incompatibile."), std::string::npos) << big.err;
    EXPECT_EQ(big.err.find("GetFileSize"), std::string::npos) << big.err;
    const ToolRun missing = run(folder.path("none.ruv"));
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(run("").status, 2);
    EXPECT_EQ(run("--unknown " + folder.path("none.ruv")).status, 2);
}

// A bar or stirrup list longer than the 100 records every page and reader takes is no
// document of ours: it is refused, and nothing beyond record 100 reaches the checks.
TEST_F(AnalyseTool, ListsBeyondTheirLimitRefuseTheDocument) {
    BeamJob job;
    job.loads = {{1, 1, 1000.0}};
    const auto bars = [](std::size_t count) {
        return [count] {
            std::vector<RebarRecord> list(count, test::ValidBar());
            list.back().diameter = std::numeric_limits<double>::quiet_NaN();
            test::PutList(list);
        };
    };
    const auto stirrups = [](std::size_t count) {
        return [count] {
            test::PutList(std::vector<RebarRecord>{test::ValidBar()});
            std::vector<StirrupRecord> list(count, test::ValidStirrup());
            list.back().diameter = std::numeric_limits<double>::quiet_NaN();
            test::PutList(list);
        };
    };
    struct Case {
        const char* what;
        std::function<void()> put;
        const char* message;
    };
    const Case cases[] = {
        {"100 bars, the last with a NaN diameter", bars(100),
         "Armatura 100: diametro barre negativo o nullo"},
        {"101 bars", bars(101), "File incompatibile."},
        {"100 stirrups, the last with a NaN diameter", stirrups(100),
         "Staffe 100: diametro negativo o nullo"},
        {"101 stirrups", stirrups(101), "File incompatibile."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun r = run("--checks " + writeDocument(job, "lists.ruv", c.put));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

// A stress-strain law outside the set would stop the program in the data report, which runs
// without the input checks: the document is refused.
TEST_F(AnalyseTool, UnknownLawsRefuseTheDocument) {
    for (const std::pair<int32_t, int32_t>& laws : {std::pair{0, 401}, std::pair{101, 403}}) {
        SCOPED_TRACE(laws.first);
        const std::string name = writeDocument(BeamJob{}, "laws.ruv", [laws] {
            Document().block.ConcreteLaw = laws.first;
            Document().block.SteelLaw = laws.second;
        });
        const ToolRun r = run("--data-report " + folder.path("data.txt") + " " + name);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("File incompatibile."), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("Arresto"), std::string::npos) << r.err;
    }
}

TEST_F(AnalyseTool, SectionChecksAndTheMomentShift) {
    // The same beam without and with the shift: the shifted maxima never lie below the plain
    // ones and rise somewhere; the section checks fill the records either way.
    BeamJob job;
    job.calcMethod = 2;
    job.permanent = {1.0, 0.0};
    job.variable = {{0.0, 1.0}};
    job.loads = {{1, 1, 10000.0}, {1, 2, 10000.0}, {2, 1, 5000.0}, {2, 2, 5000.0}};
    const ToolRun plain = analyse(job);
    job.shearShift = 1;
    const ToolRun shifted = run("--checks " + writeDocument(job, "shifted.ruv"));
    // No bars: the checks find the sections insufficient, and still write the results.
    EXPECT_EQ(shifted.status, 3);
    ASSERT_TRUE(plain.parsed);
    ASSERT_TRUE(shifted.parsed) << shifted.err;
    const JsonValue& before = plain.json["envelope"]["M_max"];
    const JsonValue& after = shifted.json["envelope"]["M_max"];
    bool rose = false;
    for (std::size_t m = 0; m < 2; ++m) {
        for (std::size_t k = 0; k < 81; ++k) {
            EXPECT_GE(after[m][k].number, before[m][k].number) << m << " " << k;
            rose = rose || after[m][k].number > before[m][k].number;
        }
    }
    EXPECT_TRUE(rose);
    const JsonValue& checks = shifted.json["checks"];
    ASSERT_EQ(checks.size(), 162u);
    for (std::size_t s = 0; s < checks.size(); ++s) {
        EXPECT_GE(checks[s][28].number, 1.0) << s; // cot(theta) of the shear check
        EXPECT_EQ(checks[s][1].number, after[s / 81][s % 81].number);
    }
}

// --- Loads other than full-span uniform ones, against the statics of two equal spans --------

constexpr double SpanLength = 5.0;
constexpr double StationStep = SpanLength / 80.0;
// E and J of the job's 0.30 x 0.50 section.
constexpr double EJ = 30.0e9 * 0.3 * 0.5 * 0.5 * 0.5 / 12.0;

// The moment of span 1 taken as simply supported under one load, sagging positive.
using SimpleMoment = std::function<double(double)>;

// The support moment of two equal spans with the load on span 1 alone (three-moment equation:
// 4 L M_B = -6/L * integral of M0(x) x over the span), by three-point Gauss on each station
// interval, exact for the polynomial pieces of loads that start and end on stations.
double middleSupportMoment(const SimpleMoment& M0) {
    const double nodes[3] = {-std::sqrt(0.6), 0.0, std::sqrt(0.6)};
    const double weights[3] = {5.0 / 9.0, 8.0 / 9.0, 5.0 / 9.0};
    double integral = 0.0;
    for (int32_t s = 0; s < 80; ++s) {
        const double middle = (s + 0.5) * StationStep;
        for (int32_t g = 0; g < 3; ++g) {
            const double x = middle + nodes[g] * StationStep / 2.0;
            integral += weights[g] * StationStep / 2.0 * M0(x) * x;
        }
    }
    return -6.0 / SpanLength * integral / (4.0 * SpanLength);
}

MemberLoadRow memberLoad(uint8_t direction, uint8_t type, uint8_t mode, double z1, double z2,
                         double q1, double q2) {
    return MemberLoadRow{1, MemberLoadRow::ReferenceRelative, direction, type, mode, z1, z2, q1,
                         q2};
}

TEST_F(AnalyseTool, PointPartialLinearAndCoupleLoadsMatchTheStatics) {
    const double L = SpanLength, P = 40000.0, q = 12000.0, q1 = 4000.0, q2 = 16000.0, C = 30000.0;
    const double a = 2.0, z1 = 1.25, z2 = 3.75;
    struct Case {
        const char* what;
        MemberLoadRow row;
        SimpleMoment M0;
    };
    // The linear load's resultant and centroid give its start reaction.
    const double total = (q1 + q2) / 2.0 * (z2 - z1);
    const double centroid = z1 + (z2 - z1) * (q1 + 2.0 * q2) / (3.0 * (q1 + q2));
    const double slope = (q2 - q1) / (z2 - z1);
    const Case cases[] = {
        {"point",
         memberLoad(MemberLoadRow::DirectionY, MemberLoadRow::TypeConcentrated, 0, a, 0.0, P, 0.0),
         [=](double x) { return x <= a ? P * (L - a) / L * x : P * a / L * (L - x); }},
        {"partial uniform",
         memberLoad(MemberLoadRow::DirectionY, MemberLoadRow::TypeUniform,
                    MemberLoadRow::ModeFromTo, z1, z2, q, q),
         [=](double x) {
             const double R0 = q * (z2 - z1) * (2.0 * L - z1 - z2) / (2.0 * L);
             const double t = std::clamp(x, z1, z2) - z1;
             return R0 * x - q * t * (x - z1 - t / 2.0);
         }},
        {"linear",
         memberLoad(MemberLoadRow::DirectionY, MemberLoadRow::TypeLinear, MemberLoadRow::ModeFromTo,
                    z1, z2, q1, q2),
         [=](double x) {
             // The moment at x of the part of the load before it, u from z1.
             const double t = std::clamp(x, z1, z2) - z1, X = x - z1;
             const double before =
                 q1 * (X * t - t * t / 2.0) + slope * (X * t * t / 2.0 - t * t * t / 3.0);
             return total * (L - centroid) / L * x - before;
         }},
        {"couple",
         memberLoad(MemberLoadRow::DirectionXX, MemberLoadRow::TypeConcentrated, 0, a, 0.0, C, 0.0),
         [=](double x) { return x <= a ? C / L * x : C / L * x - C; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BeamJob job;
        job.permanent = {1.0, 0.0};
        job.variable = {{0.0, 0.0}};
        job.memberLoads = {{1, c.row}};
        const ToolRun r = analyse(job);
        ASSERT_TRUE(r.parsed);
        const JsonValue& e = r.json["envelope"];
        const double MB = middleSupportMoment(c.M0);
        const double scale = 1e-9 * 1e5;
        EXPECT_NEAR(e["support_moments_max"][1].number, MB, scale);
        EXPECT_NEAR(e["support_moments_min"][0].number, 0.0, scale);
        for (std::size_t k = 0; k < 81; ++k) {
            const double x = static_cast<double>(k) * StationStep;
            // Stations on a jump carry one side of it: skip the couple's own station.
            if (std::string(c.what) != "couple" || std::abs(x - a) > 1e-9) {
                EXPECT_NEAR(e["M_max"][0][k].number, c.M0(x) + MB * x / L, scale) << k;
            }
            EXPECT_NEAR(e["M_max"][1][k].number, MB * (1.0 - x / L), scale) << k;
        }
    }
}

TEST_F(AnalyseTool, SettlementAndRotationalSpringMatchTheStatics) {
    const double L = SpanLength;
    {
        // The middle support of two equal spans settles by d: 3 E J d / L^2 there, sagging.
        SCOPED_TRACE("settlement");
        BeamJob job;
        job.permanent = {1.0, 0.0};
        job.variable = {{0.0, 0.0}};
        const double d = 0.004;
        job.settlements = {{1, 2, d}};
        const ToolRun r = analyse(job);
        ASSERT_TRUE(r.parsed);
        const double MB = 3.0 * EJ * d / (L * L);
        const JsonValue& e = r.json["envelope"];
        EXPECT_NEAR(e["support_moments_max"][1].number, MB, 1e-9 * MB);
        EXPECT_NEAR(e["M_max"][0][40].number, MB / 2.0, 1e-9 * MB);
        // The settled support pulls the beam down, the end supports hold it up.
        EXPECT_NEAR(e["reactions_max"][0].number, MB / L, 1e-9 * MB);
        EXPECT_NEAR(e["reactions_min"][1].number, -2.0 * MB / L, 1e-9 * MB);
        // The settled support moves by its settlement, downwards, and the members' ends with it.
        EXPECT_EQ(e["node_deflections_max"][1].number, d);
        EXPECT_EQ(e["node_deflections_min"][0].number, 0.0);
        EXPECT_NEAR(e["deflections_max"][0][80].number, d, 1e-12);
        EXPECT_NEAR(e["deflections_max"][1][0].number, d, 1e-12);
    }
    {
        // One span under q with a rotational spring k = 3 E J / L at its start:
        // M_A = -qL^2/8 * (kL / 3EJ) / (1 + kL / 3EJ) = -qL^2/16.
        SCOPED_TRACE("spring");
        BeamJob job;
        job.spans = {L};
        job.permanent = {1.0, 0.0};
        job.variable = {{0.0, 0.0}};
        const double q = 10000.0, qL2 = q * L * L;
        job.loads = {{1, 1, q}};
        job.rotationalSprings = {3.0 * EJ / L, 0.0};
        const ToolRun r = analyse(job);
        ASSERT_TRUE(r.parsed);
        const JsonValue& e = r.json["envelope"];
        EXPECT_NEAR(e["support_moments_min"][0].number, -qL2 / 16.0, 1e-9 * qL2);
        EXPECT_NEAR(e["support_moments_min"][1].number, 0.0, 1e-9 * qL2);
        for (std::size_t k = 0; k < 81; ++k) {
            const double x = static_cast<double>(k) * StationStep;
            EXPECT_NEAR(e["M_max"][0][k].number, q * x * (L - x) / 2.0 - qL2 / 16.0 * (1.0 - x / L),
                        1e-9 * qL2)
                << k;
        }
    }
}

// --- Displacements against the elastic line -------------------------------------------------

TEST_F(AnalyseTool, DisplacementsFollowTheElasticLine) {
    const double L = SpanLength, q = 10000.0;
    {
        // Simply supported: v(x) = q x (L^3 - 2 L x^2 + x^3) / 24EJ, downwards, 5qL^4/384EJ at
        // midspan; the rotation -v'(x), qL^3/24EJ at the ends.
        SCOPED_TRACE("one span");
        BeamJob job;
        job.spans = {L};
        job.permanent = {1.0, 0.0};
        job.variable = {{0.0, 0.0}};
        job.loads = {{1, 1, q}};
        const ToolRun r = analyse(job);
        ASSERT_TRUE(r.parsed);
        EXPECT_EQ(r.json["format"].number, 2.0);
        const JsonValue& stations = r.json["stations"];
        ASSERT_EQ(stations.size(), 1u);
        ASSERT_EQ(stations[0].size(), 81u);
        const JsonValue& e = r.json["envelope"];
        const double midspan = 5.0 * q * L * L * L * L / (384.0 * EJ);
        const double end = q * L * L * L / (24.0 * EJ);
        EXPECT_NEAR(e["deflections_max"][0][40].number, midspan, 1e-9 * midspan);
        for (std::size_t k = 0; k < 81; ++k) {
            const double x = static_cast<double>(k) * StationStep;
            EXPECT_NEAR(stations[0][k].number, x, 1e-12) << k;
            const double v = q * x * (L * L * L - 2.0 * L * x * x + x * x * x) / (24.0 * EJ);
            const double slope = q * (L * L * L - 6.0 * L * x * x + 4.0 * x * x * x) / (24.0 * EJ);
            for (const char* side : {"deflections_min", "deflections_max"}) {
                EXPECT_NEAR(e[side][0][k].number, v, 1e-9 * midspan) << side << k;
            }
            for (const char* side : {"rotations_min", "rotations_max"}) {
                EXPECT_NEAR(e[side][0][k].number, -slope, 1e-9 * end) << side << k;
            }
        }
        EXPECT_EQ(stations[0][80].number, L);
        for (const char* side : {"min", "max"}) {
            const std::string name = side;
            EXPECT_EQ(e["node_deflections_" + name][0].number, 0.0);
            EXPECT_EQ(e["node_deflections_" + name][1].number, 0.0);
            EXPECT_NEAR(e["node_rotations_" + name][0].number, -end, 1e-9 * end);
            EXPECT_NEAR(e["node_rotations_" + name][1].number, end, 1e-9 * end);
            // The member's ends turn with its nodes.
            EXPECT_EQ(e["node_rotations_" + name][0].number, e["rotations_" + name][0][0].number);
        }
    }
    {
        // Two equal spans fully loaded: the middle support's -qL^2/8 takes qL^4/128EJ off
        // the midspan deflection (qL^4/192EJ) and qL^3/48EJ off the end rotation; the middle
        // support does not turn.
        SCOPED_TRACE("two spans");
        BeamJob job;
        job.permanent = {1.0, 0.0};
        job.variable = {{0.0, 0.0}};
        job.loads = {{1, 1, q}, {1, 2, q}};
        const ToolRun r = analyse(job);
        ASSERT_TRUE(r.parsed);
        const JsonValue& c = r.json["combinations"][0];
        const double midspan = q * L * L * L * L / (192.0 * EJ);
        const double end = q * L * L * L / (48.0 * EJ);
        ASSERT_EQ(r.json["stations"].size(), 2u);
        for (std::size_t m = 0; m < 2; ++m) {
            EXPECT_NEAR(c["deflections_max"][m][40].number, midspan, 1e-9 * midspan) << m;
        }
        ASSERT_EQ(c["node_rotations_max"].size(), 3u);
        EXPECT_NEAR(c["node_rotations_max"][0].number, -end, 1e-9 * end);
        EXPECT_NEAR(c["node_rotations_max"][1].number, 0.0, 1e-9 * end);
        EXPECT_NEAR(c["node_rotations_max"][2].number, end, 1e-9 * end);
        EXPECT_NEAR(c["rotations_min"][1][0].number, 0.0, 1e-9 * end);
        for (std::size_t j = 0; j < 3; ++j) {
            EXPECT_EQ(c["node_deflections_min"][j].number, 0.0) << j;
        }
    }
}

// The design moments of the section checks are the analysis's envelope at every station, the
// least one included: it is 0 only where the least moment the combinations give is 0 (an
// unloaded span's sagging part, an end support, the reach of the shift at an end support).
TEST_F(AnalyseTool, CheckMomentsAreTheEnvelopesOfTheAnalysis) {
    BeamJob variableOnly; // one span that the variable load may leave unloaded
    variableOnly.spans = {SpanLength};
    variableOnly.permanent = {0.0, 0.0};
    variableOnly.variable = {{0.0, 1.0}};
    variableOnly.loads = {{2, 1, 8000.0}};
    const std::pair<const char*, BeamJob> jobs[] = {{"pattern", test::PatternJob()},
                                                    {"shifted", test::ShiftedGuardedJob()},
                                                    {"variable only", variableOnly}};
    for (const auto& [what, job] : jobs) {
        SCOPED_TRACE(what);
        const ToolRun r = run("--checks " + writeDocument(job));
        ASSERT_TRUE(r.parsed) << r.err;
        const JsonValue& e = r.json["envelope"];
        const JsonValue& checks = r.json["station_checks"];
        ASSERT_EQ(checks.size(), 81u * job.spans.size());
        double least = 0.0;
        for (std::size_t i = 0; i < checks.size(); ++i) {
            const JsonValue& c = checks[i];
            const std::size_t m = i / 81, k = i % 81;
            EXPECT_EQ(c["span"].number, static_cast<double>(m + 1));
            EXPECT_EQ(c["station"].number, static_cast<double>(k + 1));
            EXPECT_EQ(c["moment_min"].number, e["M_min"][m][k].number) << i;
            EXPECT_GE(c["moment_max"].number, e["M_max"][m][k].number) << i;
            least = std::min(least, c["moment_min"].number);
        }
        if (job.spans.size() == 1) {
            EXPECT_NEAR(least, 0.0, 1e-9 * 8000.0 * SpanLength * SpanLength); // to rounding
        } else {
            EXPECT_LT(least, 0.0); // the middle support hogs
        }
    }
}

// --- Damaged documents: a failed run with its message, never a stop -------------------------

TEST_F(AnalyseTool, DamagedTablesFailTheRunWithTheirMessage) {
    const auto setLoad = [](double value) {
        return [value] {
            MemberLoadRow row = memberLoad(MemberLoadRow::DirectionY, MemberLoadRow::TypeUniform,
                                           MemberLoadRow::ModeWholeMember, 0.0, 5.0, value, value);
            BoxPacketPut(&row, sizeof row, 1, MemberLoadRow::PacketBase + 1, 0);
        };
    };
    const auto setSettlement = [](double value) {
        return [value] {
            std::vector<NodeRestraint> restraints =
                test::StoredRows<NodeRestraint>(NodeRestraint::Packet);
            restraints[1].dofY = NodeRestraint::Prescribed;
            BoxPacketPut(restraints.data(),
                         static_cast<int32_t>(restraints.size() * sizeof(NodeRestraint)),
                         static_cast<int32_t>(restraints.size()), NodeRestraint::Packet, 0);
            const NodeSettlementRow row{2, value, 0.0, 0.0};
            BoxPacketPut(&row, sizeof row, 1, NodeSettlementRow::PacketBase + 1, 0);
        };
    };
    const auto setCurvature = [](double value) {
        return [value] {
            const MemberDistortionRow row{1, 0.0, value};
            BoxPacketPut(&row, sizeof row, 1, MemberDistortionRow::PacketBase + 1, 0);
        };
    };
    struct Case {
        const char* what;
        std::function<void()> damage;
        const char* message;
    };
    const Case cases[] = {
        {"span table without rows, model kept",
         [] {
             int32_t size = 0, rows = 0, attribute2 = 0;
             const std::byte* data = BoxPacketControl(size, rows, SpanRecord::Packet, attribute2);
             const std::string bytes(reinterpret_cast<const char*>(data),
                                     static_cast<std::size_t>(size));
             BoxPacketPut(bytes.data(), size, 0, SpanRecord::Packet, attribute2);
         },
         // The geometry check sees the table first.
         "Numero campate oltre i limiti"},
        {"load NaN", setLoad(std::numeric_limits<double>::quiet_NaN()),
         "Risultati del calcolo non numerici"},
        {"load infinite", setLoad(std::numeric_limits<double>::infinity()),
         "Risultati del calcolo non numerici"},
        {"load 1e308", setLoad(1e308), "Risultati del calcolo non numerici"},
        // A settlement or a curvature that is no finite number: the message of the values,
        // not of the solver's pivots.
        {"settlement NaN", setSettlement(std::numeric_limits<double>::quiet_NaN()),
         "Risultati del calcolo non numerici"},
        {"settlement infinite", setSettlement(std::numeric_limits<double>::infinity()),
         "Risultati del calcolo non numerici"},
        {"curvature NaN", setCurvature(std::numeric_limits<double>::quiet_NaN()),
         "Risultati del calcolo non numerici"},
        {"curvature -infinite", setCurvature(-std::numeric_limits<double>::infinity()),
         "Risultati del calcolo non numerici"},
        {"KY of a spring",
         [] {
             const SpringConstants k{1, 1.0e6, 0.0, 0.0};
             BoxPacketPut(&k, sizeof k, 1, SpringConstants::Packet, 0);
         },
         "rigidezza del supporto elastico in direzione Y o Z non ammessa"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BeamJob job;
        job.guardMoments = 1;
        job.permanent = {1.0, 0.0};
        job.variable = {{0.0, 1.0}};
        job.loads = {{1, 1, 10000.0}, {1, 2, 10000.0}, {2, 2, 5000.0}};
        const ToolRun r = run(writeDocument(job, "damaged.ruv", c.damage));
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("diagonale principale"), std::string::npos) << r.err;
    }
}

} // namespace
} // namespace ruv
