// The shift of the moment diagrams for shear, with the limit-state shear check of the sections
// for the lever arm and cot(theta) of every station, and the envelopes into the check records.
#include "rcdesign/MomentShift.h"

#include "analysis/AnalysisDrivers.h"

#include "analysis/GuardMoments.h"
#include "analysis/ResultBlocks.h"
#include "core/PacketRows.h"
#include "core/Regions.h"
#include "core/records/ModelRecords.h"
#include "model/ModelTables.h"
#include "model/SectionGeometry.h"
#include "rcdesign/StationChecks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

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
void shiftBlockMember(std::span<double> block, int32_t j, const ShiftWindows& windows,
                      bool takeMaxima) {
    double* row = momentRow(block, j);
    if (!row) {
        return;
    }
    const std::span<double, Stations> values(row, Stations);
    ShiftDiagramSide(windows, values, values, takeMaxima);
}

void shiftGuardMember(GuardBlock& block, int32_t j, const ShiftWindows& windows) {
    if (block.flag(j) == 0) {
        return;
    }
    Diagram maxima = block.diagram(j);
    ShiftDiagramSide(windows, maxima, maxima, true);
    block.setDiagram(j, maxima);
}

// The blocks the shift moves, each looked up once: no packet is formed while it runs.
struct ShiftedBlocks {
    std::vector<std::span<double>> minima, maxima; // the combinations', then the envelope's
    std::vector<GuardBlock> guards;                // likewise
};

ShiftedBlocks shiftedBlocks(int32_t combinations) {
    ShiftedBlocks blocks;
    for (int32_t i = 1; i <= combinations; ++i) {
        blocks.minima.push_back(StoredResultValues(result::MinimaId(result::MemberForces, i)));
        blocks.maxima.push_back(StoredResultValues(result::MaximaId(result::MemberForces, i)));
        blocks.guards.push_back(GuardBlock::Stored(result::GuardCombinationId(i)));
    }
    blocks.minima.push_back(StoredResultValues(result::EnvelopeMinimaId(result::MemberForces)));
    blocks.maxima.push_back(StoredResultValues(result::EnvelopeMaximaId(result::MemberForces)));
    blocks.guards.push_back(GuardBlock::Stored(result::GuardEnvelopeId));
    return blocks;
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
    ShiftedBlocks blocks = shiftedBlocks(CombinationCount());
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
            // The one value read, not a copy of the whole record.
            const double cotTheta =
                records[static_cast<std::size_t>(StationCheckIndex(j, k) - 1)].cotTheta;
            distances[static_cast<std::size_t>(k - 1)] = shiftDistance(z, cotTheta);
        }
        const ShiftWindows windows = ShiftWindowsOf(distances, length);
        for (std::size_t i = 0; i < blocks.minima.size(); ++i) {
            shiftBlockMember(blocks.minima[i], j, windows, false);
            shiftBlockMember(blocks.maxima[i], j, windows, true);
        }
        for (GuardBlock& guard : blocks.guards) {
            shiftGuardMember(guard, j, windows);
        }
    }
}

void EnvelopesIntoChecks(StationChecks records) {
    // The shift stores the shear envelope itself for the shear check it runs, and changes no
    // shear after that.
    const bool shearStored = Document().block.ShearMomentShift != 0;
    ShiftEnvelope(records);
    StoreMomentEnvelope(records);
    if (!shearStored) {
        StoreShearEnvelope(records);
    }
}

} // namespace ruv
