// The analysis drivers on whole beams: the load cases of both combination modes folded into
// the combination minima and maxima, checked against the three-moment equation of continuous
// beams on simple supports; the runs that stop (an input error, a zero band width, a refused
// member); the moment-shift window; the transfer of the envelopes into the station records.
#include "analysis/AnalysisDrivers.h"

#include "analysis/EquationNumbering.h"
#include "analysis/GuardMoments.h"
#include "analysis/ResultBlocks.h"
#include "core/Messages.h"
#include "core/Styles.h"
#include "core/records/StationCheck.h"
#include "model/CheckRegistry.h"
#include "model/LoadConditions.h"
#include "model/TableIds.h"
#include "tests/analysis/ModelFixture.h"
#include "tests/support/BeamJob.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace ruv {
namespace {

using test::BeamJob;
using test::SpanLoad;

constexpr int32_t Stations = 81;

// Support moments of a continuous beam on simple supports under a uniform load q(j) on each
// span j, by the three-moment equation (dense elimination, independent of the code under test).
std::vector<double> threeMoment(const std::vector<double>& L, const std::vector<double>& q) {
    const std::size_t n = L.size();
    std::vector<double> M(n + 1, 0.0);
    if (n < 2) {
        return M;
    }
    const std::size_t m = n - 1; // interior supports 1..n-1
    std::vector<std::vector<double>> a(m, std::vector<double>(m + 1, 0.0));
    for (std::size_t j = 1; j <= m; ++j) {
        const double left = L[j - 1], right = L[j];
        if (j > 1) {
            a[j - 1][j - 2] = left;
        }
        a[j - 1][j - 1] = 2.0 * (left + right);
        if (j < m) {
            a[j - 1][j] = right;
        }
        a[j - 1][m] = -(q[j - 1] * left * left * left + q[j] * right * right * right) / 4.0;
    }
    for (std::size_t c = 0; c < m; ++c) {
        for (std::size_t r = c + 1; r < m; ++r) {
            const double f = a[r][c] / a[c][c];
            for (std::size_t k = c; k <= m; ++k) {
                a[r][k] -= f * a[c][k];
            }
        }
    }
    for (std::size_t c = m; c-- > 0;) {
        double s = a[c][m];
        for (std::size_t k = c + 1; k < m; ++k) {
            s -= a[c][k] * M[k + 1];
        }
        M[c + 1] = s / a[c][c];
    }
    return M;
}

// The abscissa of a station of the result blocks: 80 equal intervals from end to end.
double stationX(double length, int32_t k) {
    return (k - 1) * length / 80.0;
}

// Moments at the stations of every span for one load case (a uniform load per span).
using SpanDiagrams = std::vector<std::array<double, Stations>>;
SpanDiagrams caseMoments(const std::vector<double>& L, const std::vector<double>& q) {
    const std::vector<double> M = threeMoment(L, q);
    SpanDiagrams diagrams(L.size());
    for (std::size_t j = 0; j < L.size(); ++j) {
        for (int32_t k = 1; k <= Stations; ++k) {
            const double x = stationX(L[j], k);
            diagrams[j][static_cast<std::size_t>(k - 1)] =
                M[j] * (1.0 - x / L[j]) + M[j + 1] * x / L[j] + q[j] * x * (L[j] - x) / 2.0;
        }
    }
    return diagrams;
}

// Minima and maxima of one combination: the whole case, then optional parts by sign.
struct Folded {
    SpanDiagrams minima, maxima;
};
Folded fold(const std::vector<double>& L, const std::vector<double>& whole,
            const std::vector<std::vector<double>>& parts) {
    Folded folded{caseMoments(L, whole), caseMoments(L, whole)};
    for (const std::vector<double>& part : parts) {
        const SpanDiagrams moments = caseMoments(L, part);
        for (std::size_t j = 0; j < L.size(); ++j) {
            for (std::size_t k = 0; k < Stations; ++k) {
                const double v = moments[j][k];
                (v < 0.0 ? folded.minima : folded.maxima)[j][k] += v;
            }
        }
    }
    return folded;
}

double storedMoment(int32_t id, int32_t member, int32_t station) {
    const std::span<double> values = StoredResultValues(id);
    const std::size_t at =
        static_cast<std::size_t>(member - 1) * 243 + 2 * 81 + static_cast<std::size_t>(station - 1);
    return at < values.size() ? values[at] : NAN;
}

bool exists(int32_t id) {
    int32_t size = 0, attribute1 = 0, attribute2 = 0;
    return BoxPacketControl(size, attribute1, id, attribute2) != nullptr;
}

class AnalysisDriversTest : public test::AnalysedModelStore {
protected:
    // Checks and analysis as the analysis command runs them; both must pass.
    void analyse(const BeamJob& job) {
        test::PutBeamJob(job);
        int32_t error = -1;
        CheckInput(-1, error);
        ASSERT_EQ(error, 0) << reportText();
        AnalysisDrive(1, error);
        ASSERT_EQ(error, 0) << reportText();
        EXPECT_TRUE(dialogs.messageBoxes.empty());
    }
    std::string reportText() const {
        std::string text;
        for (const auto& box : dialogs.messageBoxes) {
            text += box.text + "\n";
        }
        for (const auto& report : dialogs.errorReports) {
            text += report.content + "\n";
        }
        return text;
    }
    void expectCombination(int32_t combination, const Folded& expected, double scale) {
        const auto spans = static_cast<int32_t>(expected.minima.size());
        for (int32_t j = 1; j <= spans; ++j) {
            for (int32_t k = 1; k <= Stations; ++k) {
                const auto s = static_cast<std::size_t>(k - 1);
                const auto at = static_cast<std::size_t>(j - 1);
                EXPECT_NEAR(storedMoment(result::MinimaId(result::MemberForces, combination), j, k),
                            expected.minima[at][s], 1e-9 * scale)
                    << "combination " << combination << " member " << j << " station " << k;
                EXPECT_NEAR(storedMoment(result::MaximaId(result::MemberForces, combination), j, k),
                            expected.maxima[at][s], 1e-9 * scale)
                    << "combination " << combination << " member " << j << " station " << k;
            }
        }
    }
    // A message list shown as a report: its lines.
    std::string shownReport() const {
        return dialogs.errorReports.empty() ? std::string() : dialogs.errorReports.back().content;
    }
};

TEST_F(AnalysisDriversTest, UserCombinationsSolveOneCaseEachWithPermanentAdded) {
    BeamJob job;
    job.combinationKind = 2;
    job.permanent = {1.0, 0.0};
    job.variable = {{0.0, 1.0}, {0.0, 2.0}, {0.5, 0.5}};
    const double g = 12000.0, q = 8000.0;
    job.loads = {{1, 1, g}, {1, 2, g}, {2, 1, q}, {2, 2, q}};
    analyse(job);
    const std::vector<double> L = job.spans;
    for (int32_t i = 1; i <= 3; ++i) {
        const std::vector<double>& v = job.variable[static_cast<std::size_t>(i - 1)];
        const double total = (1.0 + v[0]) * g + v[1] * q;
        const Folded expected = fold(L, {total, total}, {});
        expectCombination(i, expected, q * 25.0);
        // -qL^2/8 at the middle support.
        EXPECT_NEAR(storedMoment(result::MaximaId(result::MemberForces, i), 1, 81),
                    expected.maxima[0][80], 1e-9 * q * 25.0);
        EXPECT_NEAR(threeMoment(L, {total, total})[1], -total * 25.0 / 8.0, 1e-9 * total);
    }
    EXPECT_FALSE(exists(result::MinimaId(result::MemberForces, 4)));
}

TEST_F(AnalysisDriversTest, SpanBySpanFoldsEveryMemberCaseBySign) {
    // Three equal spans, variable loads on all three: the maximum hogging moment at the
    // second support is -7/60 qL^2 and the support's largest sagging value qL^2/60.
    BeamJob job;
    job.spans = {6.0, 6.0, 6.0};
    job.permanent = {1.0, 0.0};
    job.variable = {{0.0, 1.0}};
    const double g = 5000.0, q = 10000.0;
    job.loads = {{1, 1, g}, {1, 2, g}, {1, 3, g}, {2, 1, q}, {2, 2, q}, {2, 3, q}};
    analyse(job);
    const std::vector<double> L = job.spans;
    const Folded expected = fold(L, {g, g, g}, {{q, 0.0, 0.0}, {0.0, q, 0.0}, {0.0, 0.0, q}});
    expectCombination(1, expected, q * 36.0);
    const std::vector<double> full = threeMoment(L, {q, q, q});
    const std::vector<double> hogging =
        threeMoment(L, {q, q, 0.0}); // the worst pattern for the second support
    EXPECT_NEAR(hogging[1], -7.0 / 60.0 * q * 36.0, 1e-9 * q * 36.0);
    EXPECT_NEAR(full[1], -q * 36.0 / 10.0, 1e-9 * q * 36.0);
}

TEST_F(AnalysisDriversTest, PatternLoadingOfTwoEqualSpans) {
    // A variable load on one span of two: the support moment -qL^2/16 and the largest span
    // moment 49/512 qL^2 at 7L/16 (station 36).
    BeamJob job;
    job.spans = {4.0, 4.0};
    job.permanent = {0.0, 0.0};
    job.variable = {{0.0, 1.0}};
    const double q = 20000.0, qL2 = q * 16.0;
    job.loads = {{2, 1, q}};
    analyse(job);
    const int32_t minima = result::EnvelopeMinimaId(result::MemberForces);
    const int32_t maxima = result::EnvelopeMaximaId(result::MemberForces);
    EXPECT_NEAR(storedMoment(maxima, 1, 36), 49.0 / 512.0 * qL2, 1e-9 * qL2);
    for (int32_t k = 1; k <= Stations; ++k) {
        EXPECT_LE(storedMoment(maxima, 1, k), 49.0 / 512.0 * qL2 + 1e-9 * qL2) << k;
    }
    EXPECT_NEAR(storedMoment(minima, 1, 81), -qL2 / 16.0, 1e-9 * qL2);
    EXPECT_NEAR(storedMoment(minima, 2, 1), -qL2 / 16.0, 1e-9 * qL2);
    EXPECT_NEAR(storedMoment(maxima, 2, 1), 0.0, 1e-9 * qL2); // the unloaded span never sags
}

TEST_F(AnalysisDriversTest, MemberCasesTakeThePermanentExcessUnderLimitStates) {
    // The association gives condition 1 the coefficient 0.7: with allowable stresses the
    // member cases use it, with limit states gGsf - gGf = 0.3 replaces it.
    struct Case {
        int32_t method;
        double memberCoefficient;
    };
    for (const Case c : {Case{1, 0.7}, Case{2, 0.3}}) {
        SCOPED_TRACE(c.method);
        BoxPacketListFree(TheStore());
        BoxPacketListInit(TheStore());
        BeamJob job;
        job.calcMethod = c.method;
        job.permanent = {1.0, 0.0};
        job.variable = {{0.7, 1.0}};
        const double g = 10000.0, q = 6000.0;
        job.loads = {{1, 1, g}, {1, 2, g}, {2, 1, q}, {2, 2, q}};
        analyse(job);
        const double part = c.memberCoefficient * g + q;
        expectCombination(1, fold(job.spans, {g, g}, {{part, 0.0}, {0.0, part}}), q * 25.0);
    }
}

TEST_F(AnalysisDriversTest, TypedVariableCoefficientIsTheLoadFactorAsTheAssociationHeadingSays) {
    // Two spans of 5 m under 10 kN/m in condition 1 and 20 kN/m in condition 2, combined span
    // by span under limit states: condition 1 keeps its typed 1.0 and takes gGsf - gGf = 0.3
    // span by span, condition 2 takes the typed coefficient as it stands. The middle support:
    // -(1.3 g + f q) L^2 / 8.
    struct Case {
        double typed;
        double supportMoment; // N m
    };
    for (const Case c : {Case{1.5, -134375.0}, Case{1.0, -103125.0}}) {
        SCOPED_TRACE(c.typed);
        BoxPacketListFree(TheStore());
        BoxPacketListInit(TheStore());
        BeamJob job;
        job.calcMethod = 2;
        job.permanent = {1.0, 0.0};
        job.variable = {{0.0, c.typed}};
        job.loads = {{1, 1, 10000.0}, {1, 2, 10000.0}, {2, 1, 20000.0}, {2, 2, 20000.0}};
        analyse(job);
        const int32_t minima = result::EnvelopeMinimaId(result::MemberForces);
        EXPECT_NEAR(storedMoment(minima, 1, 81), c.supportMoment, 1e-6);
        EXPECT_NEAR(storedMoment(minima, 2, 1), c.supportMoment, 1e-6);
    }
}

TEST_F(AnalysisDriversTest, UniformLoadsModeWithBothMethods) {
    // p and the own weight are permanent; member case k carries q on member k alone (1.5 q
    // and 0.3 of the permanent loads under limit states).
    struct Case {
        int32_t method;
        double permanentPart;
        double variableFactor;
    };
    for (const Case c : {Case{1, 0.0, 1.0}, Case{2, 0.3, 1.5}}) {
        SCOPED_TRACE(c.method);
        BoxPacketListFree(TheStore());
        BoxPacketListInit(TheStore());
        BeamJob job;
        job.calcMethod = c.method;
        job.uniformLoads = true;
        job.uniformPermanent = 9000.0;
        job.uniformVariable = 7000.0;
        job.unitWeight = 25000.0;
        analyse(job);
        int32_t combinations = 0;
        GetNumCACV(combinations);
        EXPECT_EQ(combinations, 1);
        const double permanent = 9000.0 + 25000.0 * job.width * job.height;
        const double part = c.permanentPart * permanent + c.variableFactor * 7000.0;
        expectCombination(1, fold(job.spans, {permanent, permanent}, {{part, 0.0}, {0.0, part}}),
                          permanent * 25.0);
    }
}

// Every result block of the seven kinds, the combinations' and the envelopes', as bytes.
std::vector<std::vector<std::byte>> resultBlockBytes(int32_t combinations) {
    std::vector<std::vector<std::byte>> blocks;
    for (const ResultBlock& kind : ResultBlocks) {
        std::vector<int32_t> ids{result::EnvelopeMinimaId(kind.base),
                                 result::EnvelopeMaximaId(kind.base)};
        for (int32_t i = 1; i <= combinations; ++i) {
            ids.push_back(result::MinimaId(kind.base, i));
            ids.push_back(result::MaximaId(kind.base, i));
        }
        for (const int32_t id : ids) {
            const std::span<const double> values = StoredResultValues(id);
            const auto* bytes = reinterpret_cast<const std::byte*>(values.data());
            blocks.emplace_back(bytes, bytes + values.size_bytes());
        }
    }
    return blocks;
}

TEST_F(AnalysisDriversTest, EnvelopesFormedAsCombinationsAreSolvedAreThoseOfTheWholePass) {
    // The analysis takes each combination into the envelopes as soon as it is solved and
    // writes the blocks of a second analysis over those of the first: bit for bit what a
    // pass over all the combinations after the first analysis gives.
    struct Case {
        const char* name;
        int32_t combinationKind;
        int32_t calcMethod;
        std::vector<std::vector<double>> variable;
        int32_t guardMoments;
    };
    const Case cases[] = {
        {"span by span, allowable stresses", 1, 1, {{0.0, 1.0}, {0.5, 1.5}, {0.0, 0.7}}, 0},
        {"span by span, limit states, guard moments", 1, 2, {{0.0, 1.5}, {0.3, 1.0}}, 1},
        {"user combinations", 2, 1, {{0.0, 1.0}, {0.0, 2.0}, {0.5, 0.5}, {1.0, 0.0}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxPacketListFree(TheStore());
        BoxPacketListInit(TheStore());
        BeamJob job;
        job.spans = {4.0, 6.5, 5.0};
        job.combinationKind = c.combinationKind;
        job.calcMethod = c.calcMethod;
        job.variable = c.variable;
        job.guardMoments = c.guardMoments;
        job.loads = {{1, 1, 9000.0},  {1, 2, 11000.0}, {1, 3, 7000.0},
                     {2, 1, 12000.0}, {2, 2, -3000.0}, {2, 3, 15000.0}};
        const auto combinations = static_cast<int32_t>(c.variable.size());
        analyse(job);
        const auto first = resultBlockBytes(combinations);
        analyse(job);
        const auto second = resultBlockBytes(combinations);
        BuildEnvelopes();
        const auto whole = resultBlockBytes(combinations);
        ASSERT_EQ(first.size(), whole.size());
        // The member kinds at least have rows (the beam has no elastic supports).
        EXPECT_FALSE(whole.back().empty());
        for (std::size_t b = 0; b < whole.size(); ++b) {
            EXPECT_TRUE(first[b] == whole[b]) << "block " << b;
            EXPECT_TRUE(second[b] == whole[b]) << "block " << b;
        }
    }
}

TEST_F(AnalysisDriversTest, NodeCasesAreSolvedOnlyForNodesWithLoads) {
    // A downward force F at the middle support of two spans only presses on the support:
    // the moments stay those of the member loads and the support reaction grows by F.
    BeamJob job;
    job.permanent = {0.0, 0.0};
    job.variable = {{0.0, 1.0}};
    const double q = 10000.0, F = 30000.0;
    job.loads = {{2, 1, q}, {2, 2, q}};
    test::PutBeamJob(job);
    const NodeLoadRow force{2, F, 0.0, 0.0};
    BoxPacketPut(&force, sizeof force, 1, NodeLoadRow::PacketBase + 2, 0);
    int32_t error = -1;
    AnalysisDrive(1, error);
    ASSERT_EQ(error, 0) << reportText();
    expectCombination(1, fold(job.spans, {0.0, 0.0}, {{q, 0.0}, {0.0, q}}), q * 25.0);
    const std::span<double> reactions =
        StoredResultValues(result::MaximaId(result::NodeReactions, 1));
    ASSERT_GE(reactions.size(), 9u);
    // Each span case gives 5/8 qL at the middle support; the force adds F.
    EXPECT_NEAR(reactions[3], 2.0 * 5.0 / 8.0 * q * 5.0 + F, 1e-9 * F);
}

// The two-span example: 5 + 5 m under g = 20 kN/m (condition 1) and q = 10 kN/m (condition 2),
// span by span under limit states, typed as the association headings say: (1,0; 0) and
// (0; 1,5). By hand: over the middle support -(20 + 6 + 15) 25 / 8 = -128.125 kN m; the least
// end reaction 3/8 20 5 - 21 5/16 = 30.9375 kN. The moments of the pinned ends, and the
// moment reactions of the pinned supports, are 0 exactly (+0: never printed "-0.00").
TEST_F(AnalysisDriversTest, TheTwoSpanExampleGivesTheHandFiguresAndZeroAtThePins) {
    BeamJob job;
    job.calcMethod = 2;
    job.permanent = {1.0, 0.0};
    job.variable = {{0.0, 1.5}};
    job.loads = {{1, 1, 20000.0}, {1, 2, 20000.0}, {2, 1, 10000.0}, {2, 2, 10000.0}};
    analyse(job);
    const int32_t minima = result::EnvelopeMinimaId(result::MemberForces);
    const int32_t maxima = result::EnvelopeMaximaId(result::MemberForces);
    EXPECT_NEAR(storedMoment(minima, 1, 81), -128125.0, 1e-6);
    EXPECT_NEAR(storedMoment(minima, 2, 1), -128125.0, 1e-6);
    const std::span<double> least = StoredResultValues(result::MinimaId(result::NodeReactions, 1));
    ASSERT_GE(least.size(), 9u);
    EXPECT_NEAR(least[0], 30937.5, 1e-6);
    EXPECT_NEAR(least[6], 30937.5, 1e-6);
    const auto plusZero = [](double v) { return v == 0.0 && !std::signbit(v); };
    for (const int32_t id : {minima, maxima, result::MinimaId(result::MemberForces, 1),
                             result::MaximaId(result::MemberForces, 1)}) {
        EXPECT_TRUE(plusZero(storedMoment(id, 1, 1))) << id << ": " << storedMoment(id, 1, 1);
        EXPECT_TRUE(plusZero(storedMoment(id, 2, 81))) << id << ": " << storedMoment(id, 2, 81);
    }
    for (const int32_t id :
         {result::MinimaId(result::NodeReactions, 1), result::MaximaId(result::NodeReactions, 1)}) {
        const std::span<double> reactions = StoredResultValues(id);
        ASSERT_GE(reactions.size(), 9u);
        for (const std::size_t node : {0u, 1u, 2u}) {
            EXPECT_TRUE(plusZero(reactions[3 * node + 2]))
                << id << " node " << node + 1 << ": " << reactions[3 * node + 2];
        }
    }
}

TEST_F(AnalysisDriversTest, NodeCasesAddToAPermanentCase) {
    // The same force F at the middle support over a permanent load g on both spans: the node
    // case adds F to the permanent reaction 10/8 gL there, it does not replace it.
    BeamJob job;
    job.permanent = {1.0, 0.0};
    job.variable = {{0.0, 1.0}};
    const double g = 6000.0, F = 30000.0, L = 5.0;
    job.loads = {{1, 1, g}, {1, 2, g}};
    test::PutBeamJob(job);
    const NodeLoadRow force{2, F, 0.0, 0.0};
    BoxPacketPut(&force, sizeof force, 1, NodeLoadRow::PacketBase + 2, 0);
    int32_t error = -1;
    AnalysisDrive(1, error);
    ASSERT_EQ(error, 0) << reportText();
    expectCombination(1, fold(job.spans, {g, g}, {}), g * 25.0);
    const std::span<double> maxima = StoredResultValues(result::MaximaId(result::NodeReactions, 1));
    const std::span<double> minima = StoredResultValues(result::MinimaId(result::NodeReactions, 1));
    ASSERT_GE(maxima.size(), 9u);
    EXPECT_NEAR(maxima[3], 10.0 / 8.0 * g * L + F, 1e-9 * F);
    EXPECT_NEAR(minima[3], 10.0 / 8.0 * g * L, 1e-9 * F);
    EXPECT_NEAR(maxima[0], 3.0 / 8.0 * g * L, 1e-9 * F);
}

TEST_F(AnalysisDriversTest, GuardMomentsNeverLowerTheDesignMaximum) {
    // Two 5 m spans, 10 kN/m permanent and 80 kN/m variable on both, span by span, with the
    // variable associations (0, 1) and (0, 0). Combination 1 reaches its guard moment on
    // neither span (its maxima, about 209 kN m, exceed the 90 kN/m guard parabola's touch
    // point), combination 2 is raised to 10 kN/m * L^2 / C: the design maximum is the larger
    // of the two at every station, never the raised 25 kN m diagram alone.
    BeamJob job;
    job.guardMoments = 1;
    job.permanent = {1.0, 0.0};
    job.variable = {{0.0, 1.0}, {0.0, 0.0}};
    const double g = 10000.0, q = 80000.0;
    job.loads = {{1, 1, g}, {1, 2, g}, {2, 1, q}, {2, 2, q}};
    analyse(job);
    const Folded first = fold(job.spans, {g, g}, {{q, 0.0}, {0.0, q}});
    const Folded second = fold(job.spans, {g, g}, {});
    expectCombination(1, first, q * 25.0);
    expectCombination(2, second, q * 25.0);
    BoxPacketAlloc(2 * StationCheck::PerMember * sizeof(StationCheck), 2, StationCheck::Packet, 0);
    StoreMomentEnvelope(StoredStationChecks());
    const StationChecks records = StoredStationChecks();
    const GuardBlock all = GuardBlock::Stored(result::GuardEnvelopeId);
    double designPeak = 0.0;
    for (int32_t m = 1; m <= 2; ++m) {
        EXPECT_EQ(all.flag(m), 1) << m;
        EXPECT_EQ(GuardBlock::Stored(result::GuardCombinationId(1)).flag(m), 0) << m;
        for (int32_t k = 1; k <= Stations; ++k) {
            const auto s = static_cast<std::size_t>(k - 1);
            const auto j = static_cast<std::size_t>(m - 1);
            const double envelope = std::max(first.maxima[j][s], second.maxima[j][s]);
            const double design = records[StationCheckIndex(m, k) - 1].momentMax;
            EXPECT_GE(design, envelope - 1e-9 * q * 25.0) << m << " " << k;
            EXPECT_GE(all.diagram(m)[s], envelope - 1e-9 * q * 25.0) << m << " " << k;
            designPeak = std::max(designPeak, design);
        }
    }
    // The largest design moment is the envelope's own, about 209 kN m, not the 25 kN m of
    // the raised permanent combination.
    double expectedPeak = 0.0;
    for (const auto& span : first.maxima) {
        expectedPeak = std::max(expectedPeak, *std::max_element(span.begin(), span.end()));
    }
    EXPECT_NEAR(expectedPeak, 208515.625, 1e-6);
    EXPECT_NEAR(designPeak, expectedPeak, 1e-9 * q * 25.0);
}

TEST_F(AnalysisDriversTest, ZeroBandWidthListsTheEquationAndSolvesNothing) {
    // Node 3 belongs to no member and no support: its y and xx have no stiffness.
    putNodes({0.0, 5.0, 10.0});
    put(std::vector<NodeRestraint>{{1, 1, 1, 0}, {2, 1, 1, 0}, {3, 0, 1, 0}});
    putMembers({{1, 2}}, {props(1, 0.15, 0.003, 0.0, 30e9, 12e9)});
    put(std::vector<LoadConditionRecord>(1, LoadConditionRecord{}));
    Document().block.CombinationKind = 1;
    int32_t error = -1;
    AnalysisDrive(1, error);
    EXPECT_EQ(error, 1);
    ASSERT_EQ(dialogs.errorReports.size(), 1u);
    EXPECT_EQ(dialogs.errorReports[0].captionId, 14000);
    const std::string report = shownReport();
    const std::size_t heading = report.find("MAPPA DEGLI SPOSTAMENTI");
    const std::size_t first = report.find("Larghezza di banda nulla: Equazione 3");
    const std::size_t node = report.find("Nodo 3 componente 1");
    EXPECT_NE(heading, std::string::npos) << report;
    EXPECT_LT(heading, first);
    EXPECT_LT(first, node);
    EXPECT_NE(report.find("Larghezza di banda nulla: Equazione 4"), std::string::npos);
    EXPECT_NE(report.find("Nodo 3 componente 3"), std::string::npos);
    EXPECT_EQ(Document().equationCount, 4);
    EXPECT_FALSE(exists(result::MemberForces));
    EXPECT_FALSE(exists(result::MinimaId(result::MemberForces, 1)));
    int32_t size = 0, rows = -1, attribute2 = 0;
    BoxPacketControl(size, rows, ProfileAddressesPacket, attribute2);
    EXPECT_EQ(size, 64);
    EXPECT_EQ(rows, 0);
}

TEST_F(AnalysisDriversTest, RefusedMemberFailsTheCaseWithItsHeading) {
    BeamJob job;
    job.loads = {{1, 1, 1000.0}};
    test::PutBeamJob(job);
    Document().block.AutoMemberProps = 0;
    BoxPacketDelete(MemberProps::Packet); // no property row: the assembly refuses the members
    int32_t error = -1;
    AnalysisDrive(1, error);
    EXPECT_EQ(error, 1);
    ASSERT_EQ(dialogs.errorReports.size(), 1u) << reportText();
    const std::string report = shownReport();
    EXPECT_NE(report.find("ASSOCIAZIONE DI CARICO NUMERO 1"), std::string::npos) << report;
    EXPECT_NE(report.find("Elemento della struttura non calcolabile"), std::string::npos);
    EXPECT_FALSE(exists(result::MinimaId(result::MemberForces, 1)));
}

// A case that fails is listed under its own heading, its message after it; the cases solved
// before it leave no heading.
TEST_F(AnalysisDriversTest, FailedCaseListsItsHeadingAndThenItsMessage) {
    struct Case {
        SpanLoad load;
        const char* heading;
        const char* other; // in the heading of a case solved before
    };
    const Case cases[] = {
        {{1, 1, 1e308}, "ASSOCIAZIONE DI CARICO NUMERO 1", ", carichi"},
        {{2, 2, 1e308},
         "ASSOCIAZIONE DI CARICO NUMERO 1, carichi asta 2",
         "ASSOCIAZIONE DI CARICO NUMERO 1, carichi asta 1"},
    };
    for (const Case& c : cases) {
        dialogs.errorReports.clear();
        BeamJob job;
        job.loads = {{1, 1, 1000.0}, {2, 1, 500.0}, c.load};
        test::PutBeamJob(job);
        int32_t error = -1;
        AnalysisDrive(1, error);
        EXPECT_EQ(error, 1);
        ASSERT_EQ(dialogs.errorReports.size(), 1u) << reportText();
        const std::string report = shownReport();
        const std::size_t heading = report.find(c.heading);
        const std::size_t message = report.find("Risultati del calcolo non numerici");
        ASSERT_NE(heading, std::string::npos) << report;
        ASSERT_NE(message, std::string::npos) << report;
        EXPECT_LT(heading, message) << report;
        EXPECT_EQ(report.find(c.other), std::string::npos) << report;
    }
}

TEST_F(AnalysisDriversTest, InputErrorIsShownUnderItsTitle) {
    BeamJob job;
    job.withConcrete = false;
    test::PutBeamJob(job);
    int32_t error = -1;
    CheckInput(-1, error);
    EXPECT_EQ(error, 1);
    // Without concrete the members have no modulus either: several findings, one report.
    ASSERT_EQ(dialogs.errorReports.size(), 1u);
    EXPECT_EQ(dialogs.errorReports[0].captionId, 18111);
    EXPECT_NE(shownReport().find("Grandezze materiale calcestruzzo non assegnato"),
              std::string::npos)
        << shownReport();
    EXPECT_NE(shownReport().find("Riscontrati"), std::string::npos);
    EXPECT_FATAL_STOP(CheckInput(12345, error), "*");
}

// Installed checks that report one finding each, so that a test sees which steps ran.
void barFinding(MessageList& list) {
    MessageListAdd(list, 14131, msg::Warning);
}
void lawFinding(MessageList& list) {
    MessageListAdd(list, 14132, msg::Warning);
}

TEST_F(AnalysisDriversTest, CheckInputRunsTheInstalledChecksOfItsSteps) {
    InstallTableCheck(tableid::Bars, barFinding);
    InstallTableCheck(tableid::MaterialLaws, lawFinding);
    test::PutBeamJob(BeamJob{});
    const auto shown = [&](int32_t mode) {
        dialogs.messageBoxes.clear();
        dialogs.errorReports.clear();
        int32_t error = -1;
        CheckInput(mode, error);
        EXPECT_EQ(error, 0);
        std::string text = shownReport();
        for (const auto& box : dialogs.messageBoxes) {
            text += box.text;
        }
        return text;
    };
    // Mode -1 leaves the bars out; mode 0 checks them; a table id checks that table only.
    EXPECT_EQ(shown(-1), "Grandezze materiale acciaio non assegnato");
    const std::string all = shown(0);
    EXPECT_NE(all.find("calcestruzzo"), std::string::npos) << all;
    EXPECT_NE(all.find("acciaio"), std::string::npos) << all;
    EXPECT_EQ(shown(tableid::Bars), "Grandezze materiale calcestruzzo non assegnato");

    // Uniform loads not entered, with no earlier error: nothing after that step runs.
    Document().block.UniformLoads = 1;
    Document().block.UniformLoadsAssigned = 0;
    dialogs.messageBoxes.clear();
    int32_t error = -1;
    CheckInput(-1, error);
    EXPECT_EQ(error, 1);
    ASSERT_EQ(dialogs.messageBoxes.size(), 1u);
    EXPECT_EQ(dialogs.messageBoxes[0].text, "Carichi uniformemente distribuiti non assegnati");
    InstallTableCheck(tableid::Bars, nullptr);
    InstallTableCheck(tableid::MaterialLaws, nullptr);
}

TEST(ShiftDiagram, WindowOfTheShiftDistance) {
    std::array<double, 81> diagram{}, distances{}, minima{}, maxima{};
    for (int32_t k = 1; k <= 81; ++k) {
        diagram[static_cast<std::size_t>(k - 1)] = k - 1;
    }
    ShiftDiagram(minima, maxima, diagram, distances, 80.0);
    EXPECT_EQ(minima, diagram);
    EXPECT_EQ(maxima, diagram);

    distances.fill(5.0);
    ShiftDiagram(minima, maxima, diagram, distances, 80.0);
    for (int32_t k = 1; k <= 81; ++k) {
        const auto s = static_cast<std::size_t>(k - 1);
        EXPECT_DOUBLE_EQ(maxima[s], std::min(k + 4, 80)) << k;
        EXPECT_DOUBLE_EQ(minima[s], std::max(k - 6, 0)) << k;
    }

    // A parabola peaks between stations: the window takes the station values inside it and
    // the interpolated ends; a distance that means nothing shifts nothing.
    std::array<double, 81> parabola{};
    for (int32_t k = 1; k <= 81; ++k) {
        const double x = (k - 1) * 0.1;
        parabola[static_cast<std::size_t>(k - 1)] = x * (8.0 - x);
    }
    distances.fill(0.25);
    distances[0] = NAN;
    distances[1] = -1.0;
    ShiftDiagram(minima, maxima, parabola, distances, 8.0);
    EXPECT_DOUBLE_EQ(maxima[0], parabola[0]);
    EXPECT_DOUBLE_EQ(maxima[1], parabola[1]);
    EXPECT_DOUBLE_EQ(maxima[38], parabola[40]); // x = 3.8: the peak at 4.0 lies inside
    // At x = 4.0 the window ends at 3.75 and 4.25, on the chords of their intervals.
    EXPECT_NEAR(minima[40], (3.7 * 4.3 + 3.8 * 4.2) / 2.0, 1e-12);
    EXPECT_NEAR(maxima[10], (1.2 * 6.8 + 1.3 * 6.7) / 2.0, 1e-12); // x = 1.0: up to 1.25
}

class StoredEnvelopes : public test::ModelStore {};

TEST_F(StoredEnvelopes, GuardMomentsReplaceTheMaximumOnlyWhereTheFlagIsOne) {
    // Two members with envelope blocks V = 10 m + s, M = 100 m + s; guard values 1000 + s.
    put(std::vector<MemberRecord>(2, MemberRecord{}));
    std::vector<double> minima(2 * 243), maxima(2 * 243);
    for (int32_t m = 1; m <= 2; ++m) {
        for (int32_t s = 0; s < 81; ++s) {
            const auto row = static_cast<std::size_t>(m - 1) * 243 + static_cast<std::size_t>(s);
            minima[row] = -(10.0 * m + s);
            maxima[row] = 10.0 * m + s;
            minima[row + 162] = -(100.0 * m + s);
            maxima[row + 162] = 100.0 * m + s;
        }
    }
    const auto putBlock = [](int32_t id, const std::vector<double>& v) {
        BoxPacketPut(v.data(), static_cast<int32_t>(v.size() * 8), 2, id, 0);
    };
    putBlock(result::EnvelopeMinimaId(result::MemberForces), minima);
    putBlock(result::EnvelopeMaximaId(result::MemberForces), maxima);
    BoxPacketAlloc(2 * StationCheck::PerMember * sizeof(StationCheck), 2, StationCheck::Packet, 0);
    StoreMomentEnvelope(StoredStationChecks());
    StoreShearEnvelope(StoredStationChecks());
    StationChecks records = StoredStationChecks();
    ASSERT_EQ(records.size(), 162u);
    StationCheck r = records[StationCheckIndex(2, 5) - 1];
    EXPECT_EQ(r.momentMin, -204.0);
    EXPECT_EQ(r.momentMax, 204.0);
    EXPECT_EQ(r.shearMin, -24.0);
    EXPECT_EQ(r.shearMax, 24.0);

    BoxPacketAlloc(2 * GuardBlock::MemberBytes, 2, result::GuardEnvelopeId, 0);
    GuardBlock guard = GuardBlock::Stored(result::GuardEnvelopeId);
    std::array<double, 81> values{};
    for (std::size_t s = 0; s < 81; ++s) {
        values[s] = 1000.0 + static_cast<double>(s);
    }
    guard.setFlag(1, 1);
    guard.setDiagram(1, values);
    guard.setFlag(2, 2);
    guard.setDiagram(2, values);
    StoreMomentEnvelope(StoredStationChecks());
    records = StoredStationChecks();
    r = records[StationCheckIndex(1, 5) - 1];
    EXPECT_EQ(r.momentMax, 1004.0);
    EXPECT_EQ(r.momentMin, -104.0);
    r = records[StationCheckIndex(2, 5) - 1];
    EXPECT_EQ(r.momentMax, 204.0);
}

class AssociationGetters : public test::ModelStore {};

TEST_F(AssociationGetters, StoredRowsAndTheUniformLoadsMode) {
    put(std::vector<LoadConditionRecord>(3, LoadConditionRecord{}));
    const std::vector<std::byte> variable =
        test::AssociationRows({{0.1, 0.2, 0.3}, {1.1, 1.2, 1.3}}, 3);
    BoxPacketPut(variable.data(), static_cast<int32_t>(variable.size()), 2,
                 association::VariablePacket, 0);
    const std::vector<std::byte> permanent = test::AssociationRows({{1.0, 0.0, 0.5}}, 3);
    BoxPacketPut(permanent.data(), static_cast<int32_t>(permanent.size()), 1,
                 association::PermanentPacket, 0);
    std::array<double, 128> rows;
    rows.fill(9.0);
    int32_t count = -1;
    GetCoefCACV(rows.data(), count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ((std::vector<double>(rows.begin(), rows.begin() + 16)),
              (std::vector<double>{0.1, 0.2, 0.3, 0, 0, 0, 0, 0, 1.1, 1.2, 1.3, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(std::all_of(rows.begin() + 16, rows.end(), [](double v) { return v == 0.0; }));
    std::array<double, 8> row;
    row.fill(9.0);
    GetCoefCACP(row.data(), count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(row, (std::array<double, 8>{1.0, 0.0, 0.5, 0, 0, 0, 0, 0}));

    // A row count the bytes cannot hold gives only the rows they hold.
    BoxPacketPut(variable.data(), static_cast<int32_t>(variable.size()), 5,
                 association::VariablePacket, 0);
    GetCoefCACV(rows.data(), count);
    EXPECT_EQ(count, 2);
    // The counts the combinations are built on say the same.
    GetNumCACV(count);
    EXPECT_EQ(count, 2);
    BoxPacketPut(permanent.data(), static_cast<int32_t>(permanent.size()), 3,
                 association::PermanentPacket, 0);
    GetNumCACP(count);
    EXPECT_EQ(count, 1);
    GetCoefCACP(row.data(), count);
    EXPECT_EQ(count, 1);

    DocumentBlock& block = Document().block;
    block.UniformLoads = 1;
    block.PartialCoefficients[0] = 1.1;
    block.PartialCoefficients[3] = 1.5;
    struct Case {
        int32_t method;
        double permanent;
        double variable;
    };
    for (const Case c : {Case{1, 1.0, 1.0}, Case{2, 1.1, 1.5}, Case{3, 0.0, 0.0}}) {
        block.CalcMethod = c.method;
        GetCoefCACV(rows.data(), count);
        EXPECT_EQ(count, 1);
        EXPECT_EQ(rows[0], 0.0);
        EXPECT_EQ(rows[1], c.variable);
        EXPECT_EQ(rows[2], 0.0);
        EXPECT_EQ(rows[8], 0.0);
        GetCoefCACP(row.data(), count);
        EXPECT_EQ(count, 1);
        EXPECT_EQ(row[0], c.permanent);
        EXPECT_EQ(row[1], 0.0);
        GetNumCACV(count);
        EXPECT_EQ(count, 1);
        GetNumCACP(count);
        EXPECT_EQ(count, 1);
    }
}

} // namespace
} // namespace ruv
