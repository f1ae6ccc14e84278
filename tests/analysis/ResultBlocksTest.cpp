// The result blocks: their ids against the store's id set, sizes by the model's row counts,
// the folding of cases into the minima and maxima of a combination, the envelopes, and the
// stops on blocks that do not hold what their kind says.
#include "analysis/ResultBlocks.h"

#include "analysis/CaseResults.h"

#include "tests/analysis/ResultStoreFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace ruv {
namespace {

using test::ResultStore;

// Collects the ids that the id functions can form for the listed kinds, checks each against the
// store's two predicates, then sorts a copy so that equal ids become neighbours. A transient id is
// one the store accepts as legal but does not count as persisted, so both predicates are asked.
TEST(ResultBlockIds, EveryFamilyIsATransientIdOfTheStoreAndFamiliesDoNotMeet) {
    std::vector<int32_t> ids;
    for (const ResultBlock& kind : ResultBlocks) {
        ids.push_back(kind.base);
        // Combinations are numbered from 1 and the upper limit is included, so the ids at both
        // ends of each family take part in the comparison.
        for (int32_t i = 1; i <= result::MaxCombinations; ++i) {
            ids.push_back(result::MinimaId(kind.base, i));
            ids.push_back(result::MaximaId(kind.base, i));
        }
        ids.push_back(result::EnvelopeMinimaId(kind.base));
        ids.push_back(result::EnvelopeMaximaId(kind.base));
    }
    for (int32_t i = 1; i <= result::MaxCombinations; ++i) {
        ids.push_back(result::GuardCombinationId(i));
    }
    ids.push_back(result::GuardEnvelopeId);
    for (int32_t id : ids) {
        EXPECT_TRUE(IsLegalPacketId(id)) << id;
        EXPECT_FALSE(IsPersistedPacketId(id)) << id;
    }
    std::vector<int32_t> sorted = ids;
    // adjacent_find sees only neighbouring equals, so without the sort a clash between, say, an
    // envelope id of one kind and a guard id would go unnoticed. Reaching end() means that no pair
    // is equal.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end())
        << "two blocks share an id";

    // These literals pin the numbering itself, which the loop above cannot do: it would pass for
    // any disjoint scheme. By them minima 1 lies 101 above the base 9001000, maxima 16 lies 216
    // above 10201000, and the two envelopes lie 301 and 302 above their bases.
    EXPECT_EQ(result::MinimaId(result::NodeReactions, 1), 9001101);
    EXPECT_EQ(result::MaximaId(result::MemberForces, 16), 10201216);
    EXPECT_EQ(result::EnvelopeMaximaId(result::MemberForces), 10201302);
    EXPECT_EQ(result::EnvelopeMinimaId(result::MemberDeformations), 10204301);
    EXPECT_EQ(result::GuardCombinationId(1), 10201401);
    EXPECT_EQ(result::GuardEnvelopeId, 10201501);
}

// The sizes follow from rows times doubles per row. Three nodes or supports of 3 values give 3 * 3
// * 8 = 72 bytes; two members of 3 * 81 = 243 values give 2 * 243 * 8 = 3888; two members of 2 *
// 81 = 162 deformations give 2592.
TEST_F(ResultStore, TwoSpanBeamGivesTheBlockSizesOfEachKind) {
    putModel(3, 3, 2);
    AllocResultBlocks();
    struct Expected {
        int32_t id;
        int32_t bytes;
        int32_t rows;
    } const expected[] = {
        {9001000, 72, 3},    {9002000, 72, 3},    {10001000, 72, 3},   {10002000, 72, 3},
        {10201000, 3888, 2}, {10202000, 3888, 2}, {10204000, 2592, 2},
    };
    for (const Expected& e : expected) {
        EXPECT_EQ(sizeOf(e.id), e.bytes) << e.id;
        EXPECT_EQ(rowsOf(e.id), e.rows) << e.id;
        // A new block must read as zeros because cases are folded by adding: a leftover value
        // would enter the minima or maxima as if it had been solved.
        const std::vector<double> v = values(e.id);
        EXPECT_TRUE(std::all_of(v.begin(), v.end(), [](double x) { return x == 0.0; })) << e.id;
    }
    int32_t size = 0, attribute1 = 0, attribute2 = 0;
    // The document keeps a direct pointer to the node displacements. It has to be the address the
    // store now holds for that block, or look-ups through it would read another piece of memory.
    EXPECT_EQ(Document().nodeDisplacementData,
              BoxPacketControl(size, attribute1, result::NodeDisplacements, attribute2));
}

// With no elastic supports the two spring kinds have zero rows. They must be left out altogether
// rather than stored as empty blocks, and the later stages must accept their absence without
// stopping.
TEST_F(ResultStore, KindWithoutRowsHasNoBlock) {
    putModel(2, 0, 1);
    AllocResultBlocks();
    EXPECT_FALSE(exists(result::SpringForces));
    EXPECT_FALSE(exists(result::SpringDisplacements));
    EXPECT_TRUE(exists(result::MemberForces));
    // The fold and the envelopes skip the kind as well.
    putCombinations(1);
    // Mode 2 copies the case as a whole into combination 1, which gives the envelopes a
    // combination to work from for the kinds that do have rows.
    StoreCaseResults(2, 1);
    BuildEnvelopes();
    EXPECT_FALSE(exists(result::MinimaId(result::SpringForces, 1)));
    EXPECT_FALSE(exists(result::EnvelopeMaximaId(result::SpringForces)));
    EXPECT_TRUE(exists(result::EnvelopeMaximaId(result::MemberForces)));
}

TEST_F(ResultStore, EachCaseStartsFromZeroBlocks) {
    putModel(2, 2, 1);
    AllocResultBlocks();
    for (const ResultBlock& kind : ResultBlocks) {
        // One nonzero value per kind is enough to tell a reset from a call that leaves the block
        // alone, since the check below wants all values to be exactly 0.
        StoredResultValues(kind.base)[0] = 5.0;
    }
    ResetCaseBlocks();
    for (const ResultBlock& kind : ResultBlocks) {
        const std::vector<double> v = values(kind.base);
        EXPECT_TRUE(std::all_of(v.begin(), v.end(), [](double x) { return x == 0.0; }))
            << kind.base;
    }
    // The pointer kept in the document must still agree with the block after the reset, whether or
    // not the reset moved the block.
    EXPECT_EQ(Document().nodeDisplacementData,
              reinterpret_cast<std::byte*>(StoredResultValues(result::NodeDisplacements).data()));
}

// The fold adds; it does not take a minimum. In the first row -3 turns a minimum of 5 into 2 and
// leaves the maximum at 5, where taking the smaller of the two would have given -3. A zero changes
// neither side.
TEST(ResultFold, AccumulateSignedAddsEachValueOnlyToTheSideOfItsSign) {
    struct Case {
        double v, min, max, expectedMin, expectedMax;
    } const cases[] = {
        {-3.0, 5.0, 5.0, 2.0, 5.0},
        {0.0, 5.0, 5.0, 5.0, 5.0},
        {4.0, -1.0, 2.0, -1.0, 6.0},
        {-0.5, -1.0, -1.0, -1.5, -1.0},
    };
    std::vector<double> v, minima, maxima;
    for (const Case& c : cases) {
        v.push_back(c.v);
        minima.push_back(c.min);
        maxima.push_back(c.max);
    }
    // The four values are passed as one row of two components with two stations each, so the flat
    // index k runs through them in the order in which the cases are listed.
    AccumulateSigned(v.data(), minima.data(), maxima.data(), 1, 2, 2);
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        EXPECT_EQ(minima[k], cases[k].expectedMin) << k;
        EXPECT_EQ(maxima[k], cases[k].expectedMax) << k;
    }
}

TEST(ResultFold, EnvelopeKeepsTheExtremesOfTheCombinations) {
    // Maxima 4 and 7 give 7; minima -2 and -9 give -9; and the other way round.
    std::vector<double> envelopeMinima = {-2.0, -9.0};
    std::vector<double> envelopeMaxima = {4.0, 7.0};
    const std::vector<double> minima = {-9.0, -2.0};
    const std::vector<double> maxima = {7.0, 4.0};
    // The envelope arrays are input and output at once. Element 0 is replaced by the combination
    // (-2 becomes -9, 4 becomes 7), while element 1 already holds the extremes -9 and 7 and has to
    // survive the weaker -2 and 4.
    EnvelopeMinMax(minima.data(), maxima.data(), envelopeMinima.data(), envelopeMaxima.data(), 2, 1,
                   1);
    EXPECT_EQ(envelopeMinima, (std::vector<double>{-9.0, -9.0}));
    EXPECT_EQ(envelopeMaxima, (std::vector<double>{7.0, 7.0}));
}

// A recognisable case value of every element: negative, zero and positive in turn.
double caseValue(std::size_t k, int32_t caseNumber) {
    // This equals caseNumber * (k % 5 - 1.75). Case 1 runs through -1.75, -0.75, 0.25, 1.25, 2.25
    // and case -2 through 3.5, 1.5, -0.5, -2.5, -4.5. Multiples of a quarter of this size add
    // without rounding, which lets the tests compare sums with EXPECT_EQ.
    return static_cast<double>(static_cast<int32_t>(k % 5) - 2) * caseNumber + 0.25 * caseNumber;
}

void fillCase(int32_t caseNumber) {
    for (const ResultBlock& kind : ResultBlocks) {
        // The span points into the stored block, so writing through it changes the case in place.
        // The blocks must have been allocated for the current model beforehand.
        const std::span<double> v = StoredResultValues(kind.base);
        for (std::size_t k = 0; k < v.size(); ++k) {
            v[k] = caseValue(k, caseNumber);
        }
    }
}

// Mode 2 starts the combination by writing the case to both minima and maxima; mode 3 then adds
// each later case by sign. The order matters, because mode 3 needs the blocks that mode 2 creates.
TEST_F(ResultStore, WholeCaseIsCopiedAndPartialCasesAreAddedBySign) {
    putModel(3, 3, 2);
    AllocResultBlocks();
    fillCase(1);
    StoreCaseResults(2, 3);
    ResetCaseBlocks();
    fillCase(-2);
    StoreCaseResults(3, 3);
    ResetCaseBlocks();
    fillCase(3);
    StoreCaseResults(3, 3);
    for (const ResultBlock& kind : ResultBlocks) {
        const std::vector<double> minima = values(result::MinimaId(kind.base, 3));
        const std::vector<double> maxima = values(result::MaximaId(kind.base, 3));
        // The loop below indexes by this size, so a wrong size ends the test here. Block sizes are
        // in bytes and a value takes 8 of them.
        ASSERT_EQ(minima.size(), static_cast<std::size_t>(ResultBlockBytes(kind) / 8));
        EXPECT_EQ(rowsOf(result::MinimaId(kind.base, 3)), ResultBlockRowCount(kind));
        for (std::size_t k = 0; k < minima.size(); ++k) {
            // Both sides start from the whole case, whatever its sign. For k = 0 that is -1.75;
            // the partial cases give 3.5 and -5.25, so low ends at -1.75 - 5.25 = -7 and high at
            // -1.75 + 3.5 = 1.75.
            double low = caseValue(k, 1), high = caseValue(k, 1);
            for (int32_t part : {-2, 3}) {
                low += std::min(caseValue(k, part), 0.0);
                high += std::max(caseValue(k, part), 0.0);
            }
            EXPECT_EQ(minima[k], low) << kind.base << " " << k;
            EXPECT_EQ(maxima[k], high) << kind.base << " " << k;
        }
    }
    // Another mode leaves everything as it is.
    const std::vector<double> before = values(result::MaximaId(result::MemberForces, 3));
    // Modes 1 and 4 sit on either side of the two folding modes and must return without a stop and
    // without touching the combination.
    StoreCaseResults(1, 3);
    StoreCaseResults(4, 3);
    EXPECT_EQ(values(result::MaximaId(result::MemberForces, 3)), before);
}

// Combination numbers run from 1 to MaxCombinations, so 0 and the number just above the limit are
// the nearest ones to refuse.
TEST_F(ResultStore, FoldRefusesCombinationsOutsideTheFamilyAndMissingBlocks) {
    putModel(2, 2, 1);
    AllocResultBlocks();
    EXPECT_FATAL_STOP(StoreCaseResults(2, 0), "StoreCaseResults");
    EXPECT_FATAL_STOP(StoreCaseResults(3, result::MaxCombinations + 1), "StoreCaseResults");
    // A partial case with no whole case before it has nothing to add to.
    EXPECT_FATAL_STOP(StoreCaseResults(3, 1), "StoreCaseResults");
    // Blocks of a model that changed size since they were allocated.
    StoreCaseResults(2, 1);
    putModel(3, 2, 1);
    EXPECT_FATAL_STOP(StoreCaseResults(3, 1), "StoreCaseResults");
}

// The kinds that an open member fold leaves to StoreCaseResults.
bool foldedByStoreCaseResults(const ResultBlock& kind) {
    // The two kinds left out are the ones an open fold does not leave to StoreCaseResults. No
    // member solution runs in the test below, so their combination blocks would not be comparable
    // between the two passes.
    return kind.base != result::MemberDisplacements && kind.base != result::MemberDeformations;
}

// A case judged while a member fold is open is folded by CaseResultsFinite in the same pass:
// the answer is the one without the scope, and StoreCaseResults does not add the case again.
TEST_F(ResultStore, CaseJudgedUnderAnOpenFoldIsJudgedAsWithoutAndFoldedOnce) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Spoil {
        int32_t base; // 0: none
        // An index into the flat values of the block. With three supports, 8 is the last spring
        // value; with two members, 485 is the last of 486 member force values, and 81 + 40 is
        // station 40 of the first member's second component.
        std::size_t at;
        // Finite odd values are mixed in on purpose: 1e-320 is a denormal and -0.0 a signed zero,
        // and neither may be judged as not finite.
        double value;
    } const spoils[] = {{0, 0, 0.0},
                        {result::NodeReactions, 1, nan},
                        {result::NodeDisplacements, 0, 1e-320},
                        {result::SpringForces, 8, -inf},
                        {result::SpringDisplacements, 4, inf},
                        {result::MemberForces, 0, -0.0},
                        {result::MemberForces, 81 + 40, nan}, // an axial component of zeros
                        {result::MemberForces, 485, inf}};
    putModel(3, 3, 2);
    AllocResultBlocks();
    for (const Spoil& spoil : spoils) {
        std::vector<double> combination[2];
        bool finite[2] = {};
        // The same case is folded twice into combination 1, first without a scope and then with
        // one. The mode 2 call at the start of each pass overwrites the combination, so nothing
        // carries over from the pass before.
        for (int32_t direct = 0; direct < 2; ++direct) {
            fillCase(1);
            StoreCaseResults(2, 1);
            ResetCaseBlocks();
            fillCase(-2);
            for (const ResultBlock& kind : ResultBlocks) {
                // Rows of zeros of both signs, passed over by the fold.
                if (kind.base == result::MemberForces) {
                    const std::span<double> v = StoredResultValues(kind.base);
                    for (std::size_t k = 81; k < 162; ++k) {
                        v[k] = k % 2 ? -0.0 : 0.0;
                    }
                }
            }
            if (spoil.base != 0) {
                // The spoiling comes after the zero rows are written. Done earlier, the value at
                // 81 + 40 would be overwritten by a zero and that spoil would test nothing.
                StoredResultValues(spoil.base)[spoil.at] = spoil.value;
            }
            // The optional lets one body serve both passes. The scope, when opened, stays alive
            // over the judging and the storing and ends with the pass.
            std::optional<DirectMemberFold> fold;
            if (direct == 1) {
                fold.emplace(1);
            }
            finite[direct] = CaseResultsFinite();
            // The call is made in both passes. Under an open fold the case has already been added
            // while it was judged, so adding here again would double its share and the comparison
            // below would fail.
            StoreCaseResults(3, 1);
            for (const ResultBlock& kind : ResultBlocks) {
                if (!foldedByStoreCaseResults(kind)) {
                    continue;
                }
                for (const int32_t id :
                     {result::MinimaId(kind.base, 1), result::MaximaId(kind.base, 1)}) {
                    const std::vector<double> v = values(id);
                    combination[direct].insert(combination[direct].end(), v.begin(), v.end());
                }
            }
        }
        EXPECT_EQ(finite[0], spoil.base == 0 || std::isfinite(spoil.value)) << spoil.base;
        EXPECT_EQ(finite[1], finite[0]) << spoil.base;
        ASSERT_EQ(combination[1].size(), combination[0].size());
        // The comparison is by bytes because == would treat -0.0 and 0.0 as equal and a NaN as
        // different from itself.
        EXPECT_EQ(std::memcmp(combination[1].data(), combination[0].data(),
                              combination[0].size() * sizeof(double)),
                  0)
            << spoil.base;
    }
}

// Without the combination's blocks, or with a kind of no rows, the case is left whole to
// StoreCaseResults; a block left from a model with such rows is still judged.
TEST_F(ResultStore, OpenFoldLeavesACaseItCannotFoldWholeAsItWas) {
    putModel(2, 0, 1);
    AllocResultBlocks();
    fillCase(1);
    {
        const DirectMemberFold fold(1);
        EXPECT_TRUE(CaseResultsFinite());
        EXPECT_FALSE(fold.caseBlocksFolded());
        EXPECT_FATAL_STOP(StoreCaseResults(3, 1), "StoreCaseResults");
    }
    // Called after the inner scope has ended, so the whole case creates combination 1 by the
    // ordinary path. The second scope needs these blocks to fold into.
    StoreCaseResults(2, 1);
    const std::vector<double> spoiled(3, std::numeric_limits<double>::quiet_NaN());
    // One row of three NaN is put under a kind that has zero rows in the model. The answer must be
    // false on account of this block, while the fold of the other kinds still takes place.
    putValues(result::SpringForces, spoiled, 1);
    {
        const DirectMemberFold fold(1);
        EXPECT_FALSE(CaseResultsFinite());
        EXPECT_TRUE(fold.caseBlocksFolded());
    }
}

// The saved case put straight into a combination is the copy of its base blocks, which stay
// as they are.
TEST_F(ResultStore, SavedCaseGoesIntoTheCombinationAsTheCopyOfItsBlocks) {
    putModel(3, 3, 2);
    AllocResultBlocks();
    fillCase(1);
    // The values are taken at this moment. The later fillCase(-2) changes the base blocks, so
    // finding case 1 in combination 2 proves that the saved copy was used and not the current
    // blocks.
    const SavedCase saved = SaveCaseBlocks();
    StoreCaseResults(2, 1);
    fillCase(-2);
    StoreSavedCase(saved, 2);
    for (const ResultBlock& kind : ResultBlocks) {
        // Combination 1 was filled from the same case by the ordinary mode 2 path and serves as
        // the expected value for combination 2.
        EXPECT_EQ(values(result::MinimaId(kind.base, 2)), values(result::MinimaId(kind.base, 1)));
        EXPECT_EQ(values(result::MaximaId(kind.base, 2)), values(result::MaximaId(kind.base, 1)));
        EXPECT_EQ(rowsOf(result::MaximaId(kind.base, 2)), ResultBlockRowCount(kind));
        const std::vector<double> caseValues = values(kind.base);
        for (std::size_t k = 0; k < caseValues.size(); ++k) {
            EXPECT_EQ(caseValues[k], caseValue(k, -2)) << kind.base << " " << k;
        }
    }
    EXPECT_TRUE(SavedCaseFits(saved));
    // The saved path reports its stop under the name of StoreCaseResults, for a combination number
    // out of range as well as for sizes that do not agree.
    EXPECT_FATAL_STOP(StoreSavedCase(saved, 0), "StoreCaseResults");
    // Blocks of another size than saved, or a model grown under blocks of the saved size.
    putModel(4, 3, 2);
    // Here the blocks still have the saved size, but the model has four nodes instead of three.
    // After the allocation below it is the other way round: blocks and model agree and the saved
    // case is too small.
    EXPECT_FATAL_STOP(StoreSavedCase(saved, 2), "StoreCaseResults");
    AllocResultBlocks();
    EXPECT_FALSE(SavedCaseFits(saved));
    EXPECT_FATAL_STOP(StoreSavedCase(saved, 2), "StoreCaseResults");
}

// Writes combinations straight into the store without any solved case, so that the envelopes can
// be checked against closed formulas. The model tables must be put first, since the block sizes
// are derived from their row counts.
class Envelopes : public ResultStore {
protected:
    // Combination i holds minima -i*k' and maxima +i*k' shifted so that the extremes fall
    // on different combinations at different elements.
    static double low(int32_t i, std::size_t k) {
        // At k = 0 combinations 1 to 3 give -1.5, -3 and -4.5, so the third is lowest; at k = 1
        // they give -2.5, -4 and -1.5, so the second is. An envelope that took one combination as
        // a whole would fail.
        return -static_cast<double>((static_cast<int32_t>(k) + i) % 4) - 0.5 * i;
    }
    static double high(int32_t i, std::size_t k) {
        // At k = 0 combinations 1 to 3 give 1.5, 3 and 4.5; at k = 1 they give 4.5, 1 and 2.5, so
        // the highest value moves from the third combination to the first.
        return static_cast<double>((static_cast<int32_t>(k) * 3 + i) % 5) + 0.5 * i;
    }
    static void putCombination(int32_t i) {
        for (const ResultBlock& kind : ResultBlocks) {
            std::vector<double> minima(static_cast<std::size_t>(ResultBlockBytes(kind) / 8));
            std::vector<double> maxima(minima.size());
            for (std::size_t k = 0; k < minima.size(); ++k) {
                minima[k] = low(i, k);
                maxima[k] = high(i, k);
            }
            putValues(result::MinimaId(kind.base, i), minima, ResultBlockRowCount(kind));
            putValues(result::MaximaId(kind.base, i), maxima, ResultBlockRowCount(kind));
        }
    }
};

// With a single combination there is nothing to compare with, so the envelope must equal it
// exactly. A start from zero instead would lift minima or lower maxima wherever a combination
// stays on one side of zero.
TEST_F(Envelopes, OneCombinationIsCopiedExactly) {
    putModel(3, 3, 2);
    putCombinations(1);
    putCombination(1);
    BuildEnvelopes();
    for (const ResultBlock& kind : ResultBlocks) {
        EXPECT_EQ(values(result::EnvelopeMinimaId(kind.base)),
                  values(result::MinimaId(kind.base, 1)));
        EXPECT_EQ(values(result::EnvelopeMaximaId(kind.base)),
                  values(result::MaximaId(kind.base, 1)));
        EXPECT_EQ(rowsOf(result::EnvelopeMaximaId(kind.base)), ResultBlockRowCount(kind));
    }
}

TEST_F(Envelopes, BlocksOfHigherCombinationsLeftByAnEarlierAnalysisAreIgnored) {
    putModel(3, 3, 2);
    for (int32_t i = 1; i <= 5; ++i) {
        putCombination(i);
    }
    // Combinations 4 and 5 of the earlier analysis hold values beyond every other one.
    for (int32_t i : {4, 5}) {
        for (const ResultBlock& kind : ResultBlocks) {
            // The loop variable is a reference into the stored span, so the assignment changes the
            // block itself.
            for (double& v : StoredResultValues(result::MinimaId(kind.base, i))) {
                v = -1e9;
            }
            for (double& v : StoredResultValues(result::MaximaId(kind.base, i))) {
                v = 1e9;
            }
        }
    }
    // The number of rows in the association table, not the presence of blocks, decides how many
    // combinations count. Had combination 4 or 5 been read, the envelopes would show -1e9 and 1e9.
    putCombinations(3);
    BuildEnvelopes();
    for (const ResultBlock& kind : ResultBlocks) {
        // Building the envelopes ignores the surplus blocks but does not delete them.
        EXPECT_TRUE(exists(result::MinimaId(kind.base, 4)));
        EXPECT_TRUE(exists(result::MaximaId(kind.base, 5)));
        const std::vector<double> minima = values(result::EnvelopeMinimaId(kind.base));
        const std::vector<double> maxima = values(result::EnvelopeMaximaId(kind.base));
        for (std::size_t k = 0; k < minima.size(); ++k) {
            EXPECT_EQ(minima[k], std::min({low(1, k), low(2, k), low(3, k)})) << k;
            EXPECT_EQ(maxima[k], std::max({high(1, k), high(2, k), high(3, k)})) << k;
        }
    }
}

// A stored combination alone is not enough: without associations and without uniform loads the
// number of combinations is 0 and no envelope is formed. The uniform loads setting then makes it
// one.
TEST_F(Envelopes, NoCombinationFormsNothingAndUniformLoadsFormOne) {
    putModel(2, 2, 1);
    putCombination(1);
    BuildEnvelopes(); // no variable associations
    EXPECT_FALSE(exists(result::EnvelopeMinimaId(result::MemberForces)));
    Document().block.UniformLoads = 1; // one combination without any association packet
    BuildEnvelopes();
    EXPECT_EQ(values(result::EnvelopeMaximaId(result::MemberForces)),
              values(result::MaximaId(result::MemberForces, 1)));
}

// The table announces two combinations and only the first has blocks. The build must stop rather
// than form an envelope that silently leaves one combination out.
TEST_F(Envelopes, MissingCombinationStops) {
    putModel(2, 2, 1);
    putCombinations(2);
    putCombination(1);
    EXPECT_FATAL_STOP(BuildEnvelopes(), "BuildEnvelopes");
}

TEST_F(ResultStore, SingleKindCopiesBetweenTheBaseAndAnotherBlockOfItsFamily) {
    putModel(3, 3, 2);
    AllocResultBlocks();
    fillCase(7);
    const std::vector<double> solved = values(result::NodeDisplacements);

    // Mode 7 forms a block of zeros in the size of the base at base + offset, mode 2 copies the
    // base into it, and mode 1 copies it back. For three nodes the size is 9 doubles, or 72 bytes.
    MemoryRuv_UTL_Sub(result::NodeDisplacements, 7, 50);
    EXPECT_EQ(sizeOf(result::NodeDisplacements + 50), 72);
    EXPECT_EQ(values(result::NodeDisplacements + 50), std::vector<double>(9, 0.0));
    MemoryRuv_UTL_Sub(result::NodeDisplacements, 2, 50);
    EXPECT_EQ(values(result::NodeDisplacements + 50), solved);

    // The base is cleared first, so that finding the solved values afterwards can only come from
    // the copy back.
    ResetCaseBlocks();
    MemoryRuv_UTL_Sub(result::NodeDisplacements, 1, 50);
    EXPECT_EQ(values(result::NodeDisplacements), solved);
    // The look-ups of node displacements follow the block that replaced the base.
    EXPECT_EQ(Document().nodeDisplacementData,
              reinterpret_cast<std::byte*>(StoredResultValues(result::NodeDisplacements).data()));

    // Combined loads are accepted and left alone.
    const int32_t packets = TheStore().count;
    for (int32_t id : {18302, 18321, 18401, 18402, 18421}) {
        for (int32_t mode : {1, 2, 7}) {
            MemoryRuv_UTL_Sub(id, mode, 50);
        }
    }
    EXPECT_EQ(TheStore().count, packets);
}

TEST_F(ResultStore, SingleKindCopyRefusesOtherIdsAndOffsetsOutsideTheFamily) {
    putModel(2, 2, 1);
    AllocResultBlocks();
    // The first id is no result kind at all, and the second is the minima block of combination 1
    // of the member forces. Only the base id of a kind is accepted.
    EXPECT_FATAL_STOP(MemoryRuv_UTL_Sub(9003000, 7, 1), "MemoryRuv_UTL_Sub");
    EXPECT_FATAL_STOP(MemoryRuv_UTL_Sub(10201101, 7, 1), "MemoryRuv_UTL_Sub");
    // From base 9001000 an offset of 1000 would land on 9002000, the base of another kind, and an
    // offset of 0 would make the block its own copy.
    EXPECT_FATAL_STOP(MemoryRuv_UTL_Sub(result::NodeReactions, 2, 1000), "MemoryRuv_UTL_Sub");
    EXPECT_FATAL_STOP(MemoryRuv_UTL_Sub(result::NodeReactions, 2, 0), "MemoryRuv_UTL_Sub");
    // Nothing to copy back from.
    EXPECT_FATAL_STOP(MemoryRuv_UTL_Sub(result::MemberForces, 1, 60), "MemoryRuv_UTL_Sub");
}

} // namespace
} // namespace ruv
