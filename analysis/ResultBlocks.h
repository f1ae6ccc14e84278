// The result blocks of the analysis: one family of transient packet ids per kind of result.
// The case just solved lives at the base id; the minima and maxima of every load combination
// and their envelopes over all combinations lie above it in the same family.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace ruv {

// What a block has one row of: node rows (2101), elastic supports (2201) or members (2221).
enum class ResultRows { Nodes, Springs, Members };

// One kind of result: a row holds components x stations doubles, component-major.
struct ResultBlock {
    int32_t base;
    ResultRows rows;
    int32_t components;
    int32_t stations;

    constexpr int32_t rowValues() const { return components * stations; }
    constexpr int32_t rowBytes() const { return rowValues() * 8; }
};

namespace result {
constexpr int32_t NodeReactions = 9001000;
constexpr int32_t NodeDisplacements = 9002000;
constexpr int32_t SpringForces = 10001000;
constexpr int32_t SpringDisplacements = 10002000;
constexpr int32_t MemberForces = 10201000;        // V, N, M at 81 stations
constexpr int32_t MemberDisplacements = 10202000; // deflection, axial, rotation
constexpr int32_t MemberDeformations = 10204000;  // curvature, axial strain

// Components of the member force block.
constexpr int32_t Shear = 0;
constexpr int32_t Axial = 1;
constexpr int32_t Moment = 2;

// Load combinations 1..MaxCombinations: a larger index would reach into the next id range.
constexpr int32_t MaxCombinations = 16;

constexpr int32_t MinimaId(int32_t base, int32_t combination) {
    return base + 100 + combination;
}
constexpr int32_t MaximaId(int32_t base, int32_t combination) {
    return base + 200 + combination;
}
constexpr int32_t EnvelopeMinimaId(int32_t base) {
    return base + 301;
}
constexpr int32_t EnvelopeMaximaId(int32_t base) {
    return base + 302;
}

// Guard-moment blocks: m int32 flags, then m rows of 81 doubles.
constexpr int32_t GuardCombinationId(int32_t combination) {
    return MemberForces + 400 + combination;
}
constexpr int32_t GuardEnvelopeId = MemberForces + 501;
} // namespace result

// The seven kinds, in the order in which every operation walks them.
constexpr std::array<ResultBlock, 7> ResultBlocks = {{
    {result::NodeReactions, ResultRows::Nodes, 3, 1},
    {result::NodeDisplacements, ResultRows::Nodes, 3, 1},
    {result::SpringForces, ResultRows::Springs, 3, 1},
    {result::SpringDisplacements, ResultRows::Springs, 3, 1},
    {result::MemberForces, ResultRows::Members, 3, 81},
    {result::MemberDisplacements, ResultRows::Members, 3, 81},
    {result::MemberDeformations, ResultRows::Members, 2, 81},
}};

// The store's cached row count of the table the kind has rows of.
int32_t ResultBlockRowCount(const ResultBlock& kind);
// Row bytes times the current row count.
int32_t ResultBlockBytes(const ResultBlock& kind);

// The doubles of a stored packet, bounded by its size; empty when it is absent.
std::span<double> StoredResultValues(int32_t id);

// The number of load combinations: one in the uniform-loads mode, else one per variable
// association row; at most MaxCombinations, since it chooses ids.
int32_t CombinationCount();

// Allocates the seven base blocks zero-filled with the current row counts, skipping a kind
// without rows, and keeps the address of 9002000 in the document region.
void AllocResultBlocks();
// The same allocation, before every solution.
void ResetCaseBlocks();
// ResetCaseBlocks for a case solution, which sets every row of the member force block whole:
// that block is left as it is, its rows noted as not set. MemberForces notes the rows it has
// set (NoteMemberForceRowsSet: rows 1..rows), and ClearUnsetMemberForceRows, when the solution
// ends however it ends, clears the rest: the block is then what ResetCaseBlocks and the case
// would have left. Both do nothing after ResetCaseBlocks.
void ResetCaseBlocksForSolution();
void NoteMemberForceRowsSet(int32_t rows);
void ClearUnsetMemberForceRows();

// mode 2: copies every base block into the minima and the maxima of the combination;
// mode 3: adds the case into them by sign; other modes do nothing. A combination outside
// 1..MaxCombinations, or a block missing or not of the kind's size, stops with
// "StoreCaseResults".
void StoreCaseResults(int32_t mode, int32_t combination);

// While one is open, the member displacements and deformations of every case solved go into
// the minima and maxima of its combination as each member's rows are formed (nothing after
// the solution changes them) instead of through their case blocks: ResetCaseBlocks leaves
// those two blocks, MemberDisplacements folds in place of writing them, CaseResultsFinite
// judges the rows folded and folds the other kinds as it judges them, and StoreCaseResults
// mode 3 folds only what was not folded yet. For the cases added by sign alone.
class DirectMemberFold {
public:
    explicit DirectMemberFold(int32_t combination);
    ~DirectMemberFold();
    DirectMemberFold(const DirectMemberFold&) = delete;
    DirectMemberFold& operator=(const DirectMemberFold&) = delete;

    // The scope open, or nullptr.
    static DirectMemberFold* Open();
    // Whether the kind goes straight into the combination.
    static bool Takes(const ResultBlock& kind);
    // Folds row r (1-based) of the kind, rowValues doubles, into the combination's blocks (which
    // must have the kind's size, else "StoreCaseResults" stops); notes whether it was finite.
    void fold(int32_t kindBase, int32_t r, const double* values, int32_t rowValues);
    // Whether every row folded since the case blocks were reset was finite.
    bool finite() const { return finite_; }
    // Before each case: nothing folded yet, the combination's blocks to be looked up again.
    void startCase();
    // For CaseResultsFinite: the other kinds of the case folded in the pass that judges them
    // (a kind without rows is only judged); finite tells whether every value was. false
    // (nothing folded) when a block of a kind with rows is missing or not of the kind's size:
    // then the case is judged and folded as without the scope.
    bool foldCaseBlocks(bool& finite);
    // Whether foldCaseBlocks folded the case, which StoreCaseResults mode 3 must not add again.
    bool caseBlocksFolded() const { return caseBlocksFolded_; }

private:
    int32_t combination_;
    bool finite_ = true;
    bool caseBlocksFolded_ = false;
    // The minima and maxima of the two kinds, looked up at the first row of a case.
    std::array<double*, 2> minima_{};
    std::array<double*, 2> maxima_{};
    DirectMemberFold* previous_;
};

// The base blocks of the case just solved, kept to stand again for a case that gives the
// same results (the permanent loads of every combination).
struct SavedCase {
    std::array<std::vector<double>, ResultBlocks.size()> blocks;
};
SavedCase SaveCaseBlocks();
// Whether every base block has the size saved.
bool SavedCaseFits(const SavedCase& saved);
// Writes the saved values back into the base blocks, which must have the saved sizes; false
// (nothing written) when one has not.
bool RestoreCaseBlocks(const SavedCase& saved);
// StoreCaseResults mode 2 of the saved case, which must fit, straight from the saved values:
// the base blocks are left as they are.
void StoreSavedCase(const SavedCase& saved, int32_t combination);

// v < 0 is added to the minimum, v > 0 to the maximum of the same element.
void AccumulateSigned(const double* caseValues, double* minima, double* maxima, int32_t rows,
                      int32_t components, int32_t stations);

// AccumulateSigned that also tells whether every value was finite (as barkernel::AllFinite).
bool AccumulateSignedFinite(const double* caseValues, double* minima, double* maxima, int32_t rows,
                            int32_t components, int32_t stations);

// The envelopes b + 301 and b + 302 of every kind from combinations 1..nV. A combination
// block missing or not of the kind's size stops with "BuildEnvelopes".
void BuildEnvelopes();
// BuildEnvelopes' step for combination i (i = 1 copies it), which must follow the steps for
// 1..i-1: the analysis takes each combination into the envelopes as soon as it is solved,
// while its blocks are still in the processor's cache.
void FoldIntoEnvelopes(int32_t combination);

// Element by element: envelope minimum := the smaller, envelope maximum := the larger.
void EnvelopeMinMax(const double* minima, const double* maxima, double* envelopeMinima,
                    double* envelopeMaxima, int32_t rows, int32_t components, int32_t stations);

// One kind at a time, the block id + offset (offset 1..999, inside the family): mode 7
// allocates it zero-filled, mode 1 copies it back into the base block, mode 2 copies the base
// block into it. The combined-load ids are accepted and do nothing; any other id, an offset
// outside the family or a block to copy that is missing stops with "MemoryRuv_UTL_Sub".
void MemoryRuv_UTL_Sub(int32_t id, int32_t mode, int32_t offset);

} // namespace ruv
