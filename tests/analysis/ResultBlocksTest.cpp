// The result blocks: their ids against the store's id set, sizes by the model's row counts,
// the folding of cases into the minima and maxima of a combination, the envelopes, and the
// stops on blocks that do not hold what their kind says.
#include "analysis/ResultBlocks.h"

#include "tests/analysis/ResultStoreFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ruv {
namespace {

using test::ResultStore;

TEST(ResultBlockIds, EveryFamilyIsATransientIdOfTheStoreAndFamiliesDoNotMeet) {
    std::vector<int32_t> ids;
    for (const ResultBlock& kind : ResultBlocks) {
        ids.push_back(kind.base);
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
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end())
        << "two blocks share an id";

    EXPECT_EQ(result::MinimaId(result::NodeReactions, 1), 9001101);
    EXPECT_EQ(result::MaximaId(result::MemberForces, 16), 10201216);
    EXPECT_EQ(result::EnvelopeMaximaId(result::MemberForces), 10201302);
    EXPECT_EQ(result::EnvelopeMinimaId(result::MemberDeformations), 10204301);
    EXPECT_EQ(result::GuardCombinationId(1), 10201401);
    EXPECT_EQ(result::GuardEnvelopeId, 10201501);
}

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
        const std::vector<double> v = values(e.id);
        EXPECT_TRUE(std::all_of(v.begin(), v.end(), [](double x) { return x == 0.0; })) << e.id;
    }
    int32_t size = 0, attribute1 = 0, attribute2 = 0;
    EXPECT_EQ(Document().nodeDisplacementData,
              BoxPacketControl(size, attribute1, result::NodeDisplacements, attribute2));
}

TEST_F(ResultStore, KindWithoutRowsHasNoBlock) {
    putModel(2, 0, 1);
    AllocResultBlocks();
    EXPECT_FALSE(exists(result::SpringForces));
    EXPECT_FALSE(exists(result::SpringDisplacements));
    EXPECT_TRUE(exists(result::MemberForces));
    // The fold and the envelopes skip the kind as well.
    putCombinations(1);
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
        StoredResultValues(kind.base)[0] = 5.0;
    }
    ResetCaseBlocks();
    for (const ResultBlock& kind : ResultBlocks) {
        const std::vector<double> v = values(kind.base);
        EXPECT_TRUE(std::all_of(v.begin(), v.end(), [](double x) { return x == 0.0; }))
            << kind.base;
    }
    EXPECT_EQ(Document().nodeDisplacementData,
              reinterpret_cast<std::byte*>(StoredResultValues(result::NodeDisplacements).data()));
}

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
    EnvelopeMinMax(minima.data(), maxima.data(), envelopeMinima.data(), envelopeMaxima.data(), 2, 1,
                   1);
    EXPECT_EQ(envelopeMinima, (std::vector<double>{-9.0, -9.0}));
    EXPECT_EQ(envelopeMaxima, (std::vector<double>{7.0, 7.0}));
}

// A recognisable case value of every element: negative, zero and positive in turn.
double caseValue(std::size_t k, int32_t caseNumber) {
    return static_cast<double>(static_cast<int32_t>(k % 5) - 2) * caseNumber + 0.25 * caseNumber;
}

void fillCase(int32_t caseNumber) {
    for (const ResultBlock& kind : ResultBlocks) {
        const std::span<double> v = StoredResultValues(kind.base);
        for (std::size_t k = 0; k < v.size(); ++k) {
            v[k] = caseValue(k, caseNumber);
        }
    }
}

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
        ASSERT_EQ(minima.size(), static_cast<std::size_t>(ResultBlockBytes(kind) / 8));
        EXPECT_EQ(rowsOf(result::MinimaId(kind.base, 3)), ResultBlockRowCount(kind));
        for (std::size_t k = 0; k < minima.size(); ++k) {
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
    StoreCaseResults(1, 3);
    StoreCaseResults(4, 3);
    EXPECT_EQ(values(result::MaximaId(result::MemberForces, 3)), before);
}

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

class Envelopes : public ResultStore {
protected:
    // Combination i holds minima -i*k' and maxima +i*k' shifted so that the extremes fall
    // on different combinations at different elements.
    static double low(int32_t i, std::size_t k) {
        return -static_cast<double>((static_cast<int32_t>(k) + i) % 4) - 0.5 * i;
    }
    static double high(int32_t i, std::size_t k) {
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
            for (double& v : StoredResultValues(result::MinimaId(kind.base, i))) {
                v = -1e9;
            }
            for (double& v : StoredResultValues(result::MaximaId(kind.base, i))) {
                v = 1e9;
            }
        }
    }
    putCombinations(3);
    BuildEnvelopes();
    for (const ResultBlock& kind : ResultBlocks) {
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

    MemoryRuv_UTL_Sub(result::NodeDisplacements, 7, 50);
    EXPECT_EQ(sizeOf(result::NodeDisplacements + 50), 72);
    EXPECT_EQ(values(result::NodeDisplacements + 50), std::vector<double>(9, 0.0));
    MemoryRuv_UTL_Sub(result::NodeDisplacements, 2, 50);
    EXPECT_EQ(values(result::NodeDisplacements + 50), solved);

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
    EXPECT_FATAL_STOP(MemoryRuv_UTL_Sub(9003000, 7, 1), "MemoryRuv_UTL_Sub");
    EXPECT_FATAL_STOP(MemoryRuv_UTL_Sub(10201101, 7, 1), "MemoryRuv_UTL_Sub");
    EXPECT_FATAL_STOP(MemoryRuv_UTL_Sub(result::NodeReactions, 2, 1000), "MemoryRuv_UTL_Sub");
    EXPECT_FATAL_STOP(MemoryRuv_UTL_Sub(result::NodeReactions, 2, 0), "MemoryRuv_UTL_Sub");
    // Nothing to copy back from.
    EXPECT_FATAL_STOP(MemoryRuv_UTL_Sub(result::MemberForces, 1, 60), "MemoryRuv_UTL_Sub");
}

} // namespace
} // namespace ruv
