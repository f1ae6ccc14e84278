// Guard span moments. For every span and combination the loads on that span alone are taken
// on the span as a simply supported bar; its moments, scaled by 8/C, set the least positive
// moment that the combination's maximum-moment diagram must reach.
#include "analysis/GuardMoments.h"

#include "analysis/BarLoadKernels.h"
#include "analysis/CombinedLoads.h"
#include "analysis/FixedEndBar.h"
#include "analysis/ResultBlocks.h"
#include "analysis/SimplySupportedBar.h"
#include "analysis/StationVectors.h"
#include "core/DialogServices.h"
#include "core/Regions.h"
#include "core/records/LoadRecords.h"
#include "core/records/SpanRecord.h"
#include "model/DataStops.h"
#include "model/JobTables.h"
#include "model/LoadConditions.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <vector>

namespace ruv {

namespace {

constexpr double LargestMultiple = 100.0;
// Relative to the peak of the scaled moments.
constexpr double RoundingTolerance = 1e-9;
constexpr double SimplySupportedCoefficient = 8.0; // C = 8 asks for the whole moment
constexpr std::size_t RowBytes = StationCount * sizeof(double);
constexpr std::size_t MomentOffset = static_cast<std::size_t>(result::Moment) * StationCount;

// The permanent association, and the variable ones that make the load combinations.
LoadCoefficients permanentCoefficients() {
    LoadCoefficients coefficients{};
    int32_t count = 0;
    GetCoefCACP(coefficients.data(), count);
    return coefficients;
}

std::vector<LoadCoefficients> variableCoefficients() {
    std::array<double, MaxVariableAssociations * AssociationCoefficients> rows{};
    int32_t count = 0;
    GetCoefCACV(rows.data(), count);
    count = std::clamp(count, 0, result::MaxCombinations);
    std::vector<LoadCoefficients> coefficients(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < coefficients.size(); ++i) {
        std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>(i * AssociationCoefficients),
                    AssociationCoefficients, coefficients[i].begin());
    }
    return coefficients;
}

int32_t spanCount() {
    return jobtables::spanTable().spans;
}

// An end span whose outer node is held neither vertically nor against rotation is a
// cantilever and gets no guard moment.
bool cantileverEnd(const PacketRows<NodeRestraint>& restraints, int32_t member, int32_t members) {
    const auto free = [&restraints](int32_t node) {
        const auto row = restraints.row(node);
        return !row || (row->dofY == 0 && row->dofXX == 0);
    };
    return (member == 1 && free(1)) || (member == members && free(members + 1));
}

bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool sameItem(const MemberLoadItem& x, const MemberLoadItem& y) {
    // The load values first: items of one member differ mostly there.
    return sameBits(x.load.q1, y.load.q1) && sameBits(x.load.q2, y.load.q2) &&
           sameBits(x.load.a, y.load.a) && sameBits(x.load.b, y.load.b) &&
           x.direction == y.direction && x.load.type == y.load.type;
}

// sum[k] += row[k] at every station, in vectors of V as far as they reach.
template <class V> [[gnu::always_inline]] inline void addRowOf(double* sum, const double* row) {
    constexpr std::size_t lanes = stationvectors::Lanes<V>::count;
    std::size_t k = 0;
    for (; k + lanes <= StationCount; k += lanes) {
        V a, b;
        std::memcpy(&a, sum + k, sizeof a);
        std::memcpy(&b, row + k, sizeof b);
        a += b;
        std::memcpy(sum + k, &a, sizeof a);
    }
    for (; k < StationCount; ++k) {
        sum[k] += row[k];
    }
}

#if defined(RUV_WIDE_VECTORS)
__attribute__((target("avx2"))) void addRowWide(double* sum, const double* row) {
    addRowOf<stationvectors::Double4>(sum, row);
}
#endif

void addRow(double* sum, const double* row) {
#if defined(RUV_WIDE_VECTORS)
    if (barkernel::WideVectors()) {
        addRowWide(sum, row);
        return;
    }
#endif
    addRowOf<stationvectors::Double2>(sum, row);
}

// The scaled simply supported moments of one member, each load item solved once however many
// combinations have it. LoadForcesA adds the moments of its items one after the other, each
// independent of the others, into values that start at +0: the kept moments of an item are
// +0 + c where it adds c, which differs from c only for c = -0, and adding -0 or +0 to a sum
// that started at +0 (it is never -0) gives the same bits; an item it skips adds +0 here.
class MemberMoments {
public:
    // Room for n items before the tables grow.
    void reserve(std::size_t n) {
        items_.reserve(n);
        keys_.reserve(n);
        moments_.reserve(n);
    }
    void of(const std::vector<MemberLoadItem>& items, const std::array<double, StationCount>& x,
            double scale, std::array<double, StationCount>& scaled) {
        scaled.fill(0.0);
        for (const MemberLoadItem& item : items) {
            addRow(scaled.data(), itemMoments(item, x));
        }
        for (double& value : scaled) {
            value *= scale;
        }
    }

private:
    // The bits of every field mixed: a search compares these first.
    static uint64_t keyOf(const MemberLoadItem& item) {
        uint64_t key = 0;
        for (const double value : {item.load.q1, item.load.q2, item.load.a, item.load.b}) {
            key = (key ^ std::bit_cast<uint64_t>(value)) * 0x9E3779B97F4A7C15u;
        }
        return key ^ (static_cast<uint64_t>(item.direction) << 8) ^
               static_cast<uint64_t>(item.load.type);
    }

    const double* itemMoments(const MemberLoadItem& item,
                              const std::array<double, StationCount>& x) {
        const uint64_t key = keyOf(item);
        for (std::size_t e = 0; e < keys_.size(); ++e) {
            if (keys_[e] == key && sameItem(items_[e], item)) {
                return moments_[e].data();
            }
        }
        // LoadForcesA adds into its rows: the moments start at +0.
        double* M = moments_.emplace_back().data(); // value-initialised: zeros
        LoadForcesA(&item, 1, shears_.data(), axials_.data(), M, x.data(), StationCount);
        items_.push_back(item);
        keys_.push_back(key);
        return M;
    }

    std::vector<MemberLoadItem> items_; // the items solved so far, their keys and moments
    std::vector<uint64_t> keys_;
    std::vector<std::array<double, StationCount>> moments_;
    // What LoadForcesA adds besides the moments, of every item one after the other: read by
    // nothing, so never cleared.
    std::array<double, StationCount> shears_{}, axials_{};
};

// The member force maxima of combination i, checked to hold every member's row.
std::span<const double> storedMaxima(int32_t i) {
    return StoredResultValues(result::MaximaId(result::MemberForces, i));
}

// The moments of member row b in the maxima of combination i.
const double* maximaRow(std::span<const double> maxima, int32_t b, int32_t members) {
    if (maxima.size() < static_cast<std::size_t>(members) * BarForceValues) {
        DataStop("MomentiDiGuardiaB", datastop::ModelMismatch);
    }
    return maxima.data() + static_cast<std::size_t>(b - 1) * BarForceValues + MomentOffset;
}

std::array<double, StationCount> combinationMaxima(std::span<const double> maxima, int32_t b,
                                                   int32_t members) {
    const double* row = maximaRow(maxima, b, members);
    std::array<double, StationCount> values;
    std::copy(row, row + StationCount, values.begin());
    return values;
}

// GuardDiagram on rows of 81 values, in vectors of V as far as they reach and then one
// station at a time. The peak and the multiple are each the extreme of a set of finite values
// (the finiteness is checked first) taken lane by lane and then across the lanes: the order
// decides nothing, except which zero a multiple of 0 is, which is no multiple either way.
template <class V>
[[gnu::always_inline]] inline bool guardDiagramOf(const double* scaled, const double* maxima,
                                                  double* guard) {
    constexpr int32_t lanes = stationvectors::Lanes<V>::count;
    constexpr int32_t n = StationCount;
    if (!barkernel::AllFinite(scaled, n) || !barkernel::AllFinite(maxima, n)) {
        return false;
    }
    V peaks{};
    int32_t k = 0;
    for (; k + lanes <= n; k += lanes) {
        V value;
        std::memcpy(&value, scaled + k, sizeof value);
        peaks = peaks < value ? value : peaks;
    }
    double peak = 0.0;
    for (int32_t lane = 0; lane < lanes; ++lane) {
        peak = std::max(peak, static_cast<double>(peaks[lane]));
    }
    for (; k < n; ++k) {
        peak = std::max(peak, scaled[k]);
    }
    if (!(peak > 0.0)) {
        return false;
    }
    // A station whose moment is only rounding would decide the multiple by a division by
    // almost nothing.
    const double significant = RoundingTolerance * peak;
    V significants, peakLanes, multiples;
    stationvectors::Splat(significants, significant);
    stationvectors::Splat(peakLanes, peak);
    stationvectors::Splat(multiples, LargestMultiple);
    const V largest = multiples;
    for (k = 0; k + lanes <= n; k += lanes) {
        V s, m;
        std::memcpy(&s, scaled + k, sizeof s);
        std::memcpy(&m, maxima + k, sizeof m);
        // The other lanes' quotients may be anything: they give way to the largest multiple.
        const V candidates = s > significants ? (peakLanes - m) / s : largest;
        multiples = candidates < multiples ? candidates : multiples;
    }
    double multiple = LargestMultiple;
    for (int32_t lane = 0; lane < lanes; ++lane) {
        multiple = std::min(multiple, static_cast<double>(multiples[lane]));
    }
    for (; k < n; ++k) {
        if (scaled[k] > significant) {
            multiple = std::min(multiple, (peak - maxima[k]) / scaled[k]);
        }
    }
    if (!(multiple > 0.0)) {
        return false;
    }
    // Where the scaled moment is negative (upward loads, couples) the maxima stay.
    V multipleLanes;
    stationvectors::Splat(multipleLanes, multiple);
    for (k = 0; k + lanes <= n; k += lanes) {
        V s, m;
        std::memcpy(&s, scaled + k, sizeof s);
        std::memcpy(&m, maxima + k, sizeof m);
        const V raised = m + multipleLanes * s;
        const V picked = m < raised ? raised : m;
        std::memcpy(guard + k, &picked, sizeof picked);
    }
    for (; k < n; ++k) {
        guard[k] = std::max(maxima[k], maxima[k] + multiple * scaled[k]);
    }
    return true;
}

#if defined(RUV_WIDE_VECTORS)
__attribute__((target("avx2"))) bool guardDiagramWide(const double* scaled, const double* maxima,
                                                      double* guard) {
    return guardDiagramOf<stationvectors::Double4>(scaled, maxima, guard);
}
#endif

bool guardDiagram(const double* scaled, const double* maxima, double* guard) {
#if defined(RUV_WIDE_VECTORS)
    if (barkernel::WideVectors()) {
        return guardDiagramWide(scaled, maxima, guard);
    }
#endif
    return guardDiagramOf<stationvectors::Double2>(scaled, maxima, guard);
}

} // namespace

GuardBlock GuardBlock::Stored(int32_t id) {
    int32_t size = 0, attribute1 = 0, attribute2 = 0;
    GuardBlock block;
    block.data_ = BoxPacketControl(size, attribute1, id, attribute2);
    if (block.data_) {
        block.members_ = std::clamp(attribute1, 0, size / MemberBytes);
    }
    return block;
}

int32_t GuardBlock::flag(int32_t member) const {
    int32_t value = 0;
    if (member >= 1 && member <= members_) {
        std::memcpy(&value, data_ + 4 * (member - 1), sizeof value);
    }
    return value;
}

void GuardBlock::setFlag(int32_t member, int32_t flag) {
    if (member >= 1 && member <= members_) {
        std::memcpy(data_ + 4 * (member - 1), &flag, sizeof flag);
    }
}

std::array<double, StationCount> GuardBlock::diagram(int32_t member) const {
    std::array<double, StationCount> values{};
    if (member >= 1 && member <= members_) {
        std::memcpy(values.data(),
                    data_ + 4 * members_ + static_cast<std::size_t>(member - 1) * RowBytes,
                    RowBytes);
    }
    return values;
}

void GuardBlock::setDiagram(int32_t member, const std::array<double, StationCount>& values) {
    if (member >= 1 && member <= members_) {
        std::memcpy(data_ + 4 * members_ + static_cast<std::size_t>(member - 1) * RowBytes,
                    values.data(), RowBytes);
    }
}

bool GuardDiagram(const std::array<double, StationCount>& scaled,
                  const std::array<double, StationCount>& maxima,
                  std::array<double, StationCount>& guard) {
    return guardDiagram(scaled.data(), maxima.data(), guard.data());
}

void MomentiDiGuardiaB() {
    const int32_t members = PacketRows<MemberRecord>::Stored().count();
    if (members != spanCount()) {
        DataStop("MomentiDiGuardiaB", datastop::ModelMismatch);
    }
    const LoadCoefficients permanent = permanentCoefficients();
    const std::vector<LoadCoefficients> variable = variableCoefficients();
    const auto combinations = static_cast<int32_t>(variable.size());
    for (int32_t i = 1; i <= combinations; ++i) {
        BoxPacketAlloc(members * GuardBlock::MemberBytes, members, result::GuardCombinationId(i),
                       0);
    }
    if (Document().block.GuardMoments == 0) {
        return;
    }
    const auto spans = jobtables::spanTable().records();
    const auto restraints = PacketRows<NodeRestraint>::Stored();
    // The spans that get a guard moment, with their scale and stations.
    struct GuardedSpan {
        int32_t member;
        double scale;
        std::array<double, StationCount> x;
    };
    std::vector<GuardedSpan> guarded;
    guarded.reserve(static_cast<std::size_t>(members));
    for (int32_t b = 1; b <= members; ++b) {
        double length = 0.0;
        int32_t missing = 0;
        GetAstaLength(length, b, missing);
        const auto span = spans.row(b);
        if (!span || missing != 0 || cantileverEnd(restraints, b, members)) {
            continue;
        }
        const double f = SimplySupportedCoefficient / span->guardCoefficient;
        if (!std::isfinite(f) || !(f > 0.0)) {
            continue;
        }
        GuardedSpan& g = guarded.emplace_back(GuardedSpan{b, f, {}});
        StationAbscissae(g.x, length, StationCount);
    }
    if (guarded.empty()) {
        return;
    }
    const auto memberTable = PacketRows<MemberRecord>::Stored();
    std::vector<MemberMoments> moments(guarded.size());
    // Combinations mostly differ in their coefficients: about one new item each.
    for (MemberMoments& m : moments) {
        m.reserve(static_cast<std::size_t>(combinations));
    }
    std::vector<MemberLoadItem> items;
    for (int32_t i = 1; i <= combinations; ++i) {
        // The loads of every span at once: each span reads its own rows, the rows that
        // combining its loads alone gives.
        LoadCoefficients w{};
        for (std::size_t k = 0; k < w.size(); ++k) {
            w[k] = permanent[k] + variable[static_cast<std::size_t>(i - 1)][k];
        }
        int32_t nonEmpty = 0;
        CombineLoads(w, combined::AllRows, combined::AllRows, nonEmpty);
        // Nothing is stored from here to the next combination.
        const std::span<const double> maxima = storedMaxima(i);
        GuardBlock block = GuardBlock::Stored(result::GuardCombinationId(i));
        for (std::size_t n = 0; n < guarded.size(); ++n) {
            const GuardedSpan& g = guarded[n];
            int32_t count = 0;
            CarichiCombinatiQQE2(items, count, memberTable, g.member);
            std::array<double, StationCount> scaled;
            moments[n].of(items, g.x, g.scale, scaled);
            std::array<double, StationCount> guard;
            if (guardDiagram(scaled.data(), maximaRow(maxima, g.member, members), guard.data())) {
                block.setFlag(g.member, 1);
                block.setDiagram(g.member, guard);
            }
        }
    }
}

void GuardMomentEnvelope() {
    MomentiDiGuardiaB();
    // The combinations whose packets were just formed.
    const auto combinations = static_cast<int32_t>(variableCoefficients().size());
    const int32_t spans = spanCount();
    BoxPacketAlloc(spans * GuardBlock::MemberBytes, spans, result::GuardEnvelopeId, 0);
    if (Document().block.GuardMoments == 0 || combinations == 0) {
        return;
    }
    GuardBlock envelope = GuardBlock::Stored(result::GuardEnvelopeId);
    // Nothing else is stored while the envelope is formed.
    std::vector<GuardBlock> blocks;
    std::vector<std::span<const double>> maxima;
    for (int32_t i = 1; i <= combinations; ++i) {
        blocks.push_back(GuardBlock::Stored(result::GuardCombinationId(i)));
        maxima.push_back(storedMaxima(i));
    }
    for (int32_t m = 1; m <= envelope.members(); ++m) {
        int32_t flag = 0;
        for (const GuardBlock& block : blocks) {
            flag = std::max(flag, block.flag(m));
        }
        if (flag == 0) {
            continue;
        }
        // A combination without a diagram on the member still has its maxima there: the
        // guard moment of a flagged span replaces the maximum envelope, so it must not drop
        // any combination's maxima.
        std::array<double, StationCount> values{};
        values.fill(-std::numeric_limits<double>::infinity());
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            const GuardBlock& block = blocks[i];
            const std::array<double, StationCount> own =
                block.flag(m) != 0 ? block.diagram(m)
                                   : combinationMaxima(maxima[i], m, envelope.members());
            for (std::size_t k = 0; k < StationCount; ++k) {
                values[k] = std::max(values[k], own[k]);
            }
        }
        envelope.setFlag(m, flag);
        envelope.setDiagram(m, values);
    }
}

} // namespace ruv
