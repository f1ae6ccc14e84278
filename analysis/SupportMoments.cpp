// Support-moment reduction and rounding over the support width. Member m runs from node m to
// node m + 1; support i sits at node i and is described by record i of the span table. Every
// abscissa and station index derived from a support width is kept inside its member, since a
// support may be wider than the span beside it.
#include "analysis/SupportMoments.h"

#include "analysis/BarLoadKernels.h"
#include "analysis/FixedEndBar.h"
#include "analysis/ResultBlocks.h"
#include "analysis/StationVectors.h"
#include "core/DialogServices.h"
#include "core/Regions.h"
#include "core/records/ModelRecords.h"
#include "core/records/SpanRecord.h"
#include "model/DataStops.h"
#include "model/JobTables.h"
#include "model/ModelScope.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace ruv {

namespace {

constexpr int32_t Intervals = StationCount - 1;
constexpr std::size_t MomentOffset = static_cast<std::size_t>(result::Moment) * StationCount;
constexpr std::size_t ShearOffset = static_cast<std::size_t>(result::Shear) * StationCount;

// Where StationValueAt reads a table at z over a length, which the model alone fixes: the
// value at index low itself (high < 0), or between low and high at offset from low.
struct StationPoint {
    int32_t low = 0;
    int32_t high = -1;
    double offset = 0.0; // z - low·step
    double step = 0.0;
};

StationPoint stationPoint(double z, double length) {
    if (!(length > 0.0) || !(z > 0.0)) {
        return {};
    }
    if (z >= length) {
        return {Intervals};
    }
    const double step = length / Intervals;
    const int32_t s = std::min(static_cast<int32_t>(z / step) + 1, Intervals);
    return {s - 1, s, z - (s - 1) * step, step};
}

double valueAtPoint(const double* table, const StationPoint& at) {
    if (at.high < 0) {
        return table[at.low];
    }
    const double low = table[at.low];
    const double high = table[at.high];
    return low + (high - low) * at.offset / at.step;
}

// Whole station intervals within half width w of a member of length L, at most all of them.
int32_t intervalsWithin(double w, double L) {
    if (!(w > 0.0) || !(L > 0.0)) {
        return 0;
    }
    const double intervals = w / (L / Intervals);
    return intervals < Intervals ? static_cast<int32_t>(intervals) : Intervals;
}

// The stations within w of one end of a member, as a run from that end: t = d / w of each, d
// its distance from the support, and 1 - t·t.
struct RoundingRun {
    std::vector<double> t;
    std::vector<double> spread;
};

RoundingRun roundingRun(const std::array<double, StationCount>& x, double L, double w,
                        bool fromStart) {
    RoundingRun run;
    const int32_t step = fromStart ? 1 : -1;
    for (int32_t k = fromStart ? 0 : StationCount - 1; k >= 0 && k < StationCount; k += step) {
        const double d =
            fromStart ? x[static_cast<std::size_t>(k)] : L - x[static_cast<std::size_t>(k)];
        if (!(d <= w)) {
            break;
        }
        const double t = d / w;
        run.t.push_back(t);
        run.spread.push_back(1.0 - t * t);
    }
    return run;
}

// What the rounding of one member reads from the model: the station intervals within the
// half widths of its supports, where it reads its moments at their faces, the stations it
// rounds at each end.
struct MemberRounding {
    int32_t startIntervals = 0;
    int32_t endIntervals = 0;
    StationPoint startFace;
    StationPoint endFace;
    RoundingRun startRun;
    RoundingRun endRun;
};

// The span table has a record per support: one more than its row count says.
PacketRows<SpanRecord> supportRecords() {
    return jobtables::spanTable().records();
}

// The model and the force block of the case, read once per call.
class Beam {
public:
    explicit Beam(const char* routine) : members_(PacketRows<MemberRecord>::Stored().count()) {
        forces_ = StoredResultValues(result::MemberForces);
        if (forces_.size() < static_cast<std::size_t>(members_) * BarForceValues) {
            FatalStop(routine);
        }
        // Outside an analysis the kept values are derived anew by the next Beam: a copy then.
        const BeamValues& kept = keptValues.get([this] { return derivedValues(members_); });
        if (ModelScopeId() != 0) {
            values_ = &kept;
        } else {
            own_ = kept;
            values_ = &own_;
        }
    }

    Beam(const Beam&) = delete;
    Beam& operator=(const Beam&) = delete;

    int32_t members() const { return members_; }
    // 0 for a member without a usable length: it is left alone.
    double length(int32_t m) const { return values_->lengths[static_cast<std::size_t>(m - 1)]; }

    // A node without a restraint row has no restraint.
    bool vertical(int32_t node) const { return restraint(node).vertical; }
    bool rotational(int32_t node) const { return restraint(node).rotational; }
    // A support without a record is neither reduced nor rounded.
    // The station abscissae of member m over length(m).
    const std::array<double, StationCount>& stations(int32_t m) const {
        return values_->stations[static_cast<std::size_t>(m - 1)];
    }
    double beta(int32_t support) const { return supportValue(values_->betas, support); }
    double halfWidth(int32_t support) const { return supportValue(values_->halfWidths, support); }
    const MemberRounding& rounding(int32_t m) const {
        return values_->rounding[static_cast<std::size_t>(m - 1)];
    }

    double* moments(int32_t m) const { return row(m) + MomentOffset; }
    double* shears(int32_t m) const { return row(m) + ShearOffset; }

private:
    struct Restraint {
        bool vertical = false;
        bool rotational = false;
    };
    const Restraint& restraint(int32_t node) const {
        static const Restraint none;
        return node >= 1 && static_cast<std::size_t>(node) <= values_->restraints.size()
                   ? values_->restraints[static_cast<std::size_t>(node - 1)]
                   : none;
    }
    static double supportValue(const std::vector<double>& values, int32_t support) {
        return support >= 1 && static_cast<std::size_t>(support) <= values.size()
                   ? values[static_cast<std::size_t>(support - 1)]
                   : 0.0;
    }
    double* row(int32_t m) const {
        return forces_.data() + static_cast<std::size_t>(m - 1) * BarForceValues;
    }

    // What the model gives, the same for every case of an analysis.
    struct BeamValues {
        std::vector<double> lengths;
        std::vector<std::array<double, StationCount>> stations;
        std::vector<double> betas;
        std::vector<double> halfWidths;
        std::vector<MemberRounding> rounding;
        std::vector<Restraint> restraints; // of nodes 1..members + 1, the ones asked for
    };
    static BeamValues derivedValues(int32_t members) {
        BeamValues values;
        const std::vector<MemberLength> lengths = MemberLengths();
        values.lengths.resize(static_cast<std::size_t>(members));
        for (std::size_t m = 0; m < values.lengths.size(); ++m) {
            values.lengths[m] = lengths[m].flag == 0 ? lengths[m].length : 0.0;
        }
        values.stations.resize(values.lengths.size());
        for (std::size_t m = 0; m < values.lengths.size(); ++m) {
            StationAbscissae(values.stations[m], values.lengths[m], StationCount);
        }
        // The span records are large: the two values used are taken out once.
        const PacketRows<SpanRecord> spans = supportRecords();
        values.betas.resize(static_cast<std::size_t>(spans.count()));
        values.halfWidths.resize(values.betas.size());
        for (int32_t i = 1; i <= spans.count(); ++i) {
            const SpanRecord row = *spans.row(i);
            values.betas[static_cast<std::size_t>(i - 1)] = row.reductionCoefficient;
            values.halfWidths[static_cast<std::size_t>(i - 1)] = row.supportWidth / 2.0;
        }
        const auto restraints = PacketRows<NodeRestraint>::Stored();
        values.restraints.resize(values.lengths.size() + 1);
        for (std::size_t i = 0; i < values.restraints.size(); ++i) {
            if (const auto row = restraints.row(static_cast<int32_t>(i + 1))) {
                values.restraints[i] = {row->dofY != 0, row->dofXX != 0};
            }
        }
        values.rounding.resize(values.lengths.size());
        for (std::size_t m = 0; m < values.lengths.size(); ++m) {
            const double L = values.lengths[m];
            const auto& x = values.stations[m];
            const double start = supportValue(values.halfWidths, static_cast<int32_t>(m + 1));
            const double end = supportValue(values.halfWidths, static_cast<int32_t>(m + 2));
            MemberRounding& r = values.rounding[m];
            r.startIntervals = intervalsWithin(start, L);
            r.endIntervals = intervalsWithin(end, L);
            r.startFace = stationPoint(start, L);
            r.endFace = stationPoint(L - end, L);
            if (start > 0.0 && L > 0.0) {
                r.startRun = roundingRun(x, L, start, true);
            }
            if (end > 0.0 && L > 0.0) {
                r.endRun = roundingRun(x, L, end, false);
            }
        }
        return values;
    }
    static inline ScopedModelValue<BeamValues> keptValues;

    int32_t members_;
    std::span<double> forces_;
    const BeamValues* values_ = nullptr;
    BeamValues own_;
};

struct EndReduction {
    double start = 0.0;
    double end = 0.0;
    double shear = 0.0;
};

// Inline: the members' quotients then overlap instead of waiting one for the other.
[[gnu::always_inline]] inline EndReduction endReduction(const Beam& beam, int32_t m) {
    const int32_t n = beam.members();
    const double L = beam.length(m);
    // A cantilever end span keeps its moments.
    if (L <= 0.0 || (m == 1 && !beam.vertical(1)) || (m == n && !beam.vertical(n + 1))) {
        return {};
    }
    const double betaStart = m == 2 && !beam.vertical(1) ? 0.0 : beam.beta(m);
    const double betaEnd = m + 1 == n && !beam.vertical(n + 1) ? 0.0 : beam.beta(m + 1);
    const double* M = beam.moments(m);
    EndReduction reduction;
    reduction.start = betaStart * M[0];
    reduction.end = betaEnd * M[Intervals];
    reduction.shear = (reduction.end - reduction.start) / L;
    return reduction;
}

// The parabolic rounding over the stations of run, from the support's end of the member.
void roundMoments(double* M, const RoundingRun& run, double faceValue, double meanFace,
                  double axisValue, bool fromStart) {
    const double h = 0.5 * (axisValue - meanFace);
    const double rise = faceValue - meanFace;
    for (std::size_t i = 0; i < run.t.size(); ++i) {
        const std::size_t k = fromStart ? i : static_cast<std::size_t>(Intervals) - i;
        M[k] = meanFace + rise * run.t[i] + run.spread[i] * h;
    }
}

// The rounding reads every member's values as they were before any rounding. Member m is
// rounded after member m - 1 and before member m + 1: its neighbour m + 1 is read as it
// stands, and what the rounding of m and of m + 1 read of m after it was rounded (the values
// towards its end) is taken from it before.
void roundSupportMoments(const Beam& beam) {
    const int32_t n = beam.members();
    // Of member m - 1 before its rounding: its value at the face of support m and at its end.
    double previousFace = 0.0;
    double previousAxis = 0.0;
    for (int32_t m = 1; m <= n; ++m) {
        const double L = beam.length(m);
        const MemberRounding& rounding = beam.rounding(m);
        const double* own = beam.moments(m);
        const double startAxis = own[0];
        const double endAxis = own[Intervals];
        const double endFace = valueAtPoint(own, rounding.endFace);

        bool start = false;
        if (m == 1) {
            start = beam.vertical(1) && beam.rotational(1);
        } else if (!beam.vertical(m)) {
            DataStop("RaccordoMomenti", datastop::ElementRefused);
        } else {
            start = true;
        }
        double w = beam.halfWidth(m);
        if (start && w > 0.0 && L > 0.0) {
            const double face = valueAtPoint(own, rounding.startFace);
            double meanFace = face;
            if (m > 1) {
                meanFace = 0.5 * (face + previousFace + startAxis - previousAxis);
            }
            roundMoments(beam.moments(m), rounding.startRun, face, meanFace, startAxis, true);
        }

        const bool end = m < n || (beam.vertical(n + 1) && beam.rotational(n + 1));
        w = beam.halfWidth(m + 1);
        if (end && w > 0.0 && L > 0.0) {
            const double face = endFace;
            double meanFace = face;
            if (m < n) {
                const double* next = beam.moments(m + 1);
                meanFace = 0.5 * (face + valueAtPoint(next, beam.rounding(m + 1).startFace) +
                                  endAxis - next[0]);
            }
            roundMoments(beam.moments(m), rounding.endRun, face, meanFace, endAxis, false);
        }
        previousFace = endFace;
        previousAxis = endAxis;
    }
}

// As the moments: member m + 1 read as it stands, what is read of member m after its rounding
// taken from it before.
void roundSupportShears(const Beam& beam) {
    const int32_t n = beam.members();
    double previousValue = 0.0; // member m - 1 before its rounding, Intervals - k from its end
    for (int32_t m = 1; m <= n; ++m) {
        double* V = beam.shears(m);
        const int32_t kEnd = beam.rounding(m).endIntervals;
        const double endValue = V[static_cast<std::size_t>(Intervals - kEnd)];
        const double nextValue =
            m < n ? V[static_cast<std::size_t>(Intervals - beam.rounding(m + 1).startIntervals)]
                  : 0.0;

        if (m > 1 || beam.vertical(1)) {
            const int32_t k = beam.rounding(m).startIntervals;
            const double a = V[static_cast<std::size_t>(k)];
            const double b = m > 1 ? previousValue : 0.0;
            for (int32_t j = 1; j <= k; ++j) {
                V[j - 1] = (a + b) / 2.0 + (j - 1) * (a - b) / (2.0 * k);
            }
        }
        if (m < n || beam.vertical(n + 1)) {
            const int32_t k = kEnd;
            const double a = endValue;
            const double b = m < n ? beam.shears(m + 1)[static_cast<std::size_t>(k)] : 0.0;
            for (int32_t i = 1; i <= k; ++i) {
                V[StationCount - i] = (a + b) / 2.0 - (i - 1) * (b - a) / (2.0 * k);
            }
        }
        previousValue = nextValue;
    }
}

// Stations [k, ...) of one member as far as whole vectors reach; k is left after them.
// M -= start + x·(end - start) / L and V -= shear, station by station.
template <class V>
[[gnu::always_inline]] inline void reduceRun(double* M, double* shears, const double* x,
                                             double start, double rise, double L, double shear,
                                             int32_t& k) {
    constexpr int32_t lanes = stationvectors::Lanes<V>::count;
    V s, r, l, v;
    stationvectors::Splat(s, start);
    stationvectors::Splat(r, rise);
    stationvectors::Splat(l, L);
    stationvectors::Splat(v, shear);
    int32_t at = k;
    for (; at + lanes <= StationCount; at += lanes) {
        V moment, force, abscissa;
        std::memcpy(&moment, M + at, sizeof moment);
        std::memcpy(&force, shears + at, sizeof force);
        std::memcpy(&abscissa, x + at, sizeof abscissa);
        moment -= s + abscissa * r / l;
        force -= v;
        std::memcpy(M + at, &moment, sizeof moment);
        std::memcpy(shears + at, &force, sizeof force);
    }
    k = at;
}

#if defined(RUV_WIDE_VECTORS)
__attribute__((target("avx2"))) void reduceWide(double* M, double* shears, const double* x,
                                                double start, double rise, double L, double shear,
                                                int32_t& k) {
    reduceRun<stationvectors::Double4>(M, shears, x, start, rise, L, shear, k);
}
#endif

bool positiveZero(double value) {
    return std::bit_cast<uint64_t>(value) == 0;
}

// One member's moments and shears less its reduction line. A line that is ±0 at both ends
// subtracts +0 from every moment (x·(±0)/L is ±0, and the sum with a ±0 start is +0 unless both
// are -0, which end - start = -0 does not allow), a shear correction of +0 leaves the shears:
// those loops are skipped.
void reduceMember(double* M, double* shears, const double* x, const EndReduction& reduction,
                  double L) {
    const bool momentsKept = reduction.start == 0.0 && reduction.end == 0.0 && std::isfinite(L);
    const bool shearsKept = positiveZero(reduction.shear);
    if (momentsKept && shearsKept) {
        return;
    }
    if (momentsKept || shearsKept) {
        for (std::size_t k = 0; k < StationCount; ++k) {
            if (!momentsKept) {
                M[k] -= reduction.start + x[k] * (reduction.end - reduction.start) / L;
            }
            if (!shearsKept) {
                shears[k] -= reduction.shear;
            }
        }
        return;
    }
    const double rise = reduction.end - reduction.start;
    int32_t k = 0;
#if defined(RUV_WIDE_VECTORS)
    if (barkernel::WideVectors()) {
        reduceWide(M, shears, x, reduction.start, rise, L, reduction.shear, k);
    }
#endif
    reduceRun<stationvectors::Double2>(M, shears, x, reduction.start, rise, L, reduction.shear, k);
    for (; k < StationCount; ++k) {
        M[k] -= reduction.start + x[k] * rise / L;
        shears[k] -= reduction.shear;
    }
}

} // namespace

void SupportMomentReduction() {
    if (Document().block.SupportMomentReduction == 0) {
        return;
    }
    const Beam beam("SupportMomentReduction");
    for (int32_t m = 1; m <= beam.members(); ++m) {
        const EndReduction reduction = endReduction(beam, m);
        const double L = beam.length(m);
        if (L <= 0.0) {
            continue;
        }
        reduceMember(beam.moments(m), beam.shears(m), beam.stations(m).data(), reduction, L);
    }
}

void SupportMomentReductionEnds(double& deltaMs, double& deltaMe, double& deltaV,
                                double& deltaVAgain, int32_t memberRow) {
    deltaMs = deltaMe = deltaV = deltaVAgain = 0.0;
    if (Document().block.SupportMomentReduction == 0) {
        return;
    }
    const Beam beam("SupportMomentReductionEnds");
    if (memberRow < 1 || memberRow > beam.members()) {
        return;
    }
    const EndReduction reduction = endReduction(beam, memberRow);
    deltaMs = reduction.start;
    deltaMe = reduction.end;
    deltaV = deltaVAgain = reduction.shear;
}

std::vector<SupportReductionEnds> SupportMomentReductionEndsOfMembers(int32_t count) {
    std::vector<SupportReductionEnds> ends(static_cast<std::size_t>(std::max(count, 0)));
    SupportMomentReductionEndsOfMembers(ends);
    return ends;
}

void SupportMomentReductionEndsOfMembers(std::span<SupportReductionEnds> ends) {
    if (ends.empty() || Document().block.SupportMomentReduction == 0) {
        return;
    }
    const Beam beam("SupportMomentReductionEnds");
    const auto count = static_cast<int32_t>(ends.size());
    for (int32_t m = 1; m <= std::min(count, beam.members()); ++m) {
        const EndReduction reduction = endReduction(beam, m);
        ends[static_cast<std::size_t>(m - 1)] = {reduction.start, reduction.end, reduction.shear};
    }
}

void RaccordoMomenti() {
    if (Document().block.SupportSmoothing == 0) {
        return;
    }
    const Beam beam("RaccordoMomenti");
    if (beam.members() == 0) {
        return;
    }
    roundSupportMoments(beam);
    roundSupportShears(beam);
}

void StationValueAt(std::span<const double, StationCount> table, double& value, double z,
                    double length) {
    value = valueAtPoint(table.data(), stationPoint(z, length));
}

} // namespace ruv
