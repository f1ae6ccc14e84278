// The solution of one case: the whole chain against the two-span beam, a model whose every
// DOF is fixed, and the failures of the solver with their messages and untouched blocks.
#include "analysis/CaseSolution.h"
#include "analysis/CaseResults.h"
#include "analysis/CombinedLoads.h"
#include "analysis/ResultBlocks.h"
#include "tests/analysis/CaseFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ruv {
namespace {

using test::Beam;
using test::clamped;
using test::pinned;
using test::restraint;
using test::table;

constexpr int32_t F = NodeRestraint::Free;
constexpr int32_t X = NodeRestraint::Fixed;

class CaseSolutionTest : public test::CaseStore {
protected:
    // Numbering and profile as the driver forms them, the case blocks zeroed, then one
    // solution with arrays of the profile's sizes.
    int32_t solveCase(const LoadCoefficients& coefficients) {
        int32_t nonEmpty = 0;
        CombineLoads(coefficients, combined::AllRows, combined::AllRows, nonEmpty);
        const test::FormedProfile formed = formProfile();
        Document().equationCount = formed.neq;
        Document().bandWidth = formed.bandWidth;
        AllocResultBlocks();
        ResetCaseBlocks();
        std::vector<double> profile(static_cast<std::size_t>(formed.addresses.back()), 0.0);
        std::vector<double> rhs(static_cast<std::size_t>(formed.neq), 0.0);
        int32_t error = -1;
        SolveCombination(profile, rhs, error);
        return error;
    }
    static double moment(int32_t member, int32_t station) {
        return table<double>(result::MemberForces)[static_cast<std::size_t>(member - 1) * 243 +
                                                   162 + static_cast<std::size_t>(station - 1)];
    }
    static bool allZero(int32_t id) {
        for (double v : table<double>(id)) {
            if (v != 0.0) {
                return false;
            }
        }
        return true;
    }
};

TEST_F(CaseSolutionTest, TwoEqualSpansThroughTheWholeChain) {
    const double L = 6.0;
    const double q = 15000.0;
    Beam beam;
    beam.spans = {L, L};
    beam.restraints = {pinned(1), pinned(2), pinned(3)};
    putBeam(beam);
    putConditions(1);
    putLoads<MemberLoadRow>(1, {uniformY(1, L, q), uniformY(2, L, q)});
    EXPECT_EQ(solveCase({1.0}), 0);
    EXPECT_TRUE(dialogs.messageBoxes.empty());
    EXPECT_NEAR(moment(1, 81), -q * L * L / 8, 1e-9 * q * L * L);
    EXPECT_NEAR(moment(2, 1), -q * L * L / 8, 1e-9 * q * L * L);
    NodeReactions();
    const std::vector<double> reactions = table<double>(result::NodeReactions);
    EXPECT_NEAR(reactions[0], 3 * q * L / 8, 1e-9 * q * L);
    EXPECT_NEAR(reactions[3], 5 * q * L / 4, 1e-9 * q * L);
    EXPECT_NEAR(reactions[6], 3 * q * L / 8, 1e-9 * q * L);
}

// Nothing to solve: the results still come, the member with both ends fixed carries its
// fixed-end moments -qL^2/12 and qL^2/24 at mid-span.
TEST_F(CaseSolutionTest, EveryDofFixedStillGivesTheResults) {
    const double L = 4.0;
    const double q = 9000.0;
    Beam beam;
    beam.spans = {L};
    beam.restraints = {clamped(1), clamped(2)};
    putBeam(beam);
    putConditions(1);
    putLoads<MemberLoadRow>(1, {uniformY(1, L, q)});
    EXPECT_EQ(solveCase({1.0}), 0);
    EXPECT_TRUE(allZero(result::NodeDisplacements));
    EXPECT_NEAR(moment(1, 1), -q * L * L / 12, 1e-9 * q * L * L);
    EXPECT_NEAR(moment(1, 41), q * L * L / 24, 1e-9 * q * L * L);
    EXPECT_NEAR(moment(1, 81), -q * L * L / 12, 1e-9 * q * L * L);
}

TEST_F(CaseSolutionTest, FailuresShowTheirEquationAndWriteNoResult) {
    struct Case {
        const char* name;
        double springKy; // on every node; only free deflections feel it
        double E;
        double nodeLoad;
        std::vector<NodeRestraint> restraints;
        int32_t error;
        std::string text;
    };
    const Case cases[] = {
        // The tip deflection of a cantilever on a spring of large negative stiffness.
        {"negative given diagonal",
         -1.0e12,
         30.0e9,
         1000.0,
         {clamped(1), restraint(2, F, X, F)},
         1,
         "Assegnato termine negativo o nullo sulla diagonale principale: equazione 1"},
        // A bar pinned at one end and free at the other turns about the pin: with EJ = 1 and
        // L = 1 the last pivot is 4 - 1 - 3 = 0 exactly.
        {"mechanism",
         0.0,
         1.0,
         1.0,
         {pinned(1), restraint(2, F, X, F)},
         2,
         "Calcolato termine negativo o nullo sulla diagonale principale: equazione 3"},
        // A load that is not a finite number once combined: the message of the values.
        {"infinite load",
         0.0,
         30.0e9,
         1.0e308,
         {clamped(1), restraint(2, F, X, F)},
         3,
         "Risultati del calcolo non numerici: controllare i dati della struttura e dei carichi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxPacketListFree(TheStore());
        BoxPacketListInit(TheStore());
        dialogs.messageBoxes.clear();
        Beam beam;
        beam.spans = {1.0};
        beam.restraints = c.restraints;
        beam.springKy = c.springKy;
        beam.E = c.E;
        if (c.E == 1.0) {
            beam.J = 1.0;
            beam.A = 1.0;
            beam.G = 1.0;
        }
        putBeam(beam);
        putConditions(1);
        putLoads<NodeLoadRow>(1, {{2, c.nodeLoad, 0.0, 0.0}});
        EXPECT_EQ(solveCase({10.0}), c.error);
        ASSERT_EQ(dialogs.messageBoxes.size(), 1u);
        EXPECT_NE(dialogs.messageBoxes[0].text.find(c.text), std::string::npos)
            << dialogs.messageBoxes[0].text;
        EXPECT_TRUE(allZero(result::NodeDisplacements));
        EXPECT_TRUE(allZero(result::MemberForces));
    }
}

} // namespace
} // namespace ruv
