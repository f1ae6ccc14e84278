// Check outcomes. Every comparison is written so that a value that is not a number fails:
// a resistance the checks could not compute must never let a station pass.
#include "rcdesign/CheckOutcomes.h"

#include "analysis/ResultBlocks.h"
#include "core/PacketRows.h"
#include "core/Regions.h"
#include "core/records/ModelRecords.h"
#include "model/BarsAtStation.h"
#include "model/Materials.h"
#include "model/ModelTables.h"
#include "model/SectionGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace ruv {

namespace {

constexpr int32_t Stations = StationCheck::PerMember;

int32_t spanCountOf(StationChecks records) {
    return static_cast<int32_t>(records.size() / Stations);
}

StationCheck& recordAt(StationChecks records, int32_t span, int32_t station) {
    return records[static_cast<std::size_t>(StationCheckIndex(span, station) - 1)];
}

// One resistance series of a span, copied out of the packed records and back.
template <class Get, class Set>
void smoothSeries(StationChecks records, int32_t span, Get get, Set set) {
    std::array<double, Stations> values{};
    for (int32_t k = 1; k <= Stations; ++k) {
        values[static_cast<std::size_t>(k - 1)] = get(recordAt(records, span, k));
    }
    SmoothPeaks(values, Stations);
    for (int32_t k = 1; k <= Stations; ++k) {
        set(recordAt(records, span, k), values[static_cast<std::size_t>(k - 1)]);
    }
}

// Vertical reaction envelope of node row (1-based) from block id; 0 when not stored.
double verticalReaction(int32_t id, int32_t node) {
    const std::span<double> values = StoredResultValues(id);
    const std::size_t at = static_cast<std::size_t>(node - 1) * 3;
    return node >= 1 && at < values.size() ? values[at] : 0.0;
}

// The end node is held vertically (the springs of a beam hold only against rotation).
bool endSupported(int32_t node) {
    const auto restraint = PacketRows<NodeRestraint>::Stored().row(node);
    return restraint && restraint->dofY != NodeRestraint::Free;
}

// The vertical reaction of a node, the larger of both envelopes in size.
double nodeReaction(int32_t node) {
    return std::max(
        std::fabs(verticalReaction(result::EnvelopeMinimaId(result::NodeReactions), node)),
        std::fabs(verticalReaction(result::EnvelopeMaximaId(result::NodeReactions), node)));
}

// The largest vertical reaction of the beam.
double largestReaction(int32_t nodes) {
    double most = 0.0;
    for (int32_t node = 1; node <= nodes; ++node) {
        most = std::max(most, nodeReaction(node));
    }
    return most;
}

} // namespace

void EndBarCheck(StationChecks records, bool left, EndBarDemand& demand) {
    demand = EndBarDemand{};
    const int32_t spans = spanCountOf(records);
    if (spans < 1) {
        return;
    }
    const int32_t span = left ? 1 : spans;
    demand.span = span;
    SectionRecord section{};
    GetSezRuv(section, span);
    double width = 0.0, height = 0.0, width2 = 0.0, height2 = 0.0;
    GetSezDims(section, width, height, width2, height2);
    double yMin = 0.0, yMax = 0.0;
    GetSezYRange(section, yMin, yMax);
    double length = 0.0;
    int32_t flag = 0;
    GetAstaLength(length, span, flag);
    const double cotTheta = recordAt(records, span, left ? 1 : Stations).cotTheta;

    // Stations within cot(theta) H of the end, and the two nearest in any case. The count is
    // bounded before it becomes an integer, so that a zero length examines the whole span.
    double reach = cotTheta * height / (length / (Stations - 1));
    if (std::isnan(reach)) {
        reach = 0.0;
    }
    reach = std::clamp(reach, -3.0, static_cast<double>(Stations - 1));
    const int32_t j = static_cast<int32_t>(reach);
    demand.first = std::max(left ? 1 : Stations - 1 - j, 1);
    demand.last = std::min(left ? j + 2 : Stations, Stations);
    demand.lowerY = yMin;
    demand.upperY = yMax;
    demand.level = yMax - 0.25 * height;

    // From the end inwards, so that among equal areas the station nearest the end is named.
    double areaMin = 1e100;
    std::vector<BarLayer> layers;
    for (int32_t i = 0; i <= demand.last - demand.first; ++i) {
        const int32_t k = left ? demand.first + i : demand.last - i;
        double z = 0.0;
        GetStationZ(z, span, k);
        int32_t count = 0;
        GetArmRuvXYA(layers, count, z, yMin, yMax);
        double area = 0.0;
        for (const BarLayer& layer : layers) {
            if (layer.y > demand.level) {
                area += layer.area;
            }
        }
        if (demand.station == 0 || area < areaMin) {
            areaMin = area;
            demand.station = k;
        }
    }
    demand.area = areaMin;
    if (demand.station == 0) {
        return;
    }

    const int32_t node = left ? 1 : spans + 1;
    const double reaction = nodeReaction(node);
    // A free end carries no reaction; what the envelopes hold there is rounding, as is any
    // reaction far below the beam's largest.
    constexpr double Rounding = 1e-9;
    if (endSupported(node) && reaction > Rounding * largestReaction(spans + 1)) {
        const int32_t method = Document().block.CalcMethod;
        if (method == 1) {
            MatTA steelTA{};
            GetMatTA(steelTA, MaterialRecord::SteelPacket);
            demand.required = reaction / steelTA[allowable::TensileStress];
        } else if (method == 2) {
            SteelSLU steelSLU{};
            GetMatArmSLU(steelSLU);
            demand.required = cotTheta * reaction / steelSLU[steel::Fyd];
        }
    }
}

namespace {

// Examines one beam end; left is span 1 from its start, else the last span from its end.
// Nothing is needed where the reaction is zero; a required area that is no number is.
void checkEnd(StationChecks records, MessageList& list, bool left) {
    EndBarDemand demand;
    EndBarCheck(records, left, demand);
    if (demand.insufficient()) {
        MessageListAdd(list, demand.message(left), msg::Error);
        MessageListAddValues(list, outcome::StationOf, demand.station, Stations, msg::Heading);
    }
}

} // namespace

void SmoothPeaks(std::span<double> values, int32_t count) {
    const int32_t n = std::min(count, static_cast<int32_t>(values.size()));
    for (int32_t i = 0; i + 3 < n; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        const double higher = std::max(values[k], values[k + 3]);
        if (values[k + 1] > values[k] && values[k + 1] > values[k + 3]) {
            values[k + 1] = higher;
        }
        if (values[k + 2] > values[k] && values[k + 2] > values[k + 3]) {
            values[k + 2] = higher;
        }
    }
}

void SmoothCheckPeaks(StationChecks records) {
    const int32_t spans = spanCountOf(records);
    for (int32_t n = 1; n <= spans; ++n) {
        smoothSeries(
            records, n, [](const StationCheck& r) { return r.resistingHogging; },
            [](StationCheck& r, double v) { r.resistingHogging = v; });
        smoothSeries(
            records, n, [](const StationCheck& r) { return r.resistingSagging; },
            [](StationCheck& r, double v) { r.resistingSagging = v; });
        smoothSeries(
            records, n, [](const StationCheck& r) { return r.resistingShearMin; },
            [](StationCheck& r, double v) { r.resistingShearMin = v; });
        smoothSeries(
            records, n, [](const StationCheck& r) { return r.resistingShearMax; },
            [](StationCheck& r, double v) { r.resistingShearMax = v; });
    }
}

void CheckMomentOutcome(StationChecks records, CheckOutcome& result) {
    result = CheckOutcome{};
    const int32_t spans = spanCountOf(records);
    for (int32_t n = 1; n <= spans; ++n) {
        for (int32_t k = 1; k <= Stations; ++k) {
            const StationCheck& r = recordAt(records, n, k);
            const double hogging = r.resistingHogging;
            const double sagging = r.resistingSagging;
            int32_t code = 0;
            bool fails = false;
            // A resistance of exactly 0 fails whatever the design moment.
            if (hogging == 0.0 || !(-r.momentMin <= hogging)) {
                fails = true;
                code = r.governsHogging;
            } else if (sagging == 0.0 || !(r.momentMax <= sagging)) {
                fails = true;
                code = r.governsSagging;
            }
            if (fails) {
                result = {outcome::MomentInsufficient, n, k, code};
                return;
            }
        }
    }
}

void CheckShearOutcome(StationChecks records, CheckOutcome& result) {
    result = CheckOutcome{};
    const bool allowable = Document().block.CalcMethod == 1;
    const int32_t spans = spanCountOf(records);
    for (int32_t n = 1; n <= spans; ++n) {
        for (int32_t k = 1; k <= Stations; ++k) {
            const StationCheck& r = recordAt(records, n, k);
            const double limit = allowable ? r.shearTauC1 : r.vrdc;
            const double a = std::fabs(r.shearMin);
            const double b = std::fabs(r.shearMax);
            int32_t code = 0;
            if (!(a <= limit && b <= limit)) {
                code = outcome::ShearStrutLimit;
            } else if (!(a <= r.resistingShearMin && b <= r.resistingShearMax)) {
                code = outcome::ShearResistance;
            }
            if (code != 0) {
                result = {outcome::ShearInsufficient, n, k, code};
                return;
            }
        }
    }
}

void CheckEndBars(StationChecks records, MessageList& list) {
    if (spanCountOf(records) < 1) {
        return;
    }
    checkEnd(records, list, true);
    checkEnd(records, list, false);
}

} // namespace ruv
