// Support-moment reduction and rounding over the support width. Member m runs from node m to
// node m + 1; support i sits at node i and is described by record i of the span table. Every
// abscissa and station index derived from a support width is kept inside its member, since a
// support may be wider than the span beside it.
#include "analysis/SupportMoments.h"

#include "analysis/DataStops.h"
#include "analysis/FixedEndBar.h"
#include "analysis/ModelScope.h"
#include "analysis/ResultBlocks.h"
#include "core/DialogServices.h"
#include "core/Regions.h"
#include "core/records/ModelRecords.h"
#include "core/records/SpanRecord.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

namespace ruv {

namespace {

constexpr int32_t Intervals = StationCount - 1;
constexpr std::size_t MomentOffset = static_cast<std::size_t>(result::Moment) * StationCount;
constexpr std::size_t ShearOffset = static_cast<std::size_t>(result::Shear) * StationCount;

// The span table has a record per support: one more than its row count says.
PacketRows<SpanRecord> supportRecords() {
    int32_t size = 0, spans = 0, attribute2 = 0;
    const std::byte* data = BoxPacketControl(size, spans, SpanRecord::Packet, attribute2);
    return PacketRows<SpanRecord>(data, size, spans < 0 ? 0 : spans + 1);
}

// The model and the force block of the case, read once per call.
class Beam {
public:
    explicit Beam(const char* routine)
        : restraints_(PacketRows<NodeRestraint>::Stored()),
          members_(PacketRows<MemberRecord>::Stored().count()) {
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
    bool vertical(int32_t node) const {
        const auto row = restraints_.row(node);
        return row && row->dofY != 0;
    }
    bool rotational(int32_t node) const {
        const auto row = restraints_.row(node);
        return row && row->dofXX != 0;
    }
    // A support without a record is neither reduced nor rounded.
    double beta(int32_t support) const { return supportValue(values_->betas, support); }
    double halfWidth(int32_t support) const { return supportValue(values_->halfWidths, support); }

    double* moments(int32_t m) const { return row(m) + MomentOffset; }
    double* shears(int32_t m) const { return row(m) + ShearOffset; }

private:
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
        std::vector<double> betas;
        std::vector<double> halfWidths;
    };
    static BeamValues derivedValues(int32_t members) {
        BeamValues values;
        const std::vector<MemberLength> lengths = MemberLengths();
        values.lengths.resize(static_cast<std::size_t>(members));
        for (std::size_t m = 0; m < values.lengths.size(); ++m) {
            values.lengths[m] = lengths[m].flag == 0 ? lengths[m].length : 0.0;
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
        return values;
    }
    static inline ScopedModelValue<BeamValues> keptValues;

    PacketRows<NodeRestraint> restraints_;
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

EndReduction endReduction(const Beam& beam, int32_t m) {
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

using StationTable = std::span<const double, StationCount>;

// Copies of one component of every member, 81 values each.
std::vector<double> copyComponent(const Beam& beam, bool moments) {
    std::vector<double> copy(static_cast<std::size_t>(beam.members()) * StationCount);
    for (int32_t m = 1; m <= beam.members(); ++m) {
        const double* values = moments ? beam.moments(m) : beam.shears(m);
        std::copy(values, values + StationCount,
                  copy.begin() + static_cast<std::ptrdiff_t>(m - 1) * StationCount);
    }
    return copy;
}

StationTable tableOf(const std::vector<double>& copy, int32_t m) {
    return StationTable(copy.data() + static_cast<std::size_t>(m - 1) * StationCount, StationCount);
}

// Whole station intervals within half width w of a member of length L, at most all of them.
int32_t intervalsWithin(double w, double L) {
    if (!(w > 0.0) || !(L > 0.0)) {
        return 0;
    }
    const double intervals = w / (L / Intervals);
    return intervals < Intervals ? static_cast<int32_t>(intervals) : Intervals;
}

// The parabolic rounding over the stations within w of the support, d from its axis.
void roundMoments(double* M, const std::array<double, StationCount>& x, double L, double w,
                  double faceValue, double meanFace, double axisValue, bool fromStart) {
    const double h = 0.5 * (axisValue - meanFace);
    // The stations ascend: those within w of the support are a run from its end of the member.
    const auto round = [&](int32_t k) {
        const double d =
            fromStart ? x[static_cast<std::size_t>(k)] : L - x[static_cast<std::size_t>(k)];
        if (!(d <= w)) {
            return false;
        }
        const double t = d / w;
        M[k] = meanFace + (faceValue - meanFace) * t + (1.0 - t * t) * h;
        return true;
    };
    const int32_t step = fromStart ? 1 : -1;
    for (int32_t k = fromStart ? 0 : StationCount - 1; k >= 0 && k < StationCount; k += step) {
        if (!round(k)) {
            break;
        }
    }
}

void roundSupportMoments(const Beam& beam, const std::vector<double>& copy) {
    const int32_t n = beam.members();
    auto valueAt = [&](int32_t member, double z) {
        double value = 0.0;
        StationValueAt(tableOf(copy, member), value, z, beam.length(member));
        return value;
    };
    for (int32_t m = 1; m <= n; ++m) {
        const double L = beam.length(m);
        std::array<double, StationCount> x{};
        StationAbscissae(x, L, StationCount);
        const StationTable own = tableOf(copy, m);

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
            const double face = valueAt(m, w);
            double meanFace = face;
            if (m > 1) {
                const double Lp = beam.length(m - 1);
                meanFace = 0.5 * (face + valueAt(m - 1, Lp - w) + own[0] -
                                  tableOf(copy, m - 1)[Intervals]);
            }
            roundMoments(beam.moments(m), x, L, w, face, meanFace, own[0], true);
        }

        const bool end = m < n || (beam.vertical(n + 1) && beam.rotational(n + 1));
        w = beam.halfWidth(m + 1);
        if (end && w > 0.0 && L > 0.0) {
            const double face = valueAt(m, L - w);
            double meanFace = face;
            if (m < n) {
                meanFace =
                    0.5 * (face + valueAt(m + 1, w) + own[Intervals] - tableOf(copy, m + 1)[0]);
            }
            roundMoments(beam.moments(m), x, L, w, face, meanFace, own[Intervals], false);
        }
    }
}

void roundSupportShears(const Beam& beam, const std::vector<double>& copy) {
    const int32_t n = beam.members();
    for (int32_t m = 1; m <= n; ++m) {
        const double L = beam.length(m);
        const StationTable own = tableOf(copy, m);
        double* V = beam.shears(m);

        if (m > 1 || beam.vertical(1)) {
            const int32_t k = intervalsWithin(beam.halfWidth(m), L);
            const double a = own[static_cast<std::size_t>(k)];
            const double b =
                m > 1 ? tableOf(copy, m - 1)[static_cast<std::size_t>(Intervals - k)] : 0.0;
            for (int32_t j = 1; j <= k; ++j) {
                V[j - 1] = (a + b) / 2.0 + (j - 1) * (a - b) / (2.0 * k);
            }
        }
        if (m < n || beam.vertical(n + 1)) {
            const int32_t k = intervalsWithin(beam.halfWidth(m + 1), L);
            const double a = own[static_cast<std::size_t>(Intervals - k)];
            const double b = m < n ? tableOf(copy, m + 1)[static_cast<std::size_t>(k)] : 0.0;
            for (int32_t i = 1; i <= k; ++i) {
                V[StationCount - i] = (a + b) / 2.0 - (i - 1) * (b - a) / (2.0 * k);
            }
        }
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
        std::array<double, StationCount> x{};
        StationAbscissae(x, L, StationCount);
        double* M = beam.moments(m);
        double* V = beam.shears(m);
        for (std::size_t k = 0; k < StationCount; ++k) {
            M[k] -= reduction.start + x[k] * (reduction.end - reduction.start) / L;
            V[k] -= reduction.shear;
        }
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
    if (ends.empty() || Document().block.SupportMomentReduction == 0) {
        return ends;
    }
    const Beam beam("SupportMomentReductionEnds");
    for (int32_t m = 1; m <= std::min(count, beam.members()); ++m) {
        const EndReduction reduction = endReduction(beam, m);
        ends[static_cast<std::size_t>(m - 1)] = {reduction.start, reduction.end, reduction.shear};
    }
    return ends;
}

void RaccordoMomenti() {
    if (Document().block.SupportSmoothing == 0) {
        return;
    }
    const Beam beam("RaccordoMomenti");
    if (beam.members() == 0) {
        return;
    }
    roundSupportMoments(beam, copyComponent(beam, true));
    roundSupportShears(beam, copyComponent(beam, false));
}

void StationValueAt(std::span<const double, StationCount> table, double& value, double z,
                    double length) {
    if (!(length > 0.0) || !(z > 0.0)) {
        value = table[0];
        return;
    }
    if (z >= length) {
        value = table[Intervals];
        return;
    }
    const double step = length / Intervals;
    const int32_t s = std::min(static_cast<int32_t>(z / step) + 1, Intervals);
    const double low = table[static_cast<std::size_t>(s - 1)];
    const double high = table[static_cast<std::size_t>(s)];
    value = low + (high - low) * (z - (s - 1) * step) / step;
}

} // namespace ruv
