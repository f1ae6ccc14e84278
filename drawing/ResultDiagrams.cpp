// The deformed shape, the internal-force diagrams, the guard span moments and the resisting
// shear and moment along the beam. Positive moments and shears lie below the axis. Result
// blocks are read only as far as they hold whole rows: a short block draws its first members.
#include "drawing/Drawings.h"

#include "analysis/ResultBlocks.h"
#include "core/PacketStore.h"
#include "core/Regions.h"
#include "core/records/StationCheck.h"
#include "drawing/DrawState.h"
#include "drawing/ModelPoints.h"
#include "drawing/Primitives.h"
#include "model/LoadConditions.h"

#include <cmath>
#include <cstring>
#include <span>
#include <vector>

namespace ruv {

namespace {

using modelpoints::MemberAxis;
using modelpoints::Point;
using modelpoints::Stations;
using Offsets = std::array<Point, Stations>;

// Turns stored analysis results into lines laid over the model drawing. The public functions
// choose result blocks by combination, build the member axes from the stored nodes and set the
// pens. Force, guard and resisting diagrams share drawVerticalDiagrams, which asks a callback for
// the 81 values of one member and turns them into offsets; the deformed shape builds offsets with
// an axial part as well. Callbacks answer with an empty span where a block holds no whole row, and
// that member is then passed over. Pens are set in the shared drawing state before the drawing
// calls that use them.
constexpr int32_t MemberRowValues = 3 * Stations;

void setPens(int32_t colour, int32_t line) {
    DrawState& s = TheDrawState();
    s.colourPen = colour;
    s.lineStylePen = line;
}

// The block offsets drawn for a combination: the envelope's two, a combination's minima and
// maxima (the minima alone when asked), none for a combination that does not exist.
std::vector<int32_t> blockOffsets(int32_t combination, bool minimaOnly) {
    // The envelope gives both blocks even when minimaOnly is set. Other combinations add their
    // number to a base, so combination 3 gives 103 and 203, or 103 alone for minima only.
    if (combination == 0) {
        return {301, 302};
    }
    int32_t count = 0;
    GetNumCACV(count);
    // The count comes from the load conditions and MaxCombinations bounds it as well, so a number
    // beyond either limit yields no offsets and the callers draw nothing.
    if (combination < 1 || combination > count || combination > result::MaxCombinations) {
        return {};
    }
    if (minimaOnly) {
        return {100 + combination};
    }
    return {100 + combination, 200 + combination};
}

// The 81 values of component c of member row r of a member block, when the block holds them.
std::span<const double> memberValues(std::span<const double> block, int32_t row, int32_t c) {
    // A member row is three runs of 81 doubles, 243 in all, and rows count from 1. Row 2,
    // component 1 starts at 243 + 81 = 324. The component must be 0, 1 or 2, or the span would run
    // into the next row.
    const auto start = static_cast<std::size_t>(row - 1) * MemberRowValues +
                       static_cast<std::size_t>(c) * Stations;
    // The test asks for the whole row, not just the wanted component: row 2 needs 486 values even
    // when component 0 is read. So one component's span is never empty while another of the same
    // row is filled.
    if (block.size() < static_cast<std::size_t>(row) * MemberRowValues) {
        return {};
    }
    return block.subspan(start, Stations);
}

// Nodes and members come from two separate blocks, and either may be missing without stopping the
// other. Nodes become small turned crosses, members become curves offset from their axes.
void drawDeformedBlock(int32_t offset, double scale, const PacketRows<NodeRecord>& nodes,
                       const std::vector<MemberAxis>& axes) {
    const std::span<const double> displacements =
        StoredResultValues(result::NodeDisplacements + offset);
    const std::span<const double> members =
        StoredResultValues(result::MemberDisplacements + offset);
    if (!displacements.empty()) {
        setPens(24, 1);
        const double c = 0.015 * modelpoints::SymbolUnit(nodes);
        for (int32_t r = 1; r <= nodes.count(); ++r) {
            // Three values per node, so node 2 reads indices 3 to 5. A block of five values draws
            // node 1 and stops there.
            const auto at = static_cast<std::size_t>(r - 1) * 3;
            if (displacements.size() < at + 3) {
                break;
            }
            const double v = displacements[at];
            const double w = displacements[at + 1];
            const double phi = displacements[at + 2];
            const NodeRecord node = *nodes.row(r);
            const double dx = node.z + scale * w;
            // The model's y is negated after the displacement is added, so a positive v moves the
            // node down on the page, in step with the negated deflection of the members below.
            const double dy = -(node.y + scale * v);
            // The scaled rotation is taken as a slope, so the angle stays below a right angle
            // however large the scale. A scaled phi of 1 turns the cross by 45 degrees; its arms
            // keep the length c.
            const double theta = std::atan(scale * phi);
            const double cs = c * std::cos(theta);
            const double sn = c * std::sin(theta);
            DrawLine(dx - cs, dy - sn, dx + cs, dy + sn);
            DrawLine(dx + sn, dy - cs, dx - sn, dy + cs);
        }
    }
    if (!members.empty()) {
        setPens(26, 6);
        for (const MemberAxis& axis : axes) {
            const std::span<const double> deflection = memberValues(members, axis.row, 0);
            const std::span<const double> axial = memberValues(members, axis.row, 1);
            // Testing deflection covers axial too, because memberValues checks the complete row
            // for both.
            if (deflection.empty()) {
                continue;
            }
            Offsets offsets{};
            for (int32_t k = 0; k < Stations; ++k) {
                const auto i = static_cast<std::size_t>(k);
                offsets[i] = {scale * axial[i], -scale * deflection[i]};
            }
            modelpoints::DrawMemberDiagram(axis, offsets, false);
        }
    }
}

// Each member's diagram from 81 values per member: offset (0, sign x scale x value).
template <class ValuesOf>
void drawVerticalDiagrams(const std::vector<MemberAxis>& axes, double factor, ValuesOf valuesOf) {
    for (const MemberAxis& axis : axes) {
        const std::span<const double> values = valuesOf(axis.row);
        // An empty span is how a callback leaves a member out. The test also keeps the loop below
        // from reading past a span shorter than 81 values.
        if (values.size() < static_cast<std::size_t>(Stations)) {
            continue;
        }
        Offsets offsets{};
        for (int32_t k = 0; k < Stations; ++k) {
            offsets[static_cast<std::size_t>(k)] = {0.0,
                                                    factor * values[static_cast<std::size_t>(k)]};
        }
        modelpoints::DrawMemberDiagram(axis, offsets, true);
    }
}

// Resisting values of both signs from the station checks: first (negative side) above the
// axis in colour 12, second (positive side) below in colour 13.
void drawResisting(double scale, std::size_t negativeField, std::size_t positiveField) {
    // Bit 4 of resultsState must be set before the station checks are read; without it nothing is
    // drawn.
    if ((Document().resultsState & 4) == 0) {
        return;
    }
    const PacketRows<NodeRecord> nodes = PacketRows<NodeRecord>::Stored();
    const std::vector<MemberAxis> axes = modelpoints::MemberAxes(nodes);
    const StationChecks records = StoredStationChecks();
    if (axes.empty() || records.empty()) {
        return;
    }
    // The opposite factors put the two fields on opposite sides of the axis: with a scale of 0.01,
    // a stored 200 is offset by +2 in the first pass and by -2 in the second.
    const std::array<std::pair<int32_t, double>, 2> passes{{{12, scale}, {13, -scale}}};
    for (std::size_t pass = 0; pass < passes.size(); ++pass) {
        setPens(passes[pass].first, 6);
        const std::size_t field = pass == 0 ? negativeField : positiveField;
        // One buffer serves the members of a pass. The lambda returns a view of it, so it must
        // outlive the drawVerticalDiagrams call.
        std::vector<double> column(Stations);
        drawVerticalDiagrams(
            axes, passes[pass].second, [&](int32_t row) -> std::span<const double> {
                // Station records lie member after member, 81 for each, so member 2 takes records
                // 81 to 161. A list ending within a member leaves that member out.
                const auto first = static_cast<std::size_t>(row - 1) * Stations;
                if (records.size() < first + Stations) {
                    return {};
                }
                for (std::size_t k = 0; k < static_cast<std::size_t>(Stations); ++k) {
                    double value = 0.0;
                    // The field is picked at run time by its place in the record, so its eight
                    // bytes are copied out rather than read through a double pointer into the
                    // structure.
                    std::memcpy(&value,
                                reinterpret_cast<const std::byte*>(&records[first + k]) +
                                    field * sizeof(double),
                                sizeof value);
                    column[k] = value;
                }
                return column;
            });
    }
}

// Byte offsets of the values in a station record (value 4 holds two int32).
constexpr std::size_t ResistingHogging = offsetof(StationCheck, resistingHogging) / 8;
// These are counted in doubles, not bytes: a field at byte 40 has index 5, and drawResisting
// multiplies by sizeof(double) again. The fields named here must therefore be doubles at a
// multiple of eight bytes.
constexpr std::size_t ResistingSagging = offsetof(StationCheck, resistingSagging) / 8;
constexpr std::size_t ResistingShearMin = offsetof(StationCheck, resistingShearMin) / 8;
constexpr std::size_t ResistingShearMax = offsetof(StationCheck, resistingShearMax) / 8;

} // namespace

void DrawDeformed(int32_t combination, double scale) {
    // With combination kind 2 only the first block of a combination is drawn; the envelope still
    // draws two.
    const bool userCombinations = Document().block.CombinationKind == 2;
    const std::vector<int32_t> offsets = blockOffsets(combination, userCombinations);
    const PacketRows<NodeRecord> nodes = PacketRows<NodeRecord>::Stored();
    if (offsets.empty() || nodes.count() == 0) {
        return;
    }
    const std::vector<MemberAxis> axes = modelpoints::MemberAxes(nodes);
    for (int32_t offset : offsets) {
        drawDeformedBlock(offset, scale, nodes, axes);
    }
}

void DrawForceDiagram(int32_t combination, double scale, int32_t components) {
    int32_t component = -1;
    double sign = 1.0;
    // One component is drawn per call, and moment wins over axial, axial over shear: a mask of 7
    // draws the moment. A mask with none of the three bits leaves component at -1 and draws
    // nothing.
    if ((components & 4) != 0) {
        component = result::Moment;
        // The negative sign puts positive moments below the axis. Shear is turned the same way,
        // while axial force keeps its sign.
        sign = -1.0;
    } else if ((components & 2) != 0) {
        component = result::Axial;
    } else if ((components & 1) != 0) {
        component = result::Shear;
        sign = -1.0;
    }
    const std::vector<int32_t> offsets = blockOffsets(combination, false);
    if (component < 0 || offsets.empty()) {
        return;
    }
    const std::vector<MemberAxis> axes = modelpoints::MemberAxes(PacketRows<NodeRecord>::Stored());
    for (int32_t offset : offsets) {
        const std::span<const double> block = StoredResultValues(result::MemberForces + offset);
        if (block.empty()) {
            continue;
        }
        setPens(26, 6);
        drawVerticalDiagrams(axes, sign * scale,
                             [&](int32_t row) { return memberValues(block, row, component); });
    }
}

void DrawGuardMoment(int32_t combination, double scale) {
    if (Document().block.GuardMoments == 0) {
        return;
    }
    int32_t id = 0;
    if (combination == 0) {
        id = result::GuardEnvelopeId;
    } else {
        int32_t count = 0;
        GetNumCACV(count);
        if (combination < 1 || combination > count || combination > result::MaxCombinations) {
            return;
        }
        id = result::GuardCombinationId(combination);
    }
    int32_t size = 0;
    int32_t attribute1 = 0;
    int32_t attribute2 = 0;
    const std::byte* data = BoxPacketControl(size, attribute1, id, attribute2);
    const std::vector<MemberAxis> axes = modelpoints::MemberAxes(PacketRows<NodeRecord>::Stored());
    const int32_t members = PacketRows<MemberRecord>::Stored().count();
    if (data == nullptr || size <= 0 || members <= 0) {
        return;
    }
    setPens(25, 6);
    const auto bytes = static_cast<std::size_t>(size);
    // The packet starts with one int32 flag per member, followed by 81 doubles per member. With 2
    // members the values start at byte 8 and row 2 at byte 656. The start depends on the member
    // count, so that count must match the packet's.
    const std::size_t valuesStart = static_cast<std::size_t>(members) * sizeof(int32_t);
    std::vector<double> values(Stations);
    drawVerticalDiagrams(axes, -scale, [&](int32_t row) -> std::span<const double> {
        const std::size_t flagAt = static_cast<std::size_t>(row - 1) * sizeof(int32_t);
        const std::size_t rowAt =
            valuesStart + static_cast<std::size_t>(row - 1) * Stations * sizeof(double);
        // The flag lies before the values, so this one test covers both reads.
        if (bytes < rowAt + Stations * sizeof(double)) {
            return {};
        }
        int32_t flag = 0;
        std::memcpy(&flag, data + flagAt, sizeof flag);
        // A zero flag leaves the member without a diagram, even though its values are present.
        if (flag == 0) {
            return {};
        }
        // With an odd number of members the doubles start at a multiple of four but not eight, so
        // they are copied instead of being read in place.
        std::memcpy(values.data(), data + rowAt, Stations * sizeof(double));
        return values;
    });
}

void DrawResShear(double scale) {
    // The order of the fields matters: the first is drawn above the axis and the second below.
    drawResisting(scale, ResistingShearMin, ResistingShearMax);
}

void DrawResMoment(double scale) {
    drawResisting(scale, ResistingHogging, ResistingSagging);
}

} // namespace ruv
