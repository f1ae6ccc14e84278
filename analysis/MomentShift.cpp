// The shift of the moment diagrams for shear, kept apart from the other drivers because it
// runs the limit-state shear check of the sections for the lever arm and cot(theta) of every
// station.
#include "analysis/AnalysisDrivers.h"

#include "analysis/GuardMoments.h"
#include "analysis/ModelTables.h"
#include "analysis/ResultBlocks.h"
#include "core/PacketRows.h"
#include "core/Regions.h"
#include "core/records/ModelRecords.h"
#include "rcdesign/SectionGeometry.h"
#include "rcdesign/StationChecks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace ruv {

namespace {

constexpr std::size_t Stations = StationCount;
constexpr std::size_t MemberValues = static_cast<std::size_t>(3) * Stations;
constexpr std::size_t MomentOffset = static_cast<std::size_t>(result::Moment) * Stations;

using Diagram = std::array<double, Stations>;

// The moment row of member j (1-based) in a member force block, if the block holds it.
double* momentRow(std::span<double> block, int32_t j) {
    const std::size_t start = static_cast<std::size_t>(j - 1) * MemberValues;
    if (block.size() < start + MemberValues) {
        return nullptr;
    }
    return block.data() + start + MomentOffset;
}

// A shift distance that means something: finite and positive, else none.
double shiftDistance(double leverArm, double cotTheta) {
    const double a = 0.5 * leverArm * cotTheta;
    return std::isfinite(a) && a > 0.0 ? a : 0.0;
}

// Shifts the moments of member j in a minima (takeMaxima false) or maxima block in place.
void shiftBlockMember(int32_t id, int32_t j, const ShiftWindows& windows, bool takeMaxima) {
    double* row = momentRow(StoredResultValues(id), j);
    if (!row) {
        return;
    }
    Diagram values{}, shifted{};
    std::copy_n(row, Stations, values.begin());
    ShiftDiagramSide(windows, shifted, values, takeMaxima);
    std::copy(shifted.begin(), shifted.end(), row);
}

void shiftGuardMember(int32_t id, int32_t j, const ShiftWindows& windows) {
    GuardBlock block = GuardBlock::Stored(id);
    if (block.flag(j) == 0) {
        return;
    }
    Diagram maxima{};
    ShiftDiagramSide(windows, maxima, block.diagram(j), true);
    block.setDiagram(j, maxima);
}

} // namespace

void ShiftEnvelope(StationChecks records) {
    if (Document().block.ShearMomentShift == 0) {
        return;
    }
    StoreShearEnvelope(records);
    ShearSLU(records);
    int32_t spans = 0;
    SpanTableRows(spans);
    const int32_t members =
        std::min({PacketRows<MemberRecord>::Stored().count(),
                  static_cast<int32_t>(records.size() / StationCheck::PerMember), spans});
    const int32_t combinations = CombinationCount();
    for (int32_t j = 1; j <= members; ++j) {
        double length = 0.0;
        int32_t missing = 0;
        GetAstaLength(length, j, missing);
        if (missing != 0) {
            continue;
        }
        SectionRecord section;
        GetSezRuv(section, j);
        double d = 0.0, z = 0.0;
        GetSezDZ(section, d, z);
        Diagram distances{};
        for (int32_t k = 1; k <= StationCount; ++k) {
            const StationCheck record =
                records[static_cast<std::size_t>(StationCheckIndex(j, k) - 1)];
            distances[static_cast<std::size_t>(k - 1)] = shiftDistance(z, record.cotTheta);
        }
        const ShiftWindows windows = ShiftWindowsOf(distances, length);
        for (int32_t i = 1; i <= combinations; ++i) {
            shiftBlockMember(result::MinimaId(result::MemberForces, i), j, windows, false);
            shiftBlockMember(result::MaximaId(result::MemberForces, i), j, windows, true);
        }
        shiftBlockMember(result::EnvelopeMinimaId(result::MemberForces), j, windows, false);
        shiftBlockMember(result::EnvelopeMaximaId(result::MemberForces), j, windows, true);
        for (int32_t i = 1; i <= combinations; ++i) {
            shiftGuardMember(result::GuardCombinationId(i), j, windows);
        }
        shiftGuardMember(result::GuardEnvelopeId, j, windows);
    }
}

} // namespace ruv
