// The result blocks: allocation of the case blocks, folding of a case into the minima and
// maxima of its combination, and the envelopes over all combinations. Every pass runs over a
// block as one flat array, after checking that the block holds what its kind says.
#include "analysis/ResultBlocks.h"

#include "analysis/BarLoadKernels.h"
#include "analysis/StationVectors.h"

#include "core/DialogServices.h"
#include "core/PacketStore.h"
#include "core/Regions.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace ruv {

namespace {

constexpr int32_t VariableAssociationsPacket = 4131;
constexpr int32_t CombinedLoadIds[] = {18302, 18321, 18401, 18402, 18421};

void allocateCaseBlocks() {
    for (const ResultBlock& kind : ResultBlocks) {
        const int32_t rows = ResultBlockRowCount(kind);
        std::byte* data = nullptr;
        if (rows > 0) {
            data = BoxPacketAlloc(kind.rowBytes() * rows, rows, kind.base, 0);
        }
        if (kind.base == result::NodeDisplacements) {
            Document().nodeDisplacementData = data;
        }
    }
}

// The values of block id, which must hold exactly the kind's current size.
double* blockOfKind(int32_t id, const ResultBlock& kind, const char* routine) {
    int32_t size = 0, attribute1 = 0, attribute2 = 0;
    std::byte* data = BoxPacketControl(size, attribute1, id, attribute2);
    if (!data || size != ResultBlockBytes(kind)) {
        FatalStop(routine);
    }
    return reinterpret_cast<double*>(data);
}

// Block target made a copy of values, the kind's current size: written over in place when
// it already is a block of that size (as every analysis after the first finds it), which
// leaves the store's entries as they are; put anew otherwise.
void putValues(const double* values, int32_t target, const ResultBlock& kind) {
    const int32_t bytes = ResultBlockBytes(kind);
    const int32_t rows = ResultBlockRowCount(kind);
    int32_t size = 0, attribute1 = 0, attribute2 = 0;
    std::byte* data = BoxPacketControl(size, attribute1, target, attribute2);
    if (data && size == bytes && attribute1 == rows && attribute2 == 0) {
        if (bytes > 0 && data != reinterpret_cast<const std::byte*>(values)) {
            std::memcpy(data, values, static_cast<std::size_t>(bytes));
        }
        return;
    }
    BoxPacketPut(values, bytes, rows, target, 0);
}

// Replaces block target by a copy of block source (the kind's size, checked).
void copyBlock(int32_t source, int32_t target, const ResultBlock& kind, const char* routine) {
    putValues(blockOfKind(source, kind, routine), target, kind);
}

int32_t valueCount(int32_t rows, int32_t components, int32_t stations) {
    if (rows <= 0 || components <= 0 || stations <= 0) {
        return 0;
    }
    return rows * components * stations;
}

const ResultBlock* kindOfBase(int32_t id) {
    for (const ResultBlock& kind : ResultBlocks) {
        if (kind.base == id) {
            return &kind;
        }
    }
    return nullptr;
}

} // namespace

int32_t CombinationCount() {
    int32_t count = 1;
    if (Document().block.UniformLoads == 0) {
        int32_t size = 0, attribute2 = 0;
        BoxPacketControl(size, count, VariableAssociationsPacket, attribute2);
    }
    return std::clamp(count, 0, result::MaxCombinations);
}

int32_t ResultBlockRowCount(const ResultBlock& kind) {
    const StoreCache& cache = Document().storeCache;
    switch (kind.rows) {
    case ResultRows::Nodes:
        return std::max(cache.nodeCount, 0);
    case ResultRows::Springs:
        return std::max(cache.springCount, 0);
    case ResultRows::Members:
        return std::max(cache.memberCount, 0);
    }
    return 0;
}

int32_t ResultBlockBytes(const ResultBlock& kind) {
    return kind.rowBytes() * ResultBlockRowCount(kind);
}

std::span<double> StoredResultValues(int32_t id) {
    int32_t size = 0, attribute1 = 0, attribute2 = 0;
    std::byte* data = BoxPacketControl(size, attribute1, id, attribute2);
    if (!data || size < 8) {
        return {};
    }
    return {reinterpret_cast<double*>(data), static_cast<std::size_t>(size / 8)};
}

void AllocResultBlocks() {
    allocateCaseBlocks();
}

namespace {
DirectMemberFold* openFold = nullptr;
} // namespace

DirectMemberFold::DirectMemberFold(int32_t combination)
    : combination_(combination), previous_(openFold) {
    if (combination < 1 || combination > result::MaxCombinations) {
        FatalStop("StoreCaseResults");
    }
    openFold = this;
}

DirectMemberFold::~DirectMemberFold() {
    openFold = previous_;
}

DirectMemberFold* DirectMemberFold::Open() {
    return openFold;
}

bool DirectMemberFold::Takes(const ResultBlock& kind) {
    return openFold &&
           (kind.base == result::MemberDisplacements || kind.base == result::MemberDeformations);
}

void DirectMemberFold::startCase() {
    finite_ = true;
    caseBlocksFolded_ = false;
    minima_.fill(nullptr);
    maxima_.fill(nullptr);
}

void DirectMemberFold::fold(int32_t kindBase, int32_t r, const double* values, int32_t rowValues) {
    const ResultBlock* kind = kindOfBase(kindBase);
    if (!kind || !Takes(*kind) || r < 1 || r > ResultBlockRowCount(*kind) ||
        rowValues != kind->rowValues()) {
        FatalStop("StoreCaseResults");
    }
    const std::size_t which = kindBase == result::MemberDisplacements ? 0 : 1;
    if (!minima_[which]) {
        minima_[which] =
            blockOfKind(result::MinimaId(kindBase, combination_), *kind, "StoreCaseResults");
        maxima_[which] =
            blockOfKind(result::MaximaId(kindBase, combination_), *kind, "StoreCaseResults");
    }
    const auto at = static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(rowValues);
    if (!AccumulateSignedFinite(values, minima_[which] + at, maxima_[which] + at, 1,
                                kind->components, kind->stations)) {
        finite_ = false;
    }
}

bool DirectMemberFold::foldCaseBlocks(bool& finite) {
    struct Blocks {
        const double* values;
        double* minima;
        double* maxima;
    };
    std::array<Blocks, ResultBlocks.size()> blocks{};
    // Every block looked at first: a case either folded whole here or left whole to
    // StoreCaseResults.
    for (std::size_t k = 0; k < ResultBlocks.size(); ++k) {
        const ResultBlock& kind = ResultBlocks[k];
        const int32_t bytes = ResultBlockBytes(kind);
        if (Takes(kind) || bytes == 0) {
            continue;
        }
        const auto valuesOf = [bytes](int32_t id) {
            int32_t size = 0, attribute1 = 0, attribute2 = 0;
            std::byte* data = BoxPacketControl(size, attribute1, id, attribute2);
            return data && size == bytes ? reinterpret_cast<double*>(data) : nullptr;
        };
        blocks[k] = {valuesOf(kind.base), valuesOf(result::MinimaId(kind.base, combination_)),
                     valuesOf(result::MaximaId(kind.base, combination_))};
        if (!blocks[k].values || !blocks[k].minima || !blocks[k].maxima) {
            return false;
        }
    }
    finite = true;
    for (std::size_t k = 0; k < ResultBlocks.size(); ++k) {
        const ResultBlock& kind = ResultBlocks[k];
        if (Takes(kind)) {
            continue;
        }
        if (!blocks[k].values) {
            // No rows, nothing to fold: a block left from another model is still judged.
            const std::span<double> values = StoredResultValues(kind.base);
            if (!barkernel::AllFinite(values.data(), static_cast<int32_t>(values.size()))) {
                finite = false;
            }
        } else if (!AccumulateSignedFinite(blocks[k].values, blocks[k].minima, blocks[k].maxima,
                                           ResultBlockRowCount(kind), kind.components,
                                           kind.stations)) {
            finite = false;
        }
    }
    caseBlocksFolded_ = true;
    return true;
}

namespace {
// While a solution runs with its member force block left as the last case left it: how many
// rows from the first the case has set (-1: none left so).
int32_t memberForceRowsSet = -1;

void resetCaseBlocks(bool leaveForces) {
    memberForceRowsSet = -1;
    if (openFold) {
        openFold->startCase();
    }
    // Blocks of the kind's size are cleared in place: a case needs zeros, not new blocks.
    for (const ResultBlock& kind : ResultBlocks) {
        const int32_t rows = ResultBlockRowCount(kind);
        if (rows == 0) {
            continue;
        }
        int32_t size = 0, attribute1 = 0, attribute2 = 0;
        std::byte* data = BoxPacketControl(size, attribute1, kind.base, attribute2);
        if (!data || size != kind.rowBytes() * rows || attribute1 != rows || attribute2 != 0) {
            memberForceRowsSet = -1;
            allocateCaseBlocks();
            return;
        }
        if (leaveForces && kind.base == result::MemberForces) {
            memberForceRowsSet = 0;
        } else if (!DirectMemberFold::Takes(kind)) {
            std::memset(data, 0, static_cast<std::size_t>(size));
        }
    }
}
} // namespace

void ResetCaseBlocks() {
    resetCaseBlocks(false);
}

void ResetCaseBlocksForSolution() {
    resetCaseBlocks(true);
}

void NoteMemberForceRowsSet(int32_t rows) {
    if (memberForceRowsSet >= 0) {
        memberForceRowsSet = std::max(memberForceRowsSet, rows);
    }
}

void ClearUnsetMemberForceRows() {
    if (memberForceRowsSet < 0) {
        return;
    }
    const std::span<double> values = StoredResultValues(result::MemberForces);
    const std::size_t set = std::min(
        values.size(), static_cast<std::size_t>(memberForceRowsSet) *
                           static_cast<std::size_t>(kindOfBase(result::MemberForces)->rowValues()));
    std::fill(values.begin() + static_cast<std::ptrdiff_t>(set), values.end(), 0.0);
    memberForceRowsSet = -1;
}

SavedCase SaveCaseBlocks() {
    SavedCase saved;
    for (std::size_t k = 0; k < ResultBlocks.size(); ++k) {
        const std::span<double> values = StoredResultValues(ResultBlocks[k].base);
        saved.blocks[k].assign(values.begin(), values.end());
    }
    return saved;
}

bool SavedCaseFits(const SavedCase& saved) {
    for (std::size_t k = 0; k < ResultBlocks.size(); ++k) {
        if (StoredResultValues(ResultBlocks[k].base).size() != saved.blocks[k].size()) {
            return false;
        }
    }
    return true;
}

bool RestoreCaseBlocks(const SavedCase& saved) {
    if (!SavedCaseFits(saved)) {
        return false;
    }
    for (std::size_t k = 0; k < ResultBlocks.size(); ++k) {
        const std::span<double> values = StoredResultValues(ResultBlocks[k].base);
        std::copy(saved.blocks[k].begin(), saved.blocks[k].end(), values.begin());
    }
    return true;
}

void StoreSavedCase(const SavedCase& saved, int32_t combination) {
    if (combination < 1 || combination > result::MaxCombinations || !SavedCaseFits(saved)) {
        FatalStop("StoreCaseResults");
    }
    for (std::size_t k = 0; k < ResultBlocks.size(); ++k) {
        const ResultBlock& kind = ResultBlocks[k];
        const int32_t rows = ResultBlockRowCount(kind);
        if (rows == 0) {
            continue;
        }
        // As copyBlock checks the base block, which has the saved size.
        const int32_t bytes = ResultBlockBytes(kind);
        const std::vector<double>& values = saved.blocks[k];
        if (values.size() * sizeof(double) != static_cast<std::size_t>(bytes)) {
            FatalStop("StoreCaseResults");
        }
        putValues(values.data(), result::MinimaId(kind.base, combination), kind);
        putValues(values.data(), result::MaximaId(kind.base, combination), kind);
    }
}

void StoreCaseResults(int32_t mode, int32_t combination) {
    if (mode != 2 && mode != 3) {
        return;
    }
    if (combination < 1 || combination > result::MaxCombinations) {
        FatalStop("StoreCaseResults");
    }
    for (const ResultBlock& kind : ResultBlocks) {
        const int32_t rows = ResultBlockRowCount(kind);
        if (rows == 0) {
            continue;
        }
        const int32_t minimaId = result::MinimaId(kind.base, combination);
        const int32_t maximaId = result::MaximaId(kind.base, combination);
        if (mode == 2) {
            copyBlock(kind.base, minimaId, kind, "StoreCaseResults");
            copyBlock(kind.base, maximaId, kind, "StoreCaseResults");
        } else if (!DirectMemberFold::Takes(kind) && !(openFold && openFold->caseBlocksFolded())) {
            const double* caseValues = blockOfKind(kind.base, kind, "StoreCaseResults");
            double* minima = blockOfKind(minimaId, kind, "StoreCaseResults");
            double* maxima = blockOfKind(maximaId, kind, "StoreCaseResults");
            AccumulateSigned(caseValues, minima, maxima, rows, kind.components, kind.stations);
        }
    }
}

namespace {

// Whether every value is +0 or -0: such values change neither side. A row that has loads
// tells so at its start, so the first four values are looked at on their own; the bits but
// the sign of the rest are or-ed together, eight values at a time.
[[gnu::always_inline]] inline bool allZero(const double* values, int32_t count) {
    using stationvectors::Bits2;
    int32_t k = 0;
    if (count >= 4) {
        uint64_t first[4];
        std::memcpy(first, values, sizeof first);
        if (((first[0] | first[1] | first[2] | first[3]) << 1) != 0) {
            return false;
        }
        k = 4;
    }
    Bits2 a{}, b{}, c{}, d{};
    for (; k + 8 <= count; k += 8) {
        Bits2 v;
        std::memcpy(&v, values + k, sizeof v);
        a |= v;
        std::memcpy(&v, values + k + 2, sizeof v);
        b |= v;
        std::memcpy(&v, values + k + 4, sizeof v);
        c |= v;
        std::memcpy(&v, values + k + 6, sizeof v);
        d |= v;
    }
    const Bits2 all = (a | b) | (c | d);
    uint64_t bits = all[0] | all[1];
    for (; k < count; ++k) {
        uint64_t value = 0;
        std::memcpy(&value, values + k, sizeof value);
        bits |= value;
    }
    return (bits << 1) == 0;
}

// With Check, false when some value was not finite; true otherwise. Two lanes at a time, then
// one.
template <bool Check>
[[gnu::always_inline]] inline bool foldRun(const double* caseValues, double* minima, double* maxima,
                                           int32_t count) {
    int32_t k = 0;
    bool finite = true;
    stationvectors::FoldRunOf<stationvectors::Double2, Check>(caseValues, minima, maxima, k, count,
                                                              finite);
    for (; k < count; ++k) {
        const double v = caseValues[k];
        if constexpr (Check) {
            finite = finite && std::isfinite(v);
        }
        if (v < 0.0) {
            minima[k] += v;
        } else if (v > 0.0) {
            maxima[k] += v;
        }
    }
    return finite;
}

// foldRun component by component; a component that is all zeros (the axial ones of a beam
// without axial loads) is passed over, and is finite.
template <bool Check>
[[gnu::always_inline]] inline bool foldComponents(const double* caseValues, double* minima,
                                                  double* maxima, int32_t count, int32_t stations) {
    bool finite = true;
    for (int32_t at = 0; at < count; at += stations) {
        if (!allZero(caseValues + at, stations)) {
            finite = foldRun<Check>(caseValues + at, minima + at, maxima + at, stations) && finite;
        }
    }
    return finite;
}

#if defined(RUV_WIDE_VECTORS)
// Four lanes at a time: min(v, -0) and max(v, -0) are the processor's min and max, which give
// the second operand unless the first is smaller (larger), so NaN and either zero give -0.
template <bool Check>
[[gnu::always_inline, gnu::target("avx2")]] inline bool
foldRun4(const double* caseValues, double* minima, double* maxima, int32_t count) {
    const __m256d negativeZero = _mm256_set1_pd(-0.0);
    const __m256d zero = _mm256_setzero_pd();
    __m256d products = zero;
    int32_t k = 0;
    for (; k + 4 <= count; k += 4) {
        const __m256d v = _mm256_loadu_pd(caseValues + k);
        if constexpr (Check) {
            products = _mm256_or_pd(products, _mm256_mul_pd(v, zero));
        }
        _mm256_storeu_pd(
            minima + k, _mm256_add_pd(_mm256_loadu_pd(minima + k), _mm256_min_pd(v, negativeZero)));
        _mm256_storeu_pd(
            maxima + k, _mm256_add_pd(_mm256_loadu_pd(maxima + k), _mm256_max_pd(v, negativeZero)));
    }
    bool finite = true;
    if constexpr (Check) {
        alignas(32) uint64_t lanes[4];
        _mm256_store_pd(reinterpret_cast<double*>(lanes), products);
        finite = stationvectors::FiniteBits(lanes[0] | lanes[1] | lanes[2] | lanes[3]);
    }
    for (; k < count; ++k) {
        const __m128d v = _mm_set_sd(caseValues[k]);
        if constexpr (Check) {
            finite = finite && std::isfinite(caseValues[k]);
        }
        minima[k] += _mm_cvtsd_f64(_mm_min_sd(v, _mm_set_sd(-0.0)));
        maxima[k] += _mm_cvtsd_f64(_mm_max_sd(v, _mm_set_sd(-0.0)));
    }
    return finite;
}

template <bool Check>
__attribute__((target("avx2"))) bool foldRunWide(const double* caseValues, double* minima,
                                                 double* maxima, int32_t count) {
    return foldRun4<Check>(caseValues, minima, maxima, count);
}

// foldComponents with foldRun4: the tests and the fold of every component inlined.
template <bool Check>
__attribute__((target("avx2"))) bool foldComponentsWide(const double* caseValues, double* minima,
                                                        double* maxima, int32_t count,
                                                        int32_t stations) {
    bool finite = true;
    for (int32_t at = 0; at < count; at += stations) {
        if (!allZero(caseValues + at, stations)) {
            finite = foldRun4<Check>(caseValues + at, minima + at, maxima + at, stations) && finite;
        }
    }
    return finite;
}
#endif

constexpr int32_t ShortComponent = 8;

template <bool Check>
bool accumulateSigned(const double* caseValues, double* minima, double* maxima, int32_t rows,
                      int32_t components, int32_t stations) {
    const int32_t count = valueCount(rows, components, stations);
    // 0, -0 and NaN change neither side (the fold adds -0, which leaves every sum as it is).
    // Components of a value or a few (node and spring rows) are folded as one run: a test of
    // each would cost more than the fold.
#if defined(RUV_WIDE_VECTORS)
    if (barkernel::WideVectors()) {
        return stations < ShortComponent
                   ? foldRunWide<Check>(caseValues, minima, maxima, count)
                   : foldComponentsWide<Check>(caseValues, minima, maxima, count, stations);
    }
#endif
    return stations < ShortComponent
               ? foldRun<Check>(caseValues, minima, maxima, count)
               : foldComponents<Check>(caseValues, minima, maxima, count, stations);
}

} // namespace

void AccumulateSigned(const double* caseValues, double* minima, double* maxima, int32_t rows,
                      int32_t components, int32_t stations) {
    accumulateSigned<false>(caseValues, minima, maxima, rows, components, stations);
}

bool AccumulateSignedFinite(const double* caseValues, double* minima, double* maxima, int32_t rows,
                            int32_t components, int32_t stations) {
    return accumulateSigned<true>(caseValues, minima, maxima, rows, components, stations);
}

void BuildEnvelopes() {
    const int32_t combinations = CombinationCount();
    for (int32_t i = 1; i <= combinations; ++i) {
        FoldIntoEnvelopes(i);
    }
}

void FoldIntoEnvelopes(int32_t combination) {
    for (const ResultBlock& kind : ResultBlocks) {
        const int32_t rows = ResultBlockRowCount(kind);
        if (rows == 0) {
            continue;
        }
        const int32_t envelopeMinimaId = result::EnvelopeMinimaId(kind.base);
        const int32_t envelopeMaximaId = result::EnvelopeMaximaId(kind.base);
        const int32_t minimaId = result::MinimaId(kind.base, combination);
        const int32_t maximaId = result::MaximaId(kind.base, combination);
        if (combination == 1) {
            copyBlock(minimaId, envelopeMinimaId, kind, "BuildEnvelopes");
            copyBlock(maximaId, envelopeMaximaId, kind, "BuildEnvelopes");
            continue;
        }
        const double* minima = blockOfKind(minimaId, kind, "BuildEnvelopes");
        const double* maxima = blockOfKind(maximaId, kind, "BuildEnvelopes");
        double* envelopeMinima = blockOfKind(envelopeMinimaId, kind, "BuildEnvelopes");
        double* envelopeMaxima = blockOfKind(envelopeMaximaId, kind, "BuildEnvelopes");
        EnvelopeMinMax(minima, maxima, envelopeMinima, envelopeMaxima, rows, kind.components,
                       kind.stations);
    }
}

void EnvelopeMinMax(const double* minima, const double* maxima, double* envelopeMinima,
                    double* envelopeMaxima, int32_t rows, int32_t components, int32_t stations) {
    const int32_t count = valueCount(rows, components, stations);
    for (int32_t k = 0; k < count; ++k) {
        envelopeMinima[k] = std::min(envelopeMinima[k], minima[k]);
        envelopeMaxima[k] = std::max(envelopeMaxima[k], maxima[k]);
    }
}

void MemoryRuv_UTL_Sub(int32_t id, int32_t mode, int32_t offset) {
    if (std::find(std::begin(CombinedLoadIds), std::end(CombinedLoadIds), id) !=
        std::end(CombinedLoadIds)) {
        return;
    }
    const ResultBlock* kind = kindOfBase(id);
    // An offset of 1000 or more would name a block of the next family.
    if (!kind || offset < 1 || offset > 999) {
        FatalStop("MemoryRuv_UTL_Sub");
    }
    const int32_t other = id + offset;
    const int32_t rows = ResultBlockRowCount(*kind);
    if (mode == 7) {
        BoxPacketAlloc(ResultBlockBytes(*kind), rows, other, 0);
    } else if (mode == 1) {
        copyBlock(other, id, *kind, "MemoryRuv_UTL_Sub");
        if (id == result::NodeDisplacements) {
            int32_t size = 0, attribute1 = 0, attribute2 = 0;
            Document().nodeDisplacementData = BoxPacketControl(size, attribute1, id, attribute2);
        }
    } else if (mode == 2) {
        copyBlock(id, other, *kind, "MemoryRuv_UTL_Sub");
    }
}

} // namespace ruv
