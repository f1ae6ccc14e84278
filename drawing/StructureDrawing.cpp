// The beam model as the analysis generated it: nodes with their numbers, restraint symbols
// under the nodes, rotational springs, bars with their numbers and the chain of node
// abscissae. Symbols are sized from the model's own extent.
#include "drawing/Drawings.h"

#include "drawing/DrawState.h"
#include "drawing/ModelPoints.h"
#include "drawing/Primitives.h"
#include "model/ModelTables.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace ruv {

namespace modelpoints {

// Mean node spacing, used as the unit for symbol sizes. The span from first to last row is divided
// by the number of nodes, not of gaps: 5 nodes from z = 0 to z = 10 give 2.0. An empty table gives
// 0, and so does a single node, whose symbols then shrink to points. The first and last rows must
// hold the ends of the beam.
double SymbolUnit(const PacketRows<NodeRecord>& nodes) {
    const int32_t count = nodes.count();
    if (count < 1) {
        return 0.0;
    }
    return (nodes.row(count)->z - nodes.row(1)->z) / count;
}

std::vector<MemberAxis> MemberAxes(const PacketRows<NodeRecord>& nodes) {
    const PacketRows<MemberRecord> members = PacketRows<MemberRecord>::Stored();
    std::vector<MemberAxis> axes;
    axes.reserve(static_cast<std::size_t>(members.count()));
    for (int32_t r = 1; r <= members.count(); ++r) {
        // Table rows count from 1, so the loop runs up to and including count().
        const MemberRecord member = *members.row(r);
        const std::optional<NodeRecord> o = nodes.row(nodes.findCode(member.nodeO));
        const std::optional<NodeRecord> x = nodes.row(nodes.findCode(member.nodeX));
        // A member is left out unless both its end nodes are found. The axis carries its table row
        // r because, after a skip, its position in the vector no longer equals that row.
        if (o && x) {
            axes.push_back({r, member.code, NodePoint(*o), NodePoint(*x)});
        }
    }
    return axes;
}

void DrawMemberDiagram(const MemberAxis& axis, const std::array<Point, Stations>& offsets,
                       bool withEndLines) {
    std::array<double, Stations> x{};
    std::array<double, Stations> y{};
    // The offsets are added to the axis points as they are, so the caller must already have scaled
    // them and turned them to the member's direction.
    for (int32_t k = 0; k < Stations; ++k) {
        const Point a = axis.at(k);
        x[static_cast<std::size_t>(k)] = a.x + offsets[static_cast<std::size_t>(k)].x;
        y[static_cast<std::size_t>(k)] = a.y + offsets[static_cast<std::size_t>(k)].y;
    }
    // The end lines join the axis to the first and last points of the curve, which closes the
    // figure at both member ends.
    if (withEndLines) {
        const Point first = axis.at(0);
        const Point last = axis.at(Stations - 1);
        DrawLine(first.x, first.y, x.front(), y.front());
        DrawLine(last.x, last.y, x.back(), y.back());
    }
    DrawPolyline(x.data(), y.data(), Stations, 0);
}

} // namespace modelpoints

namespace {

using modelpoints::NodePoint;
using modelpoints::Point;

// The pens live in the shared draw state and stay set until something else changes them, so each
// drawing step sets its own before its first line.
void setPens(int32_t colour, int32_t line) {
    DrawState& s = TheDrawState();
    s.colourPen = colour;
    s.lineStylePen = line;
}

void drawNodes(const PacketRows<NodeRecord>& nodes, double u) {
    DrawState& s = TheDrawState();
    setPens(21, 1);
    s.textStylePen = 1;
    s.textAlignment = 1;
    // Half the arm of the node cross: with u = 2 it is 0.03, so the cross is 0.06 wide and high.
    const double c = 0.015 * u;
    for (int32_t r = 1; r <= nodes.count(); ++r) {
        const NodeRecord node = *nodes.row(r);
        const Point p = NodePoint(node);
        DrawLine(p.x - c, p.y, p.x + c, p.y);
        DrawLine(p.x, p.y - c, p.x, p.y + c);
        DrawIntLabel(p.x, p.y, 0.0, node.code);
    }
}

void drawSprings(const PacketRows<NodeRecord>& nodes, double u) {
    const PacketRows<SpringRecord> springs = PacketRows<SpringRecord>::Stored();
    const PacketRows<SpringConstants> constants = PacketRows<SpringConstants>::Stored();
    if (springs.count() == 0 || constants.count() == 0) {
        return;
    }
    setPens(22, 2);
    const double d = 0.06 * u;
    for (int32_t r = 1; r <= springs.count(); ++r) {
        // The node is looked up by its code, but the constants are taken from the same row number
        // as the spring, so the two tables must keep the same order.
        const std::optional<NodeRecord> node = nodes.row(nodes.findCode(springs.row(r)->nodeCode));
        const std::optional<SpringConstants> k = constants.row(r);
        // A spring with no rotational stiffness, no constants row or no known node gets no symbol.
        if (!node || !k || k->kxx == 0.0) {
            continue;
        }
        const Point p = NodePoint(*node);
        DrawLine(p.x, p.y, p.x, p.y + d);
        DrawArc(p.x, p.y, std::numbers::pi / 2, d, 3 * std::numbers::pi / 4, 20);
        // A tick along the lower left diagonal, from about 1.41 d to 0.57 d from the node, so that
        // it crosses the arc's radius d.
        DrawLine(p.x - d, p.y - d, p.x - 0.4 * d, p.y - 0.4 * d);
    }
}

void drawBars(const PacketRows<NodeRecord>& nodes) {
    const std::vector<modelpoints::MemberAxis> axes = modelpoints::MemberAxes(nodes);
    if (axes.empty()) {
        return;
    }
    DrawState& s = TheDrawState();
    setPens(23, 3);
    s.textStylePen = 3;
    s.textAlignment = 4;
    for (const modelpoints::MemberAxis& axis : axes) {
        DrawLine(axis.start.x, axis.start.y, axis.end.x, axis.end.y);
        // The number stands at the middle of the bar and is turned to its slope. The angle follows
        // the direction from start to end, so a bar running towards negative x has its number
        // turned by pi.
        DrawIntLabel((axis.start.x + axis.end.x) / 2, (axis.start.y + axis.end.y) / 2,
                     std::atan2(axis.end.y - axis.start.y, axis.end.x - axis.start.x), axis.code);
    }
}

void drawDimensionChain(const PacketRows<NodeRecord>& nodes) {
    const int32_t n = nodes.count();
    if (n < 2) {
        return;
    }
    TheDrawState().dimensionStylePen = 1;
    // One distance fewer than nodes: abscissae 0, 4 and 9 give the chain 4, 5.
    std::vector<double> distances(static_cast<std::size_t>(n - 1));
    for (int32_t r = 1; r < n; ++r) {
        distances[static_cast<std::size_t>(r - 1)] = nodes.row(r + 1)->z - nodes.row(r)->z;
    }
    const NodeRecord first = *nodes.row(1);
    // The chain starts one model unit below the first node. This offset is fixed and does not
    // follow the symbol unit.
    DrawDimension(first.z, first.y - 1.0, 0.0, distances.data(), n - 1);
}

} // namespace

// Draws one symbol per restrained node, chosen from the two flags for Y and rotation. It reads the
// tables and sets its pens itself, so it works both alone and as a part of DrawStructure.
void DrawConstraints() {
    const PacketRows<NodeRecord> nodes = PacketRows<NodeRecord>::Stored();
    const PacketRows<NodeRestraint> restraints = PacketRows<NodeRestraint>::Stored();
    if (nodes.count() == 0 || restraints.count() == 0) {
        return;
    }
    setPens(21, 1);
    // All sizes derive from a, so the symbols keep their proportions. With a unit of 2: a = 0.05,
    // depth b = 0.14, hinge radius r = 0.035 and half ground line w = 0.21.
    const double a = 0.025 * modelpoints::SymbolUnit(nodes);
    const double b = 2.8 * a;
    const double r = 0.7 * a;
    const double w = 1.5 * b;
    for (int32_t row = 1; row <= nodes.count(); ++row) {
        const NodeRecord node = *nodes.row(row);
        const std::optional<NodeRestraint> restraint =
            restraints.row(restraints.findCode(node.code));
        // A node without a restraint row is free and gets no symbol.
        if (!restraint) {
            continue;
        }
        const bool heldY = restraint->dofY != 0;
        const bool heldRotation = restraint->dofXX != 0;
        const Point p = NodePoint(node);
        if (heldY && !heldRotation) {
            // Held in Y but free to turn: a half round hinge with two spread legs on a wide ground
            // line.
            DrawLine(p.x - r, p.y, p.x + r, p.y);
            DrawArc(p.x, p.y, std::numbers::pi, r, std::numbers::pi, 20);
            DrawLine(p.x - r, p.y - r, p.x - b, p.y - b);
            DrawLine(p.x + r, p.y - r, p.x + b, p.y - b);
            DrawLine(p.x - w, p.y - b, p.x + w, p.y - b);
        } else if (heldY && heldRotation) {
            // Held in both: a plain stem on a base line, without a hinge.
            DrawLine(p.x, p.y, p.x, p.y - b);
            DrawLine(p.x - b, p.y - b, p.x + b, p.y - b);
        } else if (heldRotation) {
            // Only the rotation is held: the stem stops h above the base and runs between two
            // guides, which shows that the node can still move in Y. A row with neither flag set
            // draws nothing.
            const double h = 0.5 * a;
            DrawLine(p.x, p.y, p.x, p.y - b + h);
            DrawLine(p.x - h, p.y - h, p.x - h, p.y - b);
            DrawLine(p.x + h, p.y - h, p.x + h, p.y - b);
            DrawLine(p.x - b, p.y - b, p.x + b, p.y - b);
        }
    }
}

// Each bit of the mask selects one part, and the parts are drawn in a fixed order whatever the
// mask. The draw state is left as the last part set it.
void DrawStructure(int32_t partMask) {
    const PacketRows<NodeRecord> nodes = PacketRows<NodeRecord>::Stored();
    if (nodes.count() == 0) {
        return;
    }
    const double u = modelpoints::SymbolUnit(nodes);
    if ((partMask & structurepart::Nodes) != 0) {
        drawNodes(nodes, u);
    }
    if ((partMask & structurepart::Restraints) != 0) {
        DrawConstraints();
    }
    if ((partMask & structurepart::Springs) != 0) {
        drawSprings(nodes, u);
    }
    if ((partMask & structurepart::Bars) != 0) {
        drawBars(nodes);
    }
    if ((partMask & structurepart::DimensionChain) != 0) {
        drawDimensionChain(nodes);
    }
}

} // namespace ruv
